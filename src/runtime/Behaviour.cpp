/*
 * Gives behaviours their enabled state and their delayed calls by method name. Invoke and
 * InvokeRepeating add entries to one list in W(), the cancel methods mark entries there, and
 * RunInvokes, called once per frame, makes the due calls and removes the marked ones.
 */
#include "runtime/Behaviour.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/detail/WorldState.h"

namespace rt {

using detail::W;

// A behaviour freed without being destroyed first still ends its routines: the scheduler trusts
// that a routine whose owner is gone has ended.
Behaviour::~Behaviour() {
  if (routineCount_ > 0) detail::StopRoutinesOf(*this);
}

int& detail::World::RoutineCount(Behaviour& b) { return b.routineCount_; }

void Behaviour::SetEnabled(bool value) { detail::World::SetBehaviourEnabled(*this, value); }

// The enabled flag alone is not enough: OnEnable must have been called and the owning object must
// be live.
bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && onEnableCalled_ && gameObject() && detail::IsLive(*gameObject());
}

// A repeat rate of 0 means a single call.
void Behaviour::Invoke(std::string_view method, float seconds) { InvokeRepeating(method, seconds, 0.f); }

void Behaviour::InvokeRepeating(std::string_view method, float seconds, float repeatRate) {
  if (IsDestroyed()) return;
  if (!GetTypeInfo().FindMessage(method)) {
    Log::Error("Trying to Invoke method: " + GetTypeName() + "." + std::string(method) + " couldn't be called.");
    return;
  }
  if (!(seconds >= 0.f)) seconds = 0.f;
  if (!(repeatRate >= 0.f)) repeatRate = 0.f;
  auto& w = W();
  // Due times are in scaled game time, so a time scale of 0 holds calls back. The raw pointer lets
  // the cancel methods match entries without going through the Ref.
  w.invokes.push_back({Ref<Behaviour>(this), this, std::string(method), w.time + seconds, repeatRate, false});
}

// Entries are marked, not erased, because an invoked method may cancel while RunInvokes is walking
// the list.
void Behaviour::CancelInvoke() {
  for (auto& e : W().invokes)
    if (e.targetRaw == this) e.cancelled = true;
}

void Behaviour::CancelInvoke(std::string_view method) {
  for (auto& e : W().invokes)
    if (e.targetRaw == this && e.method == method) e.cancelled = true;
}

bool Behaviour::IsInvoking(std::string_view method) const {
  for (auto& e : W().invokes)
    if (e.targetRaw == this && !e.cancelled && e.target && e.method == method) return true;
  return false;
}

namespace detail {

void RunInvokes() {
  auto& w = W();
  // Calls added by an invoked method wait for the next frame, even with zero delay. The second
  // bound in the loop covers a list that shrinks during a call.
  size_t n = w.invokes.size();
  for (size_t i = 0; i < n && i < w.invokes.size(); ++i) {
    InvokeEntry& e = w.invokes[i];
    if (e.cancelled || !e.target) {
      e.cancelled = true;
      continue;
    }
    if (w.time + 1e-9 < e.at) continue;
    Behaviour* target = e.target.get();
    std::string method = e.method;
    // The entry is updated and the method name copied before the call, since the call may grow the
    // list and leave e dangling. Repeats count from the due time: due at 1.0 with a rate of 0.1, a
    // frame at 1.35 makes one call and sets 1.1, so later frames catch up one call each.
    if (e.repeat > 0.f)
      e.at += e.repeat;
    else
      e.cancelled = true;
    if (const MessageHandler* h = target->GetTypeInfo().FindMessage(method)) h->call(target, Any{});
  }
  std::erase_if(w.invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace detail
}  // namespace rt
