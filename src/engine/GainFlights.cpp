/*
 * Counts flights and delays completions through reusable slots, so a callback needs only a slot
 * number and, for counted flights, a serial. Reset leaves the slots alone and raises the epoch; a
 * late landing then still frees its slot but skips the count and its step.
 */
#include "engine/GainFlights.h"

#include <utility>

#include "framework/pool/QVPool.h"
#include "runtime/GameObject.h"
#include "runtime/tween/Tweens.h"

Action GainFlights::Begin(InlineAction onLand) {
  const int slot = flights_.Acquire();
  flights_[slot].onLand = std::move(onLand);
  flights_[slot].epoch = epoch_;
  flights_[slot].serial = ++serial_;
  flights_[slot].live = true;
  ++inAir_;
  const unsigned serial = serial_;
  return [this, slot, serial] { Land(slot, serial); };
}

void GainFlights::Land(int slot, unsigned serial) {
  if (!flights_.Valid(slot)) return;
  Flight& f = flights_[slot];
  // A second call of the same completion, or one whose slot now serves a later flight, is ignored.
  if (!f.live || f.serial != serial) return;
  InlineAction onLand = std::move(f.onLand);
  const bool current = f.epoch == epoch_;
  // Everything needed is taken out before the release, since onLand may call Begin and be given
  // this same slot.
  flights_.Release(slot);
  if (!current) return;
  --inAir_;
  if (onLand) onLand();
}

void GainFlights::Reset() {
  ++epoch_;
  inAir_ = 0;
}

void GainFlights::LandAfter(rt::GameObject* object, float seconds, InlineAction done, rt::Object* lifetime) {
  const int slot = inert_.Acquire();
  inert_[slot].object.Reset(object);
  inert_[slot].done = std::move(done);
  // With no delay, done runs before LandAfter returns and no tween is made.
  if (seconds <= 0.f) {
    FinishInert(slot);
    return;
  }
  rt::tw::NewSequence()->AppendInterval(seconds)->AppendCallback([this, slot] { FinishInert(slot); })->SetTarget(lifetime);
}

void GainFlights::FinishInert(int slot) {
  rt::GameObject* go = inert_[slot].object.get();
  InlineAction done = std::move(inert_[slot].done);
  inert_.Release(slot);
  if (go && QVPool::IsOccupied(go)) QVPool::Abandon(go);
  if (done) done();
}
