/*
 * Forwards match calls to whichever implementation is active and passes its events on to listeners
 * of the facade. SetActive hooks relays onto the implementation's OnRecv, OnFin and OnClose, so
 * game code subscribes to the facade once and its listeners stay in place when the implementation
 * is swapped. Send is the exception: its event is raised by the facade itself. With nothing
 * active, an operation logs an error and its callback is never called.
 */
#include "services/match/Match.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/Application.h"
#include "runtime/Reset.h"
#include "services/match/MatchEditor101.h"
#include "services/match/MatchGPGS101.h"
#include "services/match/MatchImplBase.h"

namespace Pallomir::MultiPlayer {

using Diagnostics::Debugger;

namespace {

struct Facade {
  std::shared_ptr<MatchImplBase> active;
  int recv = 0, fin = 0, close = 0;  // the relays on the active implementation's events
  rt::vendor::Event<const MatchObject&> onSend, onRecv, onFin;
  rt::vendor::Event<bool> onClose;
};
Facade& F() {
  static Facade f;
  return f;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "Match", &Match::Clear);

// Reads the ids from the facade and the events from the active implementation, so it must run
// before `active` is replaced or reset.
void Detach() {
  Facade& f = F();
  if (!f.active) return;
  f.active->OnRecv.Remove(f.recv);
  f.active->OnFin.Remove(f.fin);
  f.active->OnClose.Remove(f.close);
}

MatchImplBase* Active(const char* operation) {
  MatchImplBase* impl = F().active.get();
  if (!impl) Debugger::LogError("Match.", operation, " : no implementation is active");
  return impl;
}

}  // namespace

void Match::SetActive(std::shared_ptr<MatchImplBase> impl) {
  Debugger::Log("Match.SetActive : ", impl ? impl->TypeName() : std::string("null"));
  // Detaching first also covers setting the same implementation twice, which would otherwise relay
  // each event twice.
  Detach();
  Facade& f = F();
  f.active = std::move(impl);
  if (!f.active) return;
  f.recv = f.active->OnRecv.Add([](const MatchObject& m) { FireOnRecv(m); });
  f.fin = f.active->OnFin.Add([](const MatchObject& m) { FireOnFin(m); });
  f.close = f.active->OnClose.Add([](bool opponent) { FireOnClose(opponent); });
}

MatchImplBase* Match::active() { return F().active.get(); }
std::string Match::TypeName() { return F().active ? F().active->TypeName() : std::string(); }
// OPEN is the state while the room is still being set up, so this stays false until the match has
// moved past it.
bool Match::IsOpen() { return MatchImplBase::state() > MatchImplBase::STATE::OPEN; }

void Match::Open(int variant, std::function<void(bool)> callback) {
  // Stored even when no implementation is active to open the match.
  gameVariant = variant;
  if (auto* impl = Active("Open")) impl->Open(variant, std::move(callback));
}

void Match::Ready(MatchObject userData, MatchObject message, ReadyCallback callback) {
  if (auto* impl = Active("Ready")) impl->Ready(std::move(userData), std::move(message), std::move(callback));
}

void Match::Send(const MatchObject& message) {
  auto* impl = Active("Send");
  if (!impl) return;
  impl->Send(message);
  // Raised after the implementation has taken the message. Send returns nothing, so the event
  // doesn't prove delivery to the opponent.
  FireOnSend(message);
}

void Match::Fin(const MatchObject& message) {
  if (auto* impl = Active("Fin")) impl->Fin(message);
}

void Match::ReMatch(bool answer, std::function<void(bool)> callback) {
  if (auto* impl = Active("ReMatch")) impl->ReMatch(answer, std::move(callback));
}

void Match::Close(bool opponent) {
  if (auto* impl = Active("Close")) impl->Close(opponent);
}

// Resets the per-round flags and keeps each player's userData. The null test in the loop covers a
// missing record if the assertion lets execution go on.
void Match::InitUser() {
  Debugger::Assert(Me && Opponent, "Match.InitUser : the user records are missing");
  for (auto* user : {Me.get(), Opponent.get()}) {
    if (!user) continue;
    user->ready = false;
    user->rematchAnswer = 0;
  }
}

rt::vendor::Event<const MatchObject&>& Match::OnSend() { return F().onSend; }
rt::vendor::Event<const MatchObject&>& Match::OnRecv() { return F().onRecv; }
rt::vendor::Event<const MatchObject&>& Match::OnFin() { return F().onFin; }
rt::vendor::Event<bool>& Match::OnClose() { return F().onClose; }
void Match::FireOnSend(const MatchObject& message) { F().onSend.Raise(message); }
void Match::FireOnRecv(const MatchObject& message) { F().onRecv.Raise(message); }
void Match::FireOnFin(const MatchObject& message) { F().onFin.Raise(message); }
void Match::FireOnClose(bool opponent) { F().onClose.Raise(opponent); }

void Match::Register() {
  if (rt::Application::platform() == rt::RuntimePlatform::Android)
    SetActive(std::make_shared<GPGS::MatchGPGS101>());
  else
    SetActive(std::make_shared<Editor::MatchEditor101>());
}

// Drops the implementation without calling its Close, so OnClose is not raised from here.
// Listeners of the facade are removed too and have to subscribe again afterwards.
void Match::Clear() {
  Detach();
  Facade& f = F();
  f.active.reset();
  f.onSend.Clear();
  f.onRecv.Clear();
  f.onFin.Clear();
  f.onClose.Clear();
  Me.reset();
  Opponent.reset();
  IsMaster = false;
  gameVariant = 0;
}

}  // namespace Pallomir::MultiPlayer
