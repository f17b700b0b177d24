#pragma once
// The real-time multiplayer service's client for two-player rooms. The room listener is called on
// the main thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt::vendor {

struct Participant {
  std::string participantId;
  std::string displayName;
  bool isConnected = false;
};

class RealTimeListener {
 public:
  virtual ~RealTimeListener() = default;
  virtual void OnRoomSetupProgress(float percent) = 0;
  virtual void OnRoomConnected(bool success) = 0;
  virtual void OnLeftRoom() = 0;
  virtual void OnParticipantLeft(const Participant& participant) = 0;
  virtual void OnPeersConnected(const std::vector<std::string>& participantIds) = 0;
  virtual void OnPeersDisconnected(const std::vector<std::string>& participantIds) = 0;
  virtual void OnRealTimeMessageReceived(bool reliable, const std::string& senderId,
                                         const std::vector<std::uint8_t>& data) = 0;
};

class RealTimeMatches {
 public:
  virtual ~RealTimeMatches() = default;
  // The listener stays in use until the room is left (OnLeftRoom) or another game is created.
  virtual void CreateQuickGame(int minOpponents, int maxOpponents, int variant, RealTimeListener& listener) = 0;
  virtual void LeaveRoom() = 0;
  virtual bool IsRoomConnected() const = 0;
  virtual void SendMessageToAll(bool reliable, const std::vector<std::uint8_t>& data) = 0;
  virtual std::vector<Participant> GetConnectedParticipants() const = 0;
  virtual Participant GetSelf() const = 0;
};

}  // namespace rt::vendor
