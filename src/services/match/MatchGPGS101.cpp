/*
 * Connects the match state machine to a real-time room service. OpenImpl asks for a room and
 * passes this object as the listener; OnRoomConnected then works out who is master and who the
 * peer is, and reports the result through OnOpenInternal. Incoming messages go to ReceivePacket
 * with their sender id, and a lost peer or room ends in Close. The client is fetched when a match
 * is opened, so sending or closing before that does nothing with the service.
 */
#include "services/match/MatchGPGS101.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/vendor/Services.h"

namespace Pallomir::MultiPlayer::GPGS {

using Diagnostics::Debugger;

void MatchGPGS101::OpenImpl(int gameVariant) {
  client_ = rt::vendor::Services::realTimeMatches();
  // A room left over from an earlier match is given up before a new one is requested.
  if (client_->IsRoomConnected()) client_->LeaveRoom();
  // The two ones are the minimum and maximum number of opponents, which makes a room of two
  // players.
  client_->CreateQuickGame(1, 1, gameVariant, *this);
}

void MatchGPGS101::CloseImpl(bool) {
  Debugger::Log("MatchGPGS101.CloseImpl called");
  if (client_) client_->LeaveRoom();
}

void MatchGPGS101::SendInternalImpl(PACKET, const Packet&, const std::vector<std::uint8_t>& bytes) {
  if (client_) client_->SendMessageToAll(true, bytes);
}

void MatchGPGS101::OnRoomSetupProgress(float percent) {
  Debugger::Log("MatchGPGS101.OnRoomSetupProgress : ", percent);
}

void MatchGPGS101::OnRoomConnected(bool success) {
  Debugger::Log("MatchGPGS101.OnRoomConnected : ", success ? "True" : "False");
  // A room report that arrives when no open is pending, for instance after a close, is ignored and
  // leaves the player records alone.
  if (state() != STATE::OPEN) return;
  if (success && client_) {
    Match::Me = std::make_shared<Match::User>();
    Match::Opponent = std::make_shared<Match::User>();
    auto participants = client_->GetConnectedParticipants();
    std::string self = client_->GetSelf().participantId;
    Debugger::Assert(participants.size() == 2,
                     "MatchGPGS101.OnRoomConencted participant length not 2: " + std::to_string(participants.size()));
    std::string peer;
    // The participant listed first becomes master. With the list [A, B], A's device sets IsMaster
    // to true and takes B as peer, while B's device does the reverse. This gives exactly one
    // master only if both devices see the list in the same order.
    if (participants.size() == 2 && self == participants[0].participantId) {
      Match::IsMaster = true;
      peer = participants[1].participantId;
    } else if (participants.size() == 2 && self == participants[1].participantId) {
      Match::IsMaster = false;
      peer = participants[0].participantId;
    } else {
      // Here `peer` stays empty, which leads to the refusal below if the assertion lets execution
      // go on. The ids go into the message to show what the room contained.
      std::string ids;
      for (auto& p : participants) ids += "," + p.participantId;
      Debugger::Assert(false, "MatchGPGS101.OnRoomConencted any match " + self + ids);
    }
    Debugger::Log("MatchGPGS101.OnRoomConencted IsMaster set : ", Match::IsMaster ? "True" : "False");
    // A room whose opponent cannot be told apart is no match: nothing it sends would be taken.
    if (peer.empty() || peer == self) {
      Debugger::LogWarning("MatchGPGS101.OnRoomConnected : the room has no single opponent; the match is not opened");
      client_->LeaveRoom();
      OnOpenInternal(false);
      return;
    }
    // Set before OnOpenInternal reports success, so the sender check knows the opponent by the
    // time the open callback can start traffic.
    SetPeer(peer);
  }
  OnOpenInternal(success);
}

void MatchGPGS101::OnLeftRoom() {
  Debugger::Log("MatchGPGS101.OnLeftRoom");
  // With the state at NONE there is no match to close. The flag is false because this side left
  // the room, whereas the handlers for a departed or disconnected peer pass true.
  if (state() != STATE::NONE) Close(false);
}

void MatchGPGS101::OnParticipantLeft(const rt::vendor::Participant& participant) {
  Debugger::Log("MatchGPGS101.OnParticipantLeft : ", participant.displayName);
  Close(true);
}

void MatchGPGS101::OnPeersConnected(const std::vector<std::string>& participantIds) {
  Debugger::Log("MatchGPGS101.OnPeersConnected : ", participantIds.size());
}

void MatchGPGS101::OnPeersDisconnected(const std::vector<std::string>& participantIds) {
  Debugger::Log("MatchGPGS101.OnPeersDisconnected : ", participantIds.size());
  Close(true);
}

void MatchGPGS101::OnRealTimeMessageReceived(bool isReliable, const std::string& senderId,
                                             const std::vector<std::uint8_t>& data) {
  // An empty message is logged as command -1, since reading data[0] would be out of range. The
  // packet is still passed on, and judging it is left to ReceivePacket.
  Debugger::Log("MatchGPGS101.OnRealTimeMessageReceived : cmd(", data.empty() ? -1 : static_cast<int>(data[0]),
                ") isReliable(", isReliable ? "True" : "False", ") senderId(", senderId, ") dateLen(", data.size(), ")");
  ReceivePacket(senderId, data);
}

void MatchGPGS101::OnAuthenticated(bool success) {
  Debugger::Log("MatchGPGS101.OnAuthenticated : ", success ? "True" : "False");
  Debugger::Assert(state() == STATE::OPEN, std::string("MatchGPGS101.OnAuthenticated state:") + Name(state()));
  // A failed sign-in ends the pending open with false, so whoever opened the match gets an answer.
  if (!success) {
    OnOpenInternal(false);
    return;
  }
  client_ = rt::vendor::Services::realTimeMatches();
  client_->CreateQuickGame(1, 1, variant_, *this);
}

}  // namespace Pallomir::MultiPlayer::GPGS
