// Control of the running tweens by id or target, the counts, capacity, the frame's update and reset.
#include "runtime/tween/Tweens.h"

#include "runtime/Reset.h"
#include "runtime/tween/detail/Pool.h"

namespace rt::tw {

using detail::Busy;
using detail::Pool;

// ---- Control ---------------------------------------------------------------------------------------

namespace {
bool Matches(const Tween* t, const TweenId& x) {
  if (x.kind() == TweenId::Kind::None) return false;
  if (x.kind() == TweenId::Kind::Object && t->target() && t->target()->GetInstanceID() == x.number()) return true;
  return t->id() == x;
}

// Applies `op` to every live top-level tween that matches (all of them without `x`), in creation
// order; tweens made by the callbacks of `op` are not visited. With an id, only the tweens the indexes
// give for it are looked at.
template <class Op>
int ForEach(const TweenId* x, Op op) {
  auto& r = Pool::Get();
  // Most calls name an id that nothing runs under (a view's tweens stopped in case they run): one walk
  // of the index's chain answers them, before the list is made.
  if (x && !r.AnyMatch(*x, [](const Tween* t) { return t->IsActive() && !t->IsNested(); })) return 0;
  Busy busy;
  int count = 0;
  if (x) {
    // Busy holds recycling off, so the tweens listed stay what they are; a callback of an earlier one
    // may still kill a later one or change its id.
    const std::vector<Tween*>& list = r.Match(*x);
    for (Tween* t : list) {
      if (!t->IsActive() || t->IsNested() || !Matches(t, *x)) continue;
      if (op(t)) ++count;
    }
    r.EndMatch();
    return count;
  }
  const size_t n = r.run.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = r.run[i];
    if (!t || !t->IsActive() || t->IsNested()) continue;
    if (op(t)) ++count;
  }
  return count;
}

void RecycleSoon() { Pool::Get().Recycle(); }
}  // namespace

int Kill(const TweenId& x, bool complete) {
  int n = ForEach(&x, [&](Tween* t) {
    t->Kill(complete);
    return true;
  });
  RecycleSoon();
  return n;
}

int Complete(const TweenId& x, bool withCallbacks) {
  int n = ForEach(&x, [&](Tween* t) {
    if (t->IsComplete() || t->Loops() < 0) return false;
    t->Complete(withCallbacks);
    return true;
  });
  RecycleSoon();
  return n;
}

int Pause(const TweenId& x) {
  return ForEach(&x, [](Tween* t) {
    if (!t->IsPlaying()) return false;
    t->Pause();
    return true;
  });
}

int Play(const TweenId& x) {
  return ForEach(&x, [](Tween* t) {
    if (t->IsPlaying() || t->IsComplete()) return false;
    t->Play();
    return true;
  });
}

int Restart(const TweenId& x) {
  return ForEach(&x, [](Tween* t) {
    t->Restart();
    return true;
  });
}

int KillAll(bool complete) {
  int n = ForEach(nullptr, [&](Tween* t) {
    t->Kill(complete);
    return true;
  });
  RecycleSoon();
  return n;
}

int CompleteAll(bool withCallbacks) {
  int n = ForEach(nullptr, [&](Tween* t) {
    if (t->IsComplete() || t->Loops() < 0) return false;
    t->Complete(withCallbacks);
    return true;
  });
  RecycleSoon();
  return n;
}

bool IsTweening(const TweenId& x, bool alsoPlaying) {
  if (x.kind() == TweenId::Kind::None) return false;
  return Pool::Get().AnyMatch(x, [alsoPlaying](const Tween* t) {
    if (!t->IsActive() || t->IsNested() || t->IsComplete() || t->IsInert()) return false;
    return !alsoPlaying || t->IsPlaying();
  });
}

int PlayingCount() {
  int n = 0;
  for (Tween* t : Pool::Get().run)
    if (t && !t->IsNested() && t->IsPlaying() && !t->IsInert()) ++n;
  return n;
}

int ActiveCount() {
  int n = 0;
  for (Tween* t : Pool::Get().run)
    if (t && !t->IsNested() && t->IsActive()) ++n;
  return n;
}

void SetCapacity(int tweeners, int sequences) { Pool::Get().Reserve(tweeners, sequences); }

void SetRandomSeed(std::uint32_t seed) { Pool::Get().rng = seed; }

void Update(float deltaTime, float unscaledDeltaTime) { Pool::Get().StepAll(deltaTime, unscaledDeltaTime); }

namespace {
// Kills every tween without any callback, recycles them all and reseeds the shakes.
void ResetTweens() {
  auto& r = Pool::Get();
  for (Tween* t : r.run)
    if (t && !t->IsNested()) r.Silence(t);
  r.Recycle(true);
  r.rng = 0x9E3779B9u;
}
const bool kReset = rt::RegisterReset(rt::Layer::Runtime, "Tweens", &ResetTweens);
}  // namespace

void ResetForTests() { ResetTweens(); }

PoolStats GetPoolStats() {
  auto& r = Pool::Get();
  return {static_cast<int>(r.tweeners.size()), static_cast<int>(r.sequences.size()),
          static_cast<int>(r.freeTweeners.size()), static_cast<int>(r.freeSequences.size())};
}

}  // namespace rt::tw
