/*
 * Plays the opponent locally by handing sent packets, FIN excepted, back to ReceivePacket after a
 * delay, under the peer id that OpenImpl set. Each delayed step holds a weak reference and the
 * session number it started in, so it does nothing once the implementation is gone or another
 * session has begun.
 */
#include "services/match/MatchEditor101.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/TaskManager.h"

namespace Pallomir::MultiPlayer::Editor {

using Diagnostics::Debugger;

void MatchEditor101::OpenImpl(int) {
  Debugger::Log("MatchEditor101.OpenImpl");
  Match::Me = std::make_shared<Match::User>();
  Match::Opponent = std::make_shared<Match::User>();
  Match::IsMaster = true;
  SetPeer(kEchoId);
  // A weak reference exists only if a shared_ptr owns this object, as with Match::Register;
  // otherwise lock() gives null and the open is never reported.
  std::weak_ptr<MatchImplBase> self = weak_from_this();
  int session = this->session();
  TaskManager::DoSecondsAfter(
      [self, session] {
        auto me = std::static_pointer_cast<MatchEditor101>(self.lock());
        if (me && me->session() == session) me->OnOpenInternal(true);
      },
      kDelaySeconds);
}

void MatchEditor101::CloseImpl(bool) { Debugger::Log("MatchEditor101.CloseImpl"); }

void MatchEditor101::SendInternalImpl(PACKET code, const Packet& packet, const std::vector<std::uint8_t>& bytes) {
  Debugger::Log("MatchEditor101.SendInternalImpl : ", MultiPlayer::Name(code));
  std::weak_ptr<MatchImplBase> self = weak_from_this();
  int session = this->session();
  // The bytes and userData are captured by value, because the parameters are references that may
  // be dead when the delay ends.
  TaskManager::DoSecondsAfter(
      [self, session, code, userData = packet.ready.userData, bytes] {
        auto me = std::static_pointer_cast<MatchEditor101>(self.lock());
        if (!me || me->session() != session) return;
        // Both records are filled before the echo is delivered, so they are in place when
        // ReceivePacket handles READY.
        if (code == PACKET::READY) {
          if (Match::Me) Match::Me->userData = userData;
          if (Match::Opponent) Match::Opponent->userData = userData;
        }
        if (code != PACKET::FIN) me->ReceivePacket(kEchoId, bytes);
      },
      kDelaySeconds);
}

}  // namespace Pallomir::MultiPlayer::Editor
