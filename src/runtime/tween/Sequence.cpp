#include "runtime/tween/Sequence.h"

#include <cmath>

#include "runtime/tween/detail/Pool.h"

namespace rt::tw {

using detail::Warn;

namespace {
constexpr double kTimeSnap = 1e-5;

double Sanitize(float seconds, const char* what) {
  if (!std::isfinite(seconds) || seconds < 0.f) {
    Warn(what);
    return 0;
  }
  return seconds;
}
}  // namespace

bool Sequence::CanEdit(const char* what) const {
  if (killed_ || setupDone_ || startFired_ || applied_ || parent_) {
    Warn(what);
    return false;
  }
  return true;
}

bool Sequence::Adopt(Tween* t, const char* what) {
  if (!CanEdit(what)) return false;
  if (!t) {
    Warn("Sequence: null tween; nothing placed");
    return false;
  }
  if (t == this || t->parent_ || !t->IsActive() || t->startFired_ || t->complete_) {
    Warn("Sequence: the tween is this sequence, already placed, killed or already playing; nothing placed");
    return false;
  }
  if (t->loops_ < 0) {
    Warn("Sequence: a tween inside a sequence cannot loop endlessly; it plays once");
    t->loops_ = 1;
  }
  t->ResolveSpeedNow();
  t->parent_ = this;
  t->playing_ = true;
  detail::Pool::Get().Dropped(t->slot_);  // leaves the run list; the sequence steps it
  return true;
}

void Sequence::Place(Tween* t, double at) {
  Item item;
  item.tween = t;
  item.start = at;
  item.end = at + t->delay_ + t->duration_ * t->loops_;
  if (item.end > duration_) duration_ = item.end;
  items_.push_back(std::move(item));
}

void Sequence::PlaceCallback(Callback f, double at) {
  Item item;
  item.start = item.end = at;
  item.callback = std::move(f);
  if (at > duration_) duration_ = at;
  items_.push_back(std::move(item));
}

void Sequence::ShiftAll(double by) {
  for (auto& item : items_) {
    item.start += by;
    item.end += by;
  }
  duration_ += by;
  lastPlaced_ += by;
}

Sequence* Sequence::Append(Tween* t) {
  if (!Adopt(t, "Sequence.Append: the sequence has already started or been placed")) return this;
  lastPlaced_ = duration_;
  Place(t, duration_);
  return this;
}

Sequence* Sequence::Join(Tween* t) {
  if (!Adopt(t, "Sequence.Join: the sequence has already started or been placed")) return this;
  Place(t, lastPlaced_);
  return this;
}

Sequence* Sequence::Insert(float atTime, Tween* t) {
  double at = Sanitize(atTime, "Sequence.Insert: time is negative or not a finite number; using 0");
  if (!Adopt(t, "Sequence.Insert: the sequence has already started or been placed")) return this;
  lastPlaced_ = at;
  Place(t, at);
  return this;
}

Sequence* Sequence::Prepend(Tween* t) {
  if (!Adopt(t, "Sequence.Prepend: the sequence has already started or been placed")) return this;
  ShiftAll(t->delay_ + t->duration_ * t->loops_);
  lastPlaced_ = 0;
  Place(t, 0);
  return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
  double s = Sanitize(seconds, "Sequence.AppendInterval: interval is negative or not a finite number; using 0");
  if (CanEdit("Sequence.AppendInterval: the sequence has already started or been placed")) duration_ += s;
  return this;
}

Sequence* Sequence::PrependInterval(float seconds) {
  double s = Sanitize(seconds, "Sequence.PrependInterval: interval is negative or not a finite number; using 0");
  if (CanEdit("Sequence.PrependInterval: the sequence has already started or been placed")) ShiftAll(s);
  return this;
}

Sequence* Sequence::AppendCallback(Callback f) {
  if (CanEdit("Sequence.AppendCallback: the sequence has already started or been placed")) PlaceCallback(std::move(f), duration_);
  return this;
}

Sequence* Sequence::InsertCallback(float atTime, Callback f) {
  double at = Sanitize(atTime, "Sequence.InsertCallback: time is negative or not a finite number; using 0");
  if (CanEdit("Sequence.InsertCallback: the sequence has already started or been placed")) PlaceCallback(std::move(f), at);
  return this;
}

Sequence* Sequence::JoinCallback(Callback f) {
  if (CanEdit("Sequence.JoinCallback: the sequence has already started or been placed")) PlaceCallback(std::move(f), lastPlaced_);
  return this;
}

bool Sequence::Setup() { return true; }

void Sequence::ApplyLoop(int loop, double local, bool callbacks) {
  const double d = duration_;
  double tau = local;
  if (loopType_ == LoopType::Yoyo && (loop % 2) == 1) tau = d - local;
  // The sequence's own ease reshapes the time of the whole timeline.
  if (d > 0) tau = d * EaseAt(static_cast<float>(tau / d));
  else tau = 0;
  if (!std::isfinite(tau)) tau = 0;  // a custom ease gone wrong must not stall the walk
  Walk(tau, callbacks);
}

void Sequence::MoveChildren(double from, double at, bool entering, bool callbacks) {
  // In placing order: parts move to `at`, callbacks passed on the way from `from` fire.
  const bool forward = at >= from;
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    if (item.tween) {
      item.tween->StepChild(at - item.start, callbacks);
    } else if (callbacks) {
      const double c = item.start;
      const bool crossed = entering ? c == at
                           : forward ? (c > from && c <= at)
                                     : (c >= at && c < from);
      if (crossed) Fire(item.callback);
    }
    if (killed_) return;
  }
}

void Sequence::Walk(double to, bool callbacks) {
  double cur = entered_ ? cursor_ : 0.0;
  if (!entered_) {
    // Entering the timeline: whatever sits at its very start is due now.
    entered_ = true;
    cursor_ = cur;
    MoveChildren(cur, cur, true, callbacks);
    if (killed_) return;
  }
  // Single-precision frame times fall a hair short of the times placed on the timeline: an event
  // within a few microseconds ahead counts as reached (as loop ends do).
  for (const Item& item : items_) {
    const double events[2] = {item.tween ? item.start + item.tween->delay_ : item.start, item.end};
    for (double e : events) {
      if (to > cur && e > to && e <= to + kTimeSnap) to = e;
      if (to < cur && e < to && e >= to - kTimeSnap) to = e;
    }
  }
  // Stop at every start, end and callback between here and `to`, in time order, so that a long
  // frame passes the same states and fires the same callbacks as many short ones.
  while (cur != to) {
    const bool forward = to > cur;
    double next = to;
    for (const Item& item : items_) {
      const double events[2] = {item.tween ? item.start + item.tween->delay_ : item.start, item.end};
      for (double e : events) {
        if (forward ? (e > cur && e < next) : (e < cur && e > next)) next = e;
      }
    }
    MoveChildren(cur, next, false, callbacks);
    if (killed_) return;
    cur = next;
    cursor_ = cur;
  }
}

void Sequence::OnLoopBoundary() {
  switch (loopType_) {
    case LoopType::Restart: Reset(); break;
    case LoopType::Yoyo: break;  // the timeline simply runs back
    case LoopType::Incremental:
      // Each loop captures its values afresh, so relative parts add up.
      for (auto& item : items_)
        if (item.tween) item.tween->ForgetProgress();
      entered_ = false;
      cursor_ = 0;
      break;
  }
}

void Sequence::Reset() {
  // Later parts first, so the earliest part's start is what remains.
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i].tween) items_[i].tween->Rewind();
  entered_ = false;
  cursor_ = 0;
}

}  // namespace rt::tw
