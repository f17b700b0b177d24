#pragma once
// The match's state machine, shared by every implementation: opening a room, the ready handshake (each
// side hands over a user record and a first message), play messages, the end decided by the master, the
// rematch vote and closing. One state for the whole process.
//
// An implementation opens and leaves rooms and carries packets; what it receives it hands to
// ReceivePacket, which drops a packet unless it comes from the match's peer (the opponent the
// implementation named when the room was set up) and decodes as one of the packet types.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vendor/Event.h"
#include "services/match/Match.h"
#include "services/match/MatchPacket.h"

namespace Pallomir::MultiPlayer {

class MatchImplBase : public std::enable_shared_from_this<MatchImplBase> {
 public:
  enum class STATE { NONE = 0, OPEN = 1, OPENED = 2, READY = 3, PLAY = 4, FIN = 5, REMATCH = 6 };
  using ReadyPacket = MultiPlayer::ReadyPacket;

  virtual ~MatchImplBase() = default;

  static STATE state();
  static const char* Name(STATE s);

  rt::vendor::Event<const MatchObject&> OnRecv;
  rt::vendor::Event<const MatchObject&> OnFin;
  rt::vendor::Event<bool> OnClose;

  virtual std::string TypeName() const = 0;

  void Open(int gameVariant, std::function<void(bool)> callback);
  void Ready(MatchObject userData, MatchObject message, Match::ReadyCallback callback);
  void Send(const MatchObject& message);
  void Fin(const MatchObject& message);
  void ReMatch(bool answer, std::function<void(bool)> callback);
  void Close(bool opponent);

  // A packet as the room delivered it.
  void ReceivePacket(const std::string& senderId, const std::vector<std::uint8_t>& data);
  // The opponent whose packets are taken (empty: none are).
  const std::string& peerId() const { return peerId_; }

  static void ResetState();  // the runtime's reset

 protected:
  virtual void OpenImpl(int gameVariant);
  virtual void CloseImpl(bool opponent);
  virtual void SendInternalImpl(PACKET code, const Packet& packet, const std::vector<std::uint8_t>& bytes);

  // The implementation reports the room.
  void OnOpenInternal(bool success);
  void SetPeer(std::string peerId) { peerId_ = std::move(peerId); }
  // Changes with every open and close: a step scheduled for an earlier match checks it and ends.
  int session() const { return session_; }

 private:
  void SetState(STATE s);
  void SendInternal(const Packet& packet);
  void OnReceive(const Packet& packet);
  void FinInternal(const MatchObject& message);
  void CompleteReMatch();

  std::function<void(bool)> openCallback_;
  Match::ReadyCallback readyCallback_;
  std::function<void(bool)> rematchCallback_;
  MatchObject opponentReadyMessage_;
  std::string peerId_;
  int session_ = 0;
};

}  // namespace Pallomir::MultiPlayer
