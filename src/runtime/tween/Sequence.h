#pragma once
// A timeline of tweens, intervals and callbacks, itself a tween (delay, loops, an ease over its
// whole time, callbacks, id). Append places after everything; Join at the start of the last tween
// placed; Insert at a time. Children are owned by the sequence once placed.
#include <cstddef>
#include <vector>

#include "runtime/tween/Tween.h"

namespace rt::tw {

class Sequence final : public Tween {
 public:
  Sequence* Append(Tween* t);
  Sequence* Join(Tween* t);
  Sequence* Insert(float atTime, Tween* t);
  Sequence* Prepend(Tween* t);
  Sequence* AppendInterval(float seconds);
  Sequence* PrependInterval(float seconds);
  Sequence* AppendCallback(Callback f);
  Sequence* InsertCallback(float atTime, Callback f);
  Sequence* JoinCallback(Callback f);

  // The same set-up as Tween, returning the sequence so chains keep their type.
  Sequence* SetEase(Ease e) { Tween::SetEase(e); return this; }
  Sequence* SetEase(Ease e, float p) { Tween::SetEase(e, p); return this; }
  Sequence* SetEase(Ease e, float a, float p) { Tween::SetEase(e, a, p); return this; }
  Sequence* SetEase(EaseFunction f) { Tween::SetEase(std::move(f)); return this; }
  Sequence* SetEase(const EaseCurve& c) { Tween::SetEase(c); return this; }
  Sequence* SetDelay(float s) { Tween::SetDelay(s); return this; }
  Sequence* SetLoops(int n, LoopType t = LoopType::Restart) { Tween::SetLoops(n, t); return this; }
  Sequence* SetId(TweenId id) { Tween::SetId(std::move(id)); return this; }
  Sequence* SetTarget(Object* o) { Tween::SetTarget(o); return this; }
  Sequence* SetAutoKill(bool b) { Tween::SetAutoKill(b); return this; }
  Sequence* SetUpdate(bool b) { Tween::SetUpdate(b); return this; }
  Sequence* OnStart(Callback f) { Tween::OnStart(std::move(f)); return this; }
  Sequence* OnPlay(Callback f) { Tween::OnPlay(std::move(f)); return this; }
  Sequence* OnUpdate(Callback f) { Tween::OnUpdate(std::move(f)); return this; }
  Sequence* OnStepComplete(Callback f) { Tween::OnStepComplete(std::move(f)); return this; }
  Sequence* OnComplete(Callback f) { Tween::OnComplete(std::move(f)); return this; }
  Sequence* OnKill(Callback f) { Tween::OnKill(std::move(f)); return this; }

  int ChildCount() const { return static_cast<int>(items_.size()); }

  // Room for a usual sequence's parts from the start: pooled sequences pass from one use to the
  // next, and one that had served only short uses would otherwise grow again, a step at a time,
  // in the middle of a frame.
  static constexpr std::size_t kRoomForItems = 8;

 private:
  friend struct detail::Pool;
  friend class Tween;
  Sequence() : Tween(true) { items_.reserve(kRoomForItems); }

  struct Item {
    Tween* tween = nullptr;  // null for a callback
    double start = 0;
    double end = 0;
    Callback callback;
  };

  bool Setup() override;
  void ApplyLoop(int loop, double local, bool callbacks) override;
  void OnLoopBoundary() override;
  bool CanEdit(const char* what) const;
  bool Adopt(Tween* t, const char* what);
  void Place(Tween* t, double at);
  void PlaceCallback(Callback f, double at);
  void ShiftAll(double by);
  // Walks the timeline from cursor_ to `to`, stopping at every start, end and callback in between.
  void Walk(double to, bool callbacks);
  void MoveChildren(double from, double at, bool entering, bool callbacks);
  void Reset();
  void KillChildren();

  std::vector<Item> items_;
  double lastPlaced_ = 0;
  double cursor_ = 0;     // timeline time shown
  bool entered_ = false;  // false: before the start, so events at the cursor itself are still due
};

}  // namespace rt::tw
