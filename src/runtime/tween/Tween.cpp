/*
 * Turns elapsed seconds into a loop, a fraction of that loop and an eased value, and runs a
 * tween's life from set-up to kill. Step feeds in a frame's time, spends the delay first, has
 * EnsureSetup capture the values, fires the start callbacks and hands over to MoveTo; StepChild
 * does the same for a tween driven by its sequence. MoveTo shows each state through the virtual
 * ApplyLoop. While a tween is ticketed its progress lives in the pool's record, so code that
 * changes its course calls DropTicket before touching the fields. Callbacks may kill the tween, so
 * killed_ is tested again after them.
 */
#include "runtime/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/tween/Sequence.h"
#include "runtime/tween/detail/Pool.h"

namespace rt::tw {

using detail::Busy;
using detail::kMinDuration;
using detail::kSnap;
using detail::Pool;
using detail::Warn;

// ---- Set-up ---------------------------------------------------------------------------------------

Tween* Tween::SetEase(Ease e) { return SetEase(e, 0.f, 0.f); }
Tween* Tween::SetEase(Ease e, float param) { return SetEase(e, param, 0.f); }
Tween* Tween::SetEase(Ease e, float amplitude, float period) {
  DropTicket();
  if (!IsBuiltIn(e)) {
    Warn("SetEase: unknown ease value; the ease is unchanged");
    return this;
  }
  ease_ = e;
  easeParam_ = std::isfinite(amplitude) ? amplitude : 0.f;
  easePeriod_ = std::isfinite(period) ? period : 0.f;
  // EaseAt looks at the function and the curve only for Ease::Custom, so a curve left from an
  // earlier call has no effect.
  easeFunction_ = nullptr;
  return this;
}
Tween* Tween::SetEase(EaseFunction f) {
  DropTicket();
  if (!f) {
    Warn("SetEase: empty ease function; the ease is unchanged");
    return this;
  }
  ease_ = Ease::Custom;
  easeFunction_ = std::move(f);
  return this;
}
Tween* Tween::SetEase(const EaseCurve& curve) {
  DropTicket();
  if (curve.empty()) {
    Warn("SetEase: empty ease curve; the ease is unchanged");
    return this;
  }
  ease_ = Ease::Custom;
  // EaseAt asks the function before the curve, so an old function would hide the new curve if it
  // stayed.
  easeFunction_ = nullptr;
  easeCurve_ = curve;
  return this;
}

Tween* Tween::SetDelay(float seconds) {
  DropTicket();
  // StepChild subtracts the delay from the parent's time, so a change after placement would shift
  // the child on a timeline already laid out.
  if (parent_) {
    Warn("SetDelay: the tween is already placed in a sequence; the delay is unchanged");
    return this;
  }
  if (!std::isfinite(seconds) || seconds < 0.f) {
    Warn("SetDelay: delay is negative or not a finite number; using 0");
    seconds = 0.f;
  }
  delay_ = seconds;
  return this;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
  DropTicket();
  if (type != LoopType::Restart && type != LoopType::Yoyo && type != LoopType::Incremental) {
    Warn("SetLoops: unknown loop type; using Restart");
    type = LoopType::Restart;
  }
  if (parent_) {
    Warn("SetLoops: the tween is already placed in a sequence; the loops are unchanged");
    return this;
  }
  // loops_ is never 0 after this: -5 is stored as -1, 0 as 1 and 3 as 3. Elsewhere loops_ < 0 is
  // the whole test for endless.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return this;
}

// The stepping code never reads the id, so the record can stay in use here. A tween without an id
// is kept off the index.
Tween* Tween::SetId(TweenId id) {
  id_ = std::move(id);
  auto& index = Pool::Get().byId;
  if (id_.kind() == TweenId::Kind::None)
    index.Remove(this);
  else
    index.Insert(this, detail::HashId(id_));
  return this;
}

Tween* Tween::SetTarget(Object* target) {
  DropTicket();
  target_.Reset(target);
  // Remembered apart from the reference, because TargetLost must tell a target that has been
  // destroyed from one that was never set.
  hasTarget_ = target != nullptr;
  targetInstanceId_ = target ? target->GetInstanceID() : 0;
  auto& index = Pool::Get().byTarget;
  if (target)
    index.Insert(this, detail::HashTarget(targetInstanceId_));
  else
    index.Remove(this);
  return this;
}

Tween* Tween::SetRelative(bool relative) {
  DropTicket();
  if (setupDone_) {
    Warn("SetRelative: the tween has already captured its values");
    return this;
  }
  relative_ = relative;
  return this;
}

// Set-up runs here instead of at the first Step, and setupDone_ makes EnsureSetup skip it later.
// SetRelative and SetSpeedBased therefore have to come before From; afterwards they only warn.
Tween* Tween::From(bool relative) {
  DropTicket();
  if (isSequence_) {
    Warn("From: a sequence has no value of its own");
    return this;
  }
  if (setupDone_ || dud_) return this;
  relative_ = relative;
  from_ = true;
  // The jump to the start happens now, before any delay.
  Busy busy;
  if (TargetLost() || !Setup()) {
    KillInternal(true);
    return this;
  }
  setupDone_ = true;
  ApplyLoop(0, 0, false);
  applied_ = true;
  return this;
}

Tween* Tween::SetSpeedBased(bool speedBased) {
  DropTicket();
  if (isSequence_) {
    Warn("SetSpeedBased: sequences take the durations of their parts");
    return this;
  }
  if (setupDone_ || parent_) {
    Warn("SetSpeedBased: the tween has already captured its values or been placed");
    return this;
  }
  speedBased_ = speedBased;
  return this;
}

Tween* Tween::SetAutoKill(bool autoKill) {
  DropTicket();
  autoKill_ = autoKill;
  return this;
}
Tween* Tween::SetUpdate(bool independentUpdate) {
  DropTicket();
  independent_ = independentUpdate;
  return this;
}
Tween* Tween::SetSnapping(bool snapping) {
  DropTicket();
  snapping_ = snapping;
  return this;
}
Tween* Tween::SetSeed(std::uint32_t seed) {
  seeded_ = true;
  seed_ = seed;
  return this;
}

Tween* Tween::OnStart(Callback f) { return SetCallback(onStart_, std::move(f)); }
Tween* Tween::OnPlay(Callback f) { return SetCallback(onPlay_, std::move(f)); }
Tween* Tween::OnUpdate(Callback f) { return SetCallback(onUpdate_, std::move(f)); }
Tween* Tween::OnStepComplete(Callback f) { return SetCallback(onStepComplete_, std::move(f)); }
Tween* Tween::OnComplete(Callback f) { return SetCallback(onComplete_, std::move(f)); }
Tween* Tween::OnKill(Callback f) { return SetCallback(onKill_, std::move(f)); }

Tween* Tween::SetCallback(Callback& slot, Callback f) {
  DropTicket();  // the pass's record knows which callbacks it may pass by
  slot = std::move(f);
  return this;
}

void Tween::SetDuration(float d, const char* what) {
  if (!std::isfinite(d) || d < 0.f) {
    Warn(what);
    d = 0.f;
  }
  duration_ = d;
}

// Four loops of 0.5 s give 2 s; the delay is not counted.
float Tween::FullDuration() const {
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(duration_ * loops_);
}

// A custom ease uses the function first, then the curve, and is linear when it has neither.
float Tween::EaseAt(float fraction) const {
  if (ease_ == Ease::Custom) {
    if (easeFunction_) return easeFunction_(fraction);
    if (!easeCurve_.empty()) return easeCurve_.Evaluate(fraction);
    return fraction;
  }
  // Periods are given in seconds like the duration; the ease functions take them as a fraction.
  float period = easePeriod_ > 0.f && duration_ > 0 ? static_cast<float>(easePeriod_ / duration_) : 0.f;
  // A period of 0.5 s on a 2 s loop arrives here as 0.25; without a positive period or duration it
  // arrives as 0.
  return Evaluate(ease_, fraction, easeParam_, period);
}

// ---- Time into progress --------------------------------------------------------------------------

float Tween::Elapsed() const {
  return static_cast<float>(ticketed_ ? Pool::Get().hot[slot_].position : position_);
}

int Tween::CompletedLoops() const { return ticketed_ ? Pool::Get().hot[slot_].loop : completedLoops_; }

// Copies position and loop back from the pool's record and marks that record Slow. A second call
// returns at once, so callers need not check. It reads the record through slot_, which must still
// be the tween's own place.
void Tween::DropTicket() {
  if (!ticketed_) return;
  ticketed_ = false;
  detail::Hot& h = Pool::Get().hot[slot_];
  position_ = h.position;
  completedLoops_ = h.loop;
  h.mode = detail::Hot::Slow;
}

void Tween::Fire(const Callback& f) const {
  if (f) f();
}

// Captures the values once. On failure the tween has already been killed without onKill_, so a
// caller that gets false must simply return.
bool Tween::EnsureSetup() {
  if (setupDone_) return true;
  if (dud_ || TargetLost() || !Setup()) {
    KillInternal(true);
    return false;
  }
  setupDone_ = true;
  return true;
}

void Tween::FireStart(bool callbacks) {
  if (startFired_) return;
  // Set before the callback, so a re-entrant call cannot fire it twice. A start without callbacks
  // uses it up too, and Rewind leaves it set, so a restarted tween does not report onStart_ again.
  startFired_ = true;
  if (callbacks) Fire(onStart_);
}

bool Tween::MoveTo(double pos, bool callbacks) {
  if (killed_) return false;
  if (TargetLost()) {
    KillInternal(true);
    return false;
  }
  // The old value is put back on every return, not just cleared, because a callback can re-enter
  // MoveTo (through Goto, say) while the outer call is still working.
  const bool wasBusy = busy_;
  busy_ = true;
  struct Unbusy {
    bool& flag;
    bool value;
    ~Unbusy() { flag = value; }
  } unbusy{busy_, wasBusy};

  const double d = duration_;
  const bool endless = loops_ < 0;
  if (d < kMinDuration) {
    // Zero time: every loop passes at once; an endless loop counts as one, so nothing spins.
    const int n = endless ? 1 : loops_;
    if (complete_) return true;
    while (completedLoops_ < n) {
      ApplyLoop(completedLoops_, 0, callbacks);
      applied_ = true;
      if (killed_) return false;
      ++completedLoops_;
      if (callbacks) Fire(onStepComplete_);
      if (killed_) return false;
      if (completedLoops_ < n) OnLoopBoundary();
    }
    position_ = 0;
    if (callbacks) Fire(onUpdate_);
    if (killed_) return false;
    complete_ = true;
    if (callbacks) Fire(onComplete_);
    if (killed_) return false;
    // A nested tween is left to its sequence. A silent move also kills silently, without onKill_.
    if (autoKill_ && !parent_) KillInternal(!callbacks);
    return !killed_;
  }

  const double full = endless ? std::numeric_limits<double>::infinity() : d * loops_;
  // Written as a negated test so that NaN becomes 0 as well.
  if (!(pos >= 0)) pos = 0;
  // Rounding in summed frame times could leave the tween a hair short of its end, so anything
  // within kSnap counts as the end.
  if (pos > full - kSnap) pos = full;
  // With d = 0.5 and three loops, pos 1.2 gives loop 2. The very end, 1.5, gives 3 and is pulled
  // back to 2 below, so the last loop is shown at its end.
  int loop = static_cast<int>(std::floor((pos + kSnap) / d));
  if (!endless && loop >= loops_) loop = loops_ - 1;
  if (loop < completedLoops_ || (complete_ && pos < full)) {
    // Going back (a yoyo parent, Goto): no callbacks for the loops undone.
    completedLoops_ = loop;
    complete_ = false;
  }
  if (complete_) return true;
  // From the start to pos 1.2 with d = 0.5, loops 0 and 1 are each shown complete and reported,
  // and then loop 2 is shown at 0.2 s.
  while (completedLoops_ < loop) {
    // Every loop end is shown and reported before the next loop starts.
    ApplyLoop(completedLoops_, d, callbacks);
    applied_ = true;
    if (killed_) return false;
    ++completedLoops_;
    if (callbacks) Fire(onStepComplete_);
    if (killed_) return false;
    OnLoopBoundary();
  }
  double local = pos - completedLoops_ * d;
  if (local > d) local = d;
  // The kSnap tolerance can round up to the next loop just before its boundary, which makes local
  // slightly negative.
  if (local < 0) local = 0;
  ApplyLoop(completedLoops_, local, callbacks);
  applied_ = true;
  if (killed_) return false;
  // Stored before onUpdate_ so that the callback reads the new elapsed time.
  position_ = pos;
  if (callbacks) Fire(onUpdate_);
  if (killed_) return false;
  if (!endless && pos >= full) {
    // The last loop is counted here, not in the loop above, and has no OnLoopBoundary because no
    // loop follows it.
    completedLoops_ = loops_;
    complete_ = true;
    if (callbacks) Fire(onStepComplete_);
    if (killed_) return false;
    if (callbacks) Fire(onComplete_);
    if (killed_) return false;
    if (autoKill_ && !parent_) KillInternal(!callbacks);
  }
  return !killed_;
}

void Tween::Step(double dt) {
  if (killed_ || !playing_ || complete_ || parent_) return;
  if (dud_) {
    KillInternal(true);
    return;
  }
  // Negative, NaN and infinite frame times count as no time at all.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  if (delayElapsed_ < delay_) {
    delayElapsed_ += dt;
    // With a delay of 1 s, 0.9 s of it spent and a frame of 0.3 s, the tween starts in this frame
    // and moves by 0.2 s.
    if (delayElapsed_ + kSnap < delay_) return;
    // The part of the frame after the delay moves the tween.
    dt = std::max(0.0, delayElapsed_ - delay_);
    delayElapsed_ = delay_;
  }
  if (!EnsureSetup()) return;
  // The values are captured before onStart_ runs, so what that callback changes does not alter the
  // captured start.
  FireStart(true);
  if (killed_) return;
  if (playPending_) {
    playPending_ = false;
    Fire(onPlay_);
    if (killed_) return;
  }
  MoveTo(position_ + dt, true);
  // A Complete called from a callback inside MoveTo only leaves a note; it is carried out here,
  // once MoveTo has returned and busy_ is restored.
  if (pendingComplete_ && !killed_) {
    bool withCallbacks = pendingComplete_ == 1;
    pendingComplete_ = 0;
    Complete(withCallbacks);
  }
}

void Tween::StepChild(double local, bool callbacks) {
  if (killed_ || dud_) return;
  double lt = local - delay_;
  if (lt < 0) {
    // Before its place on the timeline: show the start again if it ever showed anything.
    if (setupDone_ && applied_ && (position_ > 0 || completedLoops_ > 0 || complete_)) MoveTo(0, false);
    return;
  }
  if (!EnsureSetup()) return;
  FireStart(callbacks);
  if (killed_) return;
  const double full = duration_ * loops_;
  if (lt > full) lt = full;
  // A finished child is left alone while the parent plays on past it, so its callbacks do not
  // repeat.
  if (complete_ && lt >= full) return;
  // Skips a write when the time has not moved. Zero-length tweens are exempt: their position is 0
  // before and after they run, so the test would keep a rewound one from finishing.
  if (applied_ && lt == position_ && !complete_ && duration_ >= kMinDuration) return;
  MoveTo(lt, callbacks);
}

// Shows the start again without callbacks but keeps the captured values, so a replay runs between
// the same ends. The delay is the caller's business.
void Tween::Rewind() {
  if (setupDone_ && applied_) {
    if (isSequence_) {
      static_cast<Sequence*>(this)->Reset();
    } else if (duration_ >= kMinDuration) {
      // A zero-length tween has no start state worth showing: it ends the moment it starts.
      ApplyLoop(0, 0, false);
    }
  }
  position_ = 0;
  completedLoops_ = 0;
  complete_ = false;
}

// Unlike Rewind this writes nothing to the target. It goes down through nested sequences so that
// every part captures its values afresh.
void Tween::ForgetProgress() {
  setupDone_ = false;
  applied_ = false;
  complete_ = false;
  position_ = 0;
  completedLoops_ = 0;
  if (isSequence_) {
    auto* s = static_cast<Sequence*>(this);
    for (auto& item : s->items_)
      if (item.tween) item.tween->ForgetProgress();
    s->entered_ = false;
    s->cursor_ = 0;
  }
}

void Tween::KillInternal(bool silent) {
  // Comes first because the record is found through slot_, which Dropped is handed below.
  DropTicket();
  if (killed_) return;
  // Set before onKill_ so that a Kill from inside that callback returns at once.
  killed_ = true;
  playing_ = false;
  if (!silent) Fire(onKill_);
  if (!parent_) Pool::Get().Dropped(slot_);
}

// ---- Control --------------------------------------------------------------------------------------

void Tween::Play() {
  DropTicket();
  if (killed_ || complete_) return;
  // Calling Play on a running tween changes nothing, so onPlay_ is not repeated. From paused, it
  // fires in the next Step, not here.
  if (!playing_) {
    playing_ = true;
    playPending_ = true;
  }
}

void Tween::Pause() {
  DropTicket();
  if (!killed_) playing_ = false;
}

void Tween::TogglePause() {
  if (playing_) Pause(); else Play();
}

void Tween::Restart(bool includeDelay) {
  DropTicket();
  if (killed_ || parent_ || dud_) return;
  Busy busy;
  Rewind();
  // Without the delay, the whole delay is marked as spent and the next Step moves the tween
  // straight away.
  delayElapsed_ = includeDelay ? 0 : delay_;
  playing_ = true;
  playPending_ = true;
}

void Tween::Complete(bool withCallbacks) {
  DropTicket();
  if (killed_ || complete_ || parent_) return;
  if (dud_) {
    KillInternal(true);
    return;
  }
  if (loops_ < 0) return;  // an endless loop has no end to jump to
  // MoveTo may be halfway through its loops here, so the jump is noted for Step to do afterwards:
  // 1 with callbacks, 2 without.
  if (busy_ || Pool::Get().inSetter == this) {
    pendingComplete_ = withCallbacks ? 1 : 2;
    return;
  }
  Busy busy;
  if (!EnsureSetup()) return;
  FireStart(withCallbacks);
  if (killed_) return;
  delayElapsed_ = delay_;
  // Three loops of 0.5 s move to 1.5 s, and MoveTo reports each loop still open on the way.
  MoveTo(duration_ * loops_, withCallbacks);
}

void Tween::Kill(bool complete) {
  DropTicket();
  if (killed_) return;
  Busy busy;
  if (complete && !parent_) {
    if (loops_ >= 0) {
      Complete(true);
    } else if (EnsureSetup()) {
      // An endless loop asked to complete ends at the close of its current loop.
      FireStart(true);
      if (!killed_) ApplyLoop(completedLoops_, duration_, true);
      if (!killed_) Fire(onComplete_);
    }
  }
  // Complete may already have killed the tween through auto-kill; the test keeps that from
  // happening twice.
  if (!killed_) KillInternal(false);
}

void Tween::Goto(float seconds, bool andPlay) {
  DropTicket();
  if (killed_ || parent_ || dud_) return;
  if (!std::isfinite(seconds) || seconds < 0.f) seconds = 0.f;
  Busy busy;
  if (!EnsureSetup()) return;
  delayElapsed_ = delay_;
  // A plain tween works out any earlier state from the time alone, but a sequence has to reset its
  // children before it can play up to the earlier point.
  if (seconds < position_ && isSequence_) Rewind();
  MoveTo(seconds, false);
  // Without andPlay the tween ends up paused, even if it was playing before.
  if (andPlay) Play(); else playing_ = false;
}

void Tween::ResetBase() {
  duration_ = delay_ = delayElapsed_ = position_ = 0;
  loops_ = 1;
  completedLoops_ = 0;
  loopType_ = LoopType::Restart;
  ease_ = Ease::OutQuad;
  easeParam_ = easePeriod_ = 0.f;
  easeFunction_ = nullptr;
  easeCurve_ = EaseCurve();
  id_ = TweenId();
  Pool::Get().byId.Remove(this);
  Pool::Get().byTarget.Remove(this);
  target_.Reset();
  hasTarget_ = false;
  written_.Reset();
  hasWritten_ = false;
  targetInstanceId_ = 0;
  parent_ = nullptr;
  // Every TweenRef taken before this stops matching, so an old handle cannot control the tween's
  // next use.
  ++generation_;
  playing_ = true;
  killed_ = complete_ = setupDone_ = startFired_ = false;
  playPending_ = true;
  autoKill_ = true;
  independent_ = relative_ = from_ = speedBased_ = snapping_ = dud_ = busy_ = false;
  pendingComplete_ = 0;
  ticketed_ = false;
  seeded_ = false;
  seed_ = 0;
  applied_ = false;
  onStart_ = onPlay_ = onUpdate_ = onStepComplete_ = onComplete_ = onKill_ = nullptr;
}

}  // namespace rt::tw
