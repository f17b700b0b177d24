/*
 * Moves a match through its states from both ends: the local player's calls (Open, Ready, Fin,
 * ReMatch) and the opponent's packets, which arrive through ReceivePacket and OnReceive. The ready
 * handshake and the rematch vote need both sides, so whichever side comes second completes the
 * step. Outgoing packets go through SendInternal, which encodes them and passes them to the
 * implementation. The state is a static of this unit, while callbacks, peer and session number
 * belong to the object. A normal run is Open, OnOpenInternal, Ready, play, Fin, ReMatch, and then
 * Ready again from OPENED.
 */
#include "services/match/MatchImplBase.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Reset.h"

namespace Pallomir::MultiPlayer {

using Diagnostics::Debugger;

namespace {
// Lives outside the object, so a new implementation does not start at NONE by itself: Close, a
// failed open or ResetState brings it back.
MatchImplBase::STATE g_state = MatchImplBase::STATE::NONE;
const bool kReset = rt::RegisterReset(rt::Layer::Services, "MatchImplBase", &MatchImplBase::ResetState);

// Gives a std::string so that the assertion texts can be joined with +, which two plain char
// pointers do not allow.
std::string Text(MatchImplBase::STATE s) { return MatchImplBase::Name(s); }
}  // namespace

MatchImplBase::STATE MatchImplBase::state() { return g_state; }
void MatchImplBase::ResetState() { g_state = STATE::NONE; }

// The names stand in the order of the STATE values, so a new state needs its name at the same
// index and a larger bound below. A value outside 0 to 6 gives "?".
const char* MatchImplBase::Name(STATE s) {
  static const char* const kNames[] = {"NONE", "OPEN", "OPENED", "READY", "PLAY", "FIN", "REMATCH"};
  auto i = static_cast<int>(s);
  return i >= 0 && i < 7 ? kNames[i] : "?";
}

void MatchImplBase::SetState(STATE s) {
  Debugger::Log("Match101.Set state called : ", Text(g_state), "->", Text(s));
  g_state = s;
}

// ---- What an implementation does -------------------------------------------------------------------

void MatchImplBase::OpenImpl(int) { Debugger::Assert(false, "MatchImplBase.OpenImpl called"); }
// The default hooks assert when called, so an implementation that leaves one out still compiles
// and shows the gap at run time.
void MatchImplBase::CloseImpl(bool) { Debugger::Assert(false, "MatchImplBase.CloseImpl called"); }
void MatchImplBase::SendInternalImpl(PACKET, const Packet&, const std::vector<std::uint8_t>&) {
  Debugger::Assert(false, "MatchImplBase.SendInternalImpl called");
}

void MatchImplBase::SendInternal(const Packet& packet) {
  // READY fills packet.ready and leaves packet.message empty, so the log takes its type from the
  // user record. REMATCH carries only a number and is logged under a fixed type name.
  const MatchObject& shown = packet.code == PACKET::READY ? packet.ready.userData : packet.message;
  Debugger::Log("Match101.Send : cmd(", MultiPlayer::Name(packet.code), "), msg type",
                packet.code == PACKET::REMATCH ? "System.Int32" : MultiPlayer::TypeName(shown));
  auto bytes = MatchPacket::ObjectToByteArray(packet);
  if (!bytes) {
    Debugger::LogError("Match101.Send : the packet is not sent (", bytes.error(), ")");
    return;
  }
  SendInternalImpl(packet.code, packet, *bytes);
}

// ---- Open ------------------------------------------------------------------------------------------

void MatchImplBase::Open(int gameVariant, std::function<void(bool)> callback) {
  Debugger::Assert(g_state == STATE::NONE, "Match101.Open state:" + Text(g_state));
  Debugger::Assert(static_cast<bool>(callback), "Match101.Open callback is null");
  // Callback, session and state are all in place before OpenImpl runs, because an implementation
  // may report through OnOpenInternal before OpenImpl returns.
  openCallback_ = std::move(callback);
  ++session_;
  // With no peer set, ReceivePacket drops everything, so the implementation has to call SetPeer
  // after this point.
  peerId_.clear();
  SetState(STATE::OPEN);
  OpenImpl(gameVariant);
}

void MatchImplBase::OnOpenInternal(bool success) {
  Debugger::Assert(g_state == STATE::OPEN, "Match101.OnOpenInternal state: " + Text(g_state));
  Debugger::Assert(static_cast<bool>(openCallback_), "MatchImplBase.OnOpenInternal : openCallback is null");
  // A failure goes back to NONE, which is the state Open expects for another try.
  if (g_state != STATE::OPENED) SetState(success ? STATE::OPENED : STATE::NONE);
  if (!success) peerId_.clear();
  // The member is emptied before the call, so a callback that opens again can store a new one
  // without it being wiped afterwards.
  auto callback = std::exchange(openCallback_, nullptr);
  if (callback) callback(success);
}

// ---- Ready -----------------------------------------------------------------------------------------

void MatchImplBase::Ready(MatchObject userData, MatchObject message, Match::ReadyCallback callback) {
  Debugger::Assert(g_state >= STATE::OPENED, "Match101.Ready state:" + Text(g_state));
  Debugger::Log("Match101.Ready called ", Text(g_state));
  // The return keeps the null records from being used below if the assertion lets execution go on.
  if (!Match::Me || !Match::Opponent) {
    Debugger::Assert(false, "Match101.Ready : the match has no user records");
    return;
  }
  // Copied here because the same object is moved into the packet a few lines later.
  Match::Me->userData = userData;
  Match::Me->ready = true;
  Packet packet;
  packet.code = PACKET::READY;
  packet.ready = ReadyPacket{std::move(userData), std::move(message)};
  SendInternal(packet);
  SetState(STATE::READY);
  // Stored before the opponent is looked at: if they are not ready yet, OnReceive calls it when
  // their READY packet arrives.
  readyCallback_ = std::move(callback);
  // The opponent's READY may have come first. OnReceive then only recorded it, and this call
  // finishes the handshake.
  if (!Match::Opponent->ready) return;
  Debugger::Assert(static_cast<bool>(readyCallback_), "Match101.Ready callback is null");
  SetState(STATE::PLAY);
  // The callback comes in the next frame, unless the match ended meanwhile.
  std::weak_ptr<MatchImplBase> self = weak_from_this();
  // Close raises the session number. If Ready ran in session 3 and the match closed before the
  // next frame, the number is 4 and the task ends without calling anyone.
  int session = session_;
  TaskManager::DoNextFrame(
      [self, session] {
        // The weak pointer does not keep the match alive for the task. It works only while a
        // shared_ptr owns the object; otherwise the lock fails and the callback is not called.
        auto me = self.lock();
        if (!me || me->session_ != session || !Match::Opponent) return;
        auto call = std::exchange(me->readyCallback_, nullptr);
        if (call) call(*Match::Opponent, me->opponentReadyMessage_);
      },
      1);
}

// ---- Play and end ----------------------------------------------------------------------------------

void MatchImplBase::Send(const MatchObject& message) {
  Packet packet;
  packet.code = PACKET::PLAY;
  packet.message = message;
  SendInternal(packet);
}

void MatchImplBase::Fin(const MatchObject& message) {
  Debugger::Assert(g_state == STATE::PLAY, "Match101.Fin state is not PLAY : " + Text(g_state));
  Debugger::Log("Match101.Fin isMaster(", Match::IsMaster ? "True" : "False", "), pkt(", MultiPlayer::TypeName(message), ")");
  Packet packet;
  // Only the master ends the match. The other side sends REQFIN and stays in PLAY until the master
  // answers with FIN, which carries the same message back.
  packet.code = Match::IsMaster ? PACKET::FIN : PACKET::REQFIN;
  packet.message = message;
  SendInternal(packet);
  if (Match::IsMaster) FinInternal(message);
}

void MatchImplBase::FinInternal(const MatchObject& message) {
  Debugger::Assert(g_state == STATE::PLAY, "Match101.FinInternal state is not PLAY : " + Text(g_state));
  // Set before the event, so a subscriber may call ReMatch straight away, which expects FIN.
  SetState(STATE::FIN);
  OnFin.Raise(message);
}

// ---- Rematch ---------------------------------------------------------------------------------------

void MatchImplBase::ReMatch(bool answer, std::function<void(bool)> callback) {
  Debugger::Assert(g_state == STATE::FIN, "Match101.ReMatch state:" + Text(g_state));
  Debugger::Log("Match101.ReMatch , state ", Text(g_state));
  if (!Match::Me || !Match::Opponent) {
    Debugger::Assert(false, "Match101.ReMatch : the match has no user records");
    return;
  }
  SetState(STATE::REMATCH);
  // 1 is yes, 2 is no, and 0 means no vote yet.
  Match::Me->rematchAnswer = answer ? 1 : 2;
  rematchCallback_ = std::move(callback);
  Packet packet;
  packet.code = PACKET::REMATCH;
  packet.answer = Match::Me->rematchAnswer;
  SendInternal(packet);
  // Completes at once if the opponent voted earlier; otherwise OnReceive completes it when their
  // answer comes.
  if (Match::Opponent->rematchAnswer == 1 || Match::Opponent->rematchAnswer == 2) CompleteReMatch();
}

void MatchImplBase::CompleteReMatch() {
  // Worked out before Match::InitUser, so the callback gets the vote whatever that call does to
  // the records. Answers 1 and 2 give false, 1 and 1 give true.
  bool both = Match::Me->rematchAnswer == 1 && Match::Opponent->rematchAnswer == 1;
  // Both outcomes lead to OPENED: a "no" is told only through the callback and does not close the
  // room.
  SetState(STATE::OPENED);
  Match::InitUser();
  auto callback = std::exchange(rematchCallback_, nullptr);
  if (callback) callback(both);
}

// ---- Close -----------------------------------------------------------------------------------------

void MatchImplBase::Close(bool opponent) {
  Debugger::Log("Match101.Close called ", Text(g_state));
  if (g_state == STATE::NONE) return;
  // Set before any callback runs, so a Close called from one of them returns at the check above.
  g_state = STATE::NONE;
  ++session_;
  peerId_.clear();
  // A pending open is told that it failed, while pending ready and rematch callbacks are dropped
  // without a call.
  auto open = std::exchange(openCallback_, nullptr);
  if (open) open(false);
  readyCallback_ = nullptr;
  rematchCallback_ = nullptr;
  OnClose.Raise(opponent);
  CloseImpl(opponent);
}

// ---- Receiving -------------------------------------------------------------------------------------

void MatchImplBase::ReceivePacket(const std::string& senderId, const std::vector<std::uint8_t>& data) {
  // The empty test is needed on its own, since an empty sender id would equal an unset peer.
  if (peerId_.empty() || senderId != peerId_) {
    Debugger::LogWarning("Match101.OnReceive : a packet from a sender that is not the opponent is dropped");
    return;
  }
  auto packet = MatchPacket::ByteArrayToObject(data);
  if (!packet) {
    // Matches the start of the text made by ByteArrayToObject, so the two must change together. An
    // unknown code asserts as well; other damage is only logged.
    if (packet.error().rfind("Unknown command", 0) == 0) Debugger::Assert(false, "Match101.OnReceive " + packet.error());
    Debugger::LogWarning("Match101.OnReceive : a packet is refused (", packet.error(), ")");
    return;
  }
  Debugger::Log("Match101.OnRecvInternal : ", MultiPlayer::Name(packet->code));
  OnReceive(*packet);
}

void MatchImplBase::OnReceive(const Packet& packet) {
  switch (packet.code) {
    case PACKET::READY: {
      bool me = static_cast<bool>(Match::Me), opponent = static_cast<bool>(Match::Opponent);
      Debugger::Assert(me, "OnRealTimeMessageReceived.PACKET.READY me null");
      Debugger::Assert(opponent, "OnRealTimeMessageReceived.PACKET.READY opponent null");
      if (!me || !opponent) return;
      Debugger::Assert(g_state == STATE::OPENED || g_state == STATE::READY,
                       "OnRealTimeMessageReceived opened nor ready" + Text(g_state));
      Match::Opponent->ready = true;
      Match::Opponent->userData = packet.ready.userData;
      opponentReadyMessage_ = packet.ready.message;
      // If this side is not ready yet, the stored record and message wait for Ready to pick them
      // up.
      if (!Match::Me->ready) return;
      Debugger::Assert(static_cast<bool>(readyCallback_), "OnRealTimeMessageReceived.readycallback is null");
      SetState(STATE::PLAY);
      // Called directly here, unlike in Ready, which waits a frame.
      if (auto call = std::exchange(readyCallback_, nullptr)) call(*Match::Opponent, opponentReadyMessage_);
      return;
    }
    case PACKET::PLAY:
      OnRecv.Raise(packet.message);
      return;
    case PACKET::FIN:
      Debugger::Assert(!Match::IsMaster, "Match101.OnReceive FIN on the master");
      FinInternal(packet.message);
      return;
    case PACKET::REQFIN:
      Debugger::Assert(Match::IsMaster, "Match101.OnReceive REQFIN on the other side");
      // Fin has already left PLAY when a second request arrives, so a repeated REQFIN is logged
      // and does not end the match twice.
      if (g_state == STATE::PLAY)
        Fin(packet.message);
      else
        Debugger::LogWarning("Match101.OnRealTimeMessageReceived : packet.reqfin dupplicated", Text(g_state));
      return;
    case PACKET::REMATCH: {
      Debugger::Assert(g_state == STATE::FIN || g_state == STATE::REMATCH, "Match101.OnReceive REMATCH state:" + Text(g_state));
      int answer = packet.answer;
      if (answer != 1 && answer != 2) {
        Debugger::Assert(false, "MatchImplBase.OnRecv[Packet.REMATCH] Recieve message must 1 or 2,msg is" + std::to_string(answer));
        Debugger::LogWarning("Match101.OnReceive : a rematch answer that is neither yes nor no is dropped");
        return;
      }
      if (!Match::Me || !Match::Opponent) return;
      Match::Opponent->rematchAnswer = answer;
      // A vote of 0 means the local player has not answered; ReMatch then finds the stored answer
      // and completes.
      if (Match::Me->rematchAnswer != 0) CompleteReMatch();
      return;
    }
  }
}

}  // namespace Pallomir::MultiPlayer
