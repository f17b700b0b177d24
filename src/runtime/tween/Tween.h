#pragma once
// A tween moves a value over time; a sequence places tweens, intervals and callbacks on a timeline.
// Both are pooled: a Tween* stays valid until the tween is killed (by itself when it completes,
// unless SetAutoKill(false)); hold a TweenRef to notice that across frames.
//
// Time becomes progress in one place (Tween::MoveTo): elapsed seconds -> loop and fraction -> ease.
// Leftover time always passes into the next step (delay into play, loop into loop, child into child),
// so one long frame ends where many short ones do, with the same callbacks in the same order.
//
// The frame's pass steps a tween that is simply playing from a compact record in one array (see
// detail/Pool.h) and comes back to the tween itself only for what that record cannot do (a start, a
// delay, a loop end, the end, callbacks per step); whatever changes a tween drops its record first.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/Object.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/EaseCurve.h"

namespace rt::tw {

enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };
// Fast: the shortest way to the end angles. FastBeyond360: turns the full difference (720 = two turns).
enum class RotateMode : std::uint8_t { Fast, FastBeyond360 };
enum class PathType : std::uint8_t { Linear, CatmullRom, CubicBezier };

using Callback = std::function<void()>;
using EaseFunction = std::function<float(float)>;

// An integer, a text or an object (by its instance id). Built implicitly, so Kill(7), Kill("BLOCK"),
// Kill(transform) all read naturally.
class TweenId {
 public:
  enum class Kind : std::uint8_t { None, Int, Text, Object };
  TweenId() = default;
  template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
  TweenId(I v) : kind_(Kind::Int), number_(static_cast<long long>(v)) {}  // NOLINT
  TweenId(const char* s) : kind_(s ? Kind::Text : Kind::None), text_(s ? s : "") {}  // NOLINT
  TweenId(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}  // NOLINT
  TweenId(std::string_view s) : kind_(Kind::Text), text_(s) {}  // NOLINT
  TweenId(const Object* o) : kind_(o ? Kind::Object : Kind::None), number_(o ? o->GetInstanceID() : 0) {}  // NOLINT

  Kind kind() const { return kind_; }
  long long number() const { return number_; }
  const std::string& text() const { return text_; }
  bool operator==(const TweenId& o) const {
    if (kind_ != o.kind_) return false;
    return kind_ == Kind::Text ? text_ == o.text_ : number_ == o.number_;
  }

 private:
  Kind kind_ = Kind::None;
  long long number_ = 0;
  std::string text_;
};

class Sequence;
class Tween;
namespace detail {
struct Pool;
struct TweenIndex;
// A tween's place on one chain of an index (by id, or by target): the chain's neighbours and the
// key's hash, kept for growing the index.
struct IndexLink {
  Tween* next = nullptr;
  Tween* prev = nullptr;
  std::size_t hash = 0;
  bool linked = false;
};
}  // namespace detail

class Tween {
 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  // ---- Set-up (fluent; call before the tween starts) -------------------------------------------
  Tween* SetEase(Ease e);
  // `param`: overshoot for the back eases, amplitude for the elastic ones (others ignore it).
  Tween* SetEase(Ease e, float param);
  // Elastic: amplitude and period; the period is in seconds, like the duration (0: 0.3 of it).
  Tween* SetEase(Ease e, float amplitude, float period);
  Tween* SetEase(EaseFunction f);
  Tween* SetEase(const EaseCurve& curve);
  Tween* SetDelay(float seconds);
  // -1 (or any negative) loops endlessly; 0 counts as 1.
  Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween* SetId(TweenId id);
  // The object that decides its lifetime and answers Kill(object); made-from-transform tweens have it.
  Tween* SetTarget(Object* target);
  Tween* SetRelative(bool relative = true);
  // The value given becomes the start: the target jumps there now and tweens back to where it was.
  Tween* From(bool relative = false);
  // The duration given is a speed in units per second; the real duration follows from the distance.
  Tween* SetSpeedBased(bool speedBased = true);
  Tween* SetAutoKill(bool autoKill);
  // true: runs on unscaled time, ignoring the time scale.
  Tween* SetUpdate(bool independentUpdate);
  // Rounds written values to whole numbers.
  Tween* SetSnapping(bool snapping);
  // Seeds the random pattern of a shake (shakes are otherwise seeded from a run-wide sequence).
  Tween* SetSeed(std::uint32_t seed);

  Tween* OnStart(Callback f);         // once, when it first plays (after its delay)
  Tween* OnPlay(Callback f);          // when it starts playing, and again after each Play from paused
  Tween* OnUpdate(Callback f);        // after each step that wrote the value
  Tween* OnStepComplete(Callback f);  // at the end of each loop
  Tween* OnComplete(Callback f);      // once, when all loops are done
  Tween* OnKill(Callback f);          // when it is killed (also after auto-kill); not for a destroyed target

  // ---- Control ---------------------------------------------------------------------------------
  void Play();
  void Pause();
  void TogglePause();
  // Back to the start values (and the delay) and plays.
  void Restart(bool includeDelay = true);
  // Jumps to the end. With callbacks, every pending callback runs in time order, completion once.
  // An endless loop has no end: it is left as it is.
  void Complete(bool withCallbacks = true);
  // Stops where it stands (completing first when asked). The tween is recycled afterwards.
  void Kill(bool complete = false);
  // Moves to `seconds` after the start (delay excluded), without callbacks.
  void Goto(float seconds, bool andPlay = false);

  // ---- State -----------------------------------------------------------------------------------
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
  bool IsComplete() const { return complete_; }
  bool IsSequence() const { return isSequence_; }
  bool IsNested() const { return parent_ != nullptr; }
  bool IsInert() const { return dud_; }  // made from bad input
  float Duration() const { return static_cast<float>(duration_); }  // one loop
  float FullDuration() const;                                       // all loops, infinite when endless
  float Elapsed() const;  // since it started, loops included
  float Delay() const { return static_cast<float>(delay_); }
  int Loops() const { return loops_; }
  int CompletedLoops() const;
  const TweenId& id() const { return id_; }
  Object* target() const { return target_.get(); }
  std::uint32_t generation() const { return generation_; }

 protected:
  explicit Tween(bool isSequence) : isSequence_(isSequence) {}

  // Captures start and end values; false when there is nothing to animate (a destroyed target).
  virtual bool Setup() = 0;
  // Shows loop `loop` at `local` seconds into it (0..duration).
  virtual void ApplyLoop(int loop, double local, bool callbacks) = 0;
  // A sequence prepares its children for the next loop; plain tweens need nothing.
  virtual void OnLoopBoundary() {}
  // A speed-based tween placed in a sequence needs its real duration at once.
  virtual void ResolveSpeedNow() {}
  // The target is gone: stop without a write, a callback or a log.
  bool TargetLost() const { return (hasTarget_ && !target_) || (hasWritten_ && !written_); }
  // The value a tween is eased with, given a fraction of one loop.
  float EaseAt(float fraction) const;
  void ResetBase();
  void SetDuration(float d, const char* what);

  // The one place time turns into progress: `pos` seconds since the start (delay excluded).
  // Returns false when the tween was killed on the way (by a callback or a lost target).
  bool MoveTo(double pos, bool callbacks);
  // Advance by one frame's time; handles the delay, start-up and the start callbacks.
  void Step(double dt);
  // For a child of a sequence: show its state at `local` seconds of the parent's timeline.
  void StepChild(double local, bool callbacks);
  void Fire(const Callback& f) const;
  Tween* SetCallback(Callback& slot, Callback f);
  bool EnsureSetup();
  void FireStart(bool callbacks);
  void Rewind();
  void KillInternal(bool silent);
  // Forgets set-up and progress so the next pass captures the values afresh (incremental sequences).
  void ForgetProgress();
  // Takes back the progress the frame's pass kept in the tween's record, before anything changes it.
  void DropTicket();

  friend class Sequence;
  friend struct detail::Pool;
  friend struct detail::TweenIndex;

  // The flags, the place in the run list and the sequence link come first, on one cache line with
  // the vtable pointer: control calls, the pass's checks and recycling touch little else.
  bool isSequence_;
  bool playing_ = true;
  bool killed_ = false;
  bool complete_ = false;
  bool setupDone_ = false;
  bool startFired_ = false;
  bool playPending_ = true;  // OnPlay is due at the next step
  bool autoKill_ = true;
  bool independent_ = false;
  bool relative_ = false;
  bool from_ = false;
  bool speedBased_ = false;
  bool snapping_ = false;
  bool dud_ = false;      // made from bad input: never animates, never calls back
  bool busy_ = false;     // inside MoveTo: re-entrant Complete waits
  bool seeded_ = false;
  bool applied_ = false;  // has shown a value since set-up or the last rewind
  bool pooled_ = false;   // back in the pool
  // Whether the frame's pass steps this tween from its record, at `slot_` in the run list (-1 once
  // recycled or placed in a sequence).
  bool ticketed_ = false;
  bool hasTarget_ = false;
  bool hasWritten_ = false;
  int pendingComplete_ = 0;  // 1 with callbacks, 2 without
  int slot_ = -1;
  std::uint32_t generation_ = 0;
  Sequence* parent_ = nullptr;

  // Timing.
  double duration_ = 0;  // one loop, seconds (or a speed when speedBased_ until set up)
  double delay_ = 0;
  double delayElapsed_ = 0;
  double position_ = 0;  // seconds since the start, loops included
  int loops_ = 1;
  int completedLoops_ = 0;
  LoopType loopType_ = LoopType::Restart;

  // Easing.
  Ease ease_ = Ease::OutQuad;
  float easeParam_ = 0.f;
  float easePeriod_ = 0.f;
  EaseFunction easeFunction_;
  EaseCurve easeCurve_;

  // Identity and lifetime.
  Ref<Object> target_;
  Ref<Object> written_;  // the object whose value is written, when it is one; SetTarget leaves it
  int targetInstanceId_ = 0;
  std::uint32_t seed_ = 0;
  TweenId id_;
  // On the pool's indexes while the tween has an id or a target, so control by id or by target visits
  // only the tweens that match.
  detail::IndexLink idLink_, targetLink_;

  Callback onStart_, onPlay_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

// A handle that notices when the tween it names was recycled.
class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(Tween* t) : tween_(t), generation_(t ? t->generation() : 0) {}  // NOLINT
  Tween* get() const { return tween_ && tween_->generation() == generation_ && tween_->IsActive() ? tween_ : nullptr; }
  Tween* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  Tween* tween_ = nullptr;
  std::uint32_t generation_ = 0;
};

}  // namespace rt::tw
