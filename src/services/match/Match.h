#pragma once
// Real-time matches between two players: a static facade over one active implementation (the device's
// real-time multiplayer service, or the local echo that answers itself after a second). The state
// machine is the implementations' shared base, MatchImplBase. Nothing in the game opens a match yet.
//
//   Match::Open(0, [](bool ok) { ... });
//   Match::Ready(MatchProfile{"Ann", 12}, MatchText{"hi"}, [](const Match::User& opponent, const MatchObject& first) {});
//   Match::Send(MatchScore{1200, 5});   // the opponent's side hears it through OnRecv
//   Match::Fin(MatchScore{5400, 20});   // the master ends the match; the other side asks it to
//   Match::ReMatch(true, [](bool both) {});
//   Match::Close(false);
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "runtime/vendor/Event.h"
#include "services/match/MatchMessages.h"

namespace Pallomir::MultiPlayer {

class MatchImplBase;

class Match {
 public:
  struct User {
    MatchObject userData;
    bool ready = false;
    int rematchAnswer = 0;  // 0 not answered, 1 yes, 2 no
  };
  using ReadyCallback = std::function<void(const User& opponent, const MatchObject& opponentMessage)>;

  inline static std::shared_ptr<User> Me;
  inline static std::shared_ptr<User> Opponent;
  inline static bool IsMaster = false;
  inline static int gameVariant = 0;

  static void SetActive(std::shared_ptr<MatchImplBase> impl);
  static MatchImplBase* active();
  // The active implementation's full class name ("" with none).
  static std::string TypeName();
  static bool IsOpen();

  static void Open(int gameVariant, std::function<void(bool success)> callback);
  static void Ready(MatchObject userData, MatchObject message, ReadyCallback callback);
  static void Send(const MatchObject& message);
  static void Fin(const MatchObject& message);
  static void ReMatch(bool answer, std::function<void(bool bothSaidYes)> callback);
  static void Close(bool opponent);
  static void InitUser();

  static rt::vendor::Event<const MatchObject&>& OnSend();
  static rt::vendor::Event<const MatchObject&>& OnRecv();
  static rt::vendor::Event<const MatchObject&>& OnFin();
  // True when the match closed because of the other side.
  static rt::vendor::Event<bool>& OnClose();
  static void FireOnSend(const MatchObject& message);
  static void FireOnRecv(const MatchObject& message);
  static void FireOnFin(const MatchObject& message);
  static void FireOnClose(bool opponent);

  // Makes the implementation of this platform active: the device's service on Android, the local echo
  // elsewhere.
  static void Register();
  static void Clear();  // the runtime's reset
};

}  // namespace Pallomir::MultiPlayer
