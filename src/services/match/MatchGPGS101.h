#pragma once
// Matches over the device's real-time multiplayer service: a quick game with one opponent, packets sent
// reliably to the room. The opponent is the other of the room's two participants; packets from any
// other sender are dropped.
#include <memory>

#include "runtime/vendor/RealTimeMatches.h"
#include "services/match/MatchImplBase.h"

namespace Pallomir::MultiPlayer::GPGS {

class MatchGPGS101 : public MatchImplBase, public rt::vendor::RealTimeListener {
 public:
  std::string TypeName() const override { return "Pallomir::MultiPlayer::GPGS::MatchGPGS101"; }

  void OnRoomSetupProgress(float percent) override;
  void OnRoomConnected(bool success) override;
  void OnLeftRoom() override;
  void OnParticipantLeft(const rt::vendor::Participant& participant) override;
  void OnPeersConnected(const std::vector<std::string>& participantIds) override;
  void OnPeersDisconnected(const std::vector<std::string>& participantIds) override;
  void OnRealTimeMessageReceived(bool isReliable, const std::string& senderId, const std::vector<std::uint8_t>& data) override;
  // After the player signed in to the service (nothing calls it).
  void OnAuthenticated(bool success);

 protected:
  void OpenImpl(int gameVariant) override;
  void CloseImpl(bool opponent) override;
  void SendInternalImpl(PACKET code, const Packet& packet, const std::vector<std::uint8_t>& bytes) override;

 private:
  std::shared_ptr<rt::vendor::RealTimeMatches> client_;
  int variant_ = 0;
};

}  // namespace Pallomir::MultiPlayer::GPGS
