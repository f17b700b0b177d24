#include "runtime/tween/detail/Pool.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/FrameHooks.h"
#include "runtime/Log.h"
#include "runtime/Time.h"

namespace rt::tw {

namespace detail {

void Warn(const char* what) { rt::Log::Warning(std::string("Tween: ") + what); }

constinit Pool g_pool;

void Pool::Silence(Tween* t) { t->KillInternal(true); }

// ---- The indexes by id and by target ----------------------------------------------------------------

std::size_t HashId(const TweenId& id) {
  switch (id.kind()) {
    case TweenId::Kind::Text: return std::hash<std::string>{}(id.text());
    case TweenId::Kind::Object: return HashTarget(id.number()) ^ 0x5bd1e995u;
    default: return HashTarget(id.number());
  }
}

void TweenIndex::Insert(Tween* t, std::size_t hash) {
  IndexLink& l = t->*link_;
  if (l.linked) Remove(t);
  if (count_ >= buckets_.size()) Grow();
  Tween*& head = buckets_[hash & (buckets_.size() - 1)];
  l.hash = hash;
  l.prev = nullptr;
  l.next = head;
  if (head) (head->*link_).prev = t;
  head = t;
  l.linked = true;
  ++count_;
}

void TweenIndex::Remove(Tween* t) {
  IndexLink& l = t->*link_;
  if (!l.linked) return;
  if (l.prev)
    (l.prev->*link_).next = l.next;
  else
    buckets_[l.hash & (buckets_.size() - 1)] = l.next;
  if (l.next) (l.next->*link_).prev = l.prev;
  l = IndexLink{};
  --count_;
}

void TweenIndex::Grow() {
  std::vector<Tween*> old = std::move(buckets_);
  buckets_.assign(old.empty() ? 64 : old.size() * 2, nullptr);
  for (Tween* head : old)
    for (Tween* t = head; t;) {
      IndexLink& l = t->*link_;
      Tween* next = l.next;
      Tween*& bucket = buckets_[l.hash & (buckets_.size() - 1)];
      l.prev = nullptr;
      l.next = bucket;
      if (bucket) (bucket->*link_).prev = t;
      bucket = t;
      t = next;
    }
}

namespace {
void Hook(Pool& r) {
  if (r.hooked) return;
  r.hooked = true;
  auto update = [] { Update(rt::Time::deltaTime(), rt::Time::unscaledDeltaTime()); };
  rt::FrameHooks::Add(rt::FramePhase::Tweens, update, rt::FrameOrder::Tweens);
}
}  // namespace

void Pool::Enlist(Tween* t) {
  t->pooled_ = false;
  t->slot_ = static_cast<int>(run.size());
  run.push_back(t);
  hot.emplace_back();
  // Every slot can be dropped before the next recycling: the list of dropped slots keeps room for all,
  // taken when the run list grows rather than in the frame that drops the most.
  if (dropped.capacity() < run.capacity()) dropped.reserve(run.capacity());
}

Tweener* Pool::NewTweener() {
  Hook(*this);
  if (freeTweeners.empty()) RecycleIfHalfDropped();
  Tweener* t;
  if (!freeTweeners.empty()) {
    t = freeTweeners.back();
    freeTweeners.pop_back();
  } else {
    t = Made(std::make_unique<Tweener>());
  }
  Enlist(t);
  return t;
}

Tweener* Pool::Made(std::unique_ptr<Tweener> t) {
  const size_t n = tweeners.size();
  if (n / kSetterChunk >= setters.size()) setters.push_back(std::make_unique<std::function<void(float)>[]>(kSetterChunk));
  t->floatSet = &setters[n / kSetterChunk][n % kSetterChunk];
  tweeners.push_back(std::move(t));
  return tweeners.back().get();
}

Sequence* Pool::NewSequence() {
  Hook(*this);
  if (freeSequences.empty()) RecycleIfHalfDropped();
  Sequence* s;
  if (!freeSequences.empty()) {
    s = freeSequences.back();
    freeSequences.pop_back();
  } else {
    sequences.push_back(Pool::MakeSequence());
    s = sequences.back().get();
  }
  Enlist(s);
  s->ease_ = Ease::Linear;  // a sequence's own time runs straight unless told otherwise
  return s;
}

void Pool::Release(Tween* t) {
  if (t->isSequence_) {
    auto* s = static_cast<Sequence*>(t);
    for (auto& item : s->items_)
      if (item.tween) Release(item.tween);
    s->items_.clear();  // keeps its capacity for the next sequence
    s->lastPlaced_ = 0;
    s->cursor_ = 0;
    s->entered_ = false;
    t->ResetBase();
    t->pooled_ = true;
    freeSequences.push_back(s);
  } else {
    auto* tw = static_cast<Tweener*>(t);
    tw->Clear();
    t->ResetBase();
    t->pooled_ = true;
    freeTweeners.push_back(tw);
  }
}

void Pool::RecycleIfHalfDropped() {
  // Only once half the run list is dropped (the frame's end recycles the rest): until then new
  // tweens come from the pool or are made, so the pool holds at most twice the live tweens, and it
  // hands out its objects in the order they were released, which keeps them in memory order.
  if (dropped.size() * 2 >= run.size() && !dropped.empty()) Recycle();
}

void Pool::Recycle(bool closeHoles) {
  if (depth > 0) return;
  if (dropped.size() * 8 >= run.size()) {
    // Many: in slot order, so the pool hands its objects out again in memory order.
    for (size_t i = 0; i < run.size(); ++i)
      if (hot[i].mode == Hot::Hole && run[i]) RecycleSlot(i);
  } else {
    for (int slot : dropped)
      if (run[slot]) RecycleSlot(slot);
  }
  dropped.clear();
  if (holes > 0 && (closeHoles || holes * 4 >= run.size())) CloseHoles();
}

void Pool::RecycleSlot(size_t slot) {
  Tween* t = run[slot];
  run[slot] = nullptr;
  ++holes;
  t->slot_ = -1;
  if (t->parent_ || t->pooled_) return;  // placed in a sequence (it steps it), or released with one
  Release(t);
}

void Pool::CloseHoles() {
  // Only with nothing dropped pending, since `dropped` holds slots.
  size_t keep = 0;
  for (size_t i = 0; i < run.size(); ++i) {
    if (!run[i]) continue;
    if (keep != i) {
      run[keep] = run[i];
      hot[keep] = hot[i];
      run[keep]->slot_ = static_cast<int>(keep);
    }
    ++keep;
  }
  run.resize(keep);
  hot.resize(keep);
  holes = 0;
}

std::vector<Tween*>& Pool::Match(const TweenId& x) {
  if (matchDepth >= static_cast<int>(matched.size())) matched.push_back(std::make_unique<std::vector<Tween*>>());
  std::vector<Tween*>& out = *matched[matchDepth++];
  out.clear();
  if (x.kind() == TweenId::Kind::None) return out;
  auto live = [](const Tween* t) { return !t->killed_ && !t->parent_ && t->slot_ >= 0; };
  byId.ForChain(HashId(x), [&](Tween* t) {
    if (live(t) && t->id_ == x) out.push_back(t);
  });
  if (x.kind() == TweenId::Kind::Object)
    byTarget.ForChain(HashTarget(x.number()), [&](Tween* t) {
      if (live(t) && t->targetInstanceId_ == x.number() && t->target()) out.push_back(t);
    });
  std::sort(out.begin(), out.end(), [](const Tween* a, const Tween* b) { return a->slot_ < b->slot_; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// ---- The frame's pass ------------------------------------------------------------------------------

void Pool::Issue(Tween& t) {
  // Plain play only: everything else is the tween's own step.
  if (t.isSequence_ || t.killed_ || !t.playing_ || t.complete_ || t.parent_ || t.dud_ || !t.setupDone_ ||
      !t.startFired_ || t.playPending_ || t.pendingComplete_ || t.busy_ || !t.applied_ || t.delayElapsed_ < t.delay_ ||
      t.duration_ < kMinDuration || t.onUpdate_ || !IsBuiltIn(t.ease_) || t.TargetLost())
    return;
  auto& tw = static_cast<Tweener&>(t);
  Hot& h = hot[t.slot_];
  h.position = t.position_;
  h.duration = t.duration_;
  h.loop = t.completedLoops_;
  h.loops = t.loops_;
  h.ease = t.ease_;
  h.param = t.easeParam_;
  // As EaseAt has it: periods are given in seconds; the ease takes them as a fraction of the loop.
  h.period = t.easePeriod_ > 0.f ? static_cast<float>(t.easePeriod_ / t.duration_) : 0.f;
  h.flags = (t.independent_ ? Hot::Unscaled : 0) | (t.snapping_ ? Hot::Snap : 0) |
            (t.loopType_ == LoopType::Yoyo ? Hot::Yoyo : 0);
  if (t.loopType_ == LoopType::Incremental && tw.kind != Kind::Path && tw.kind != Kind::Shake &&
      tw.kind != Kind::Quaternion)
    h.flags |= Hot::Incremental;
  h.mode = Hot::Write;
  Object* target = t.hasTarget_ ? t.target_.get() : nullptr;
  Object* written = t.hasWritten_ ? t.written_.get() : nullptr;
  if ((tw.kind == Kind::FloatRef || tw.kind == Kind::Float) && !t.onStepComplete_ &&
      (!target || !written || target == written)) {
    // The record holds single-precision ends; taken only where they give the tween's own numbers.
    const float s = static_cast<float>(tw.start.x), e = static_cast<float>(tw.start.x + tw.change.x);
    if (static_cast<double>(s) == tw.start.x && static_cast<double>(e) - s == tw.change.x) {
      if (tw.kind == Kind::FloatRef) {
        h.mode = Hot::Value;
        h.value = tw.ref;
      } else {
        h.mode = Hot::Setter;
        h.setter = tw.floatSet;
      }
      h.start = s;
      h.end = e;
      h.life = target ? target->life().get() : written ? written->life().get() : nullptr;
    }
  }
  t.ticketed_ = true;
}

namespace {
// The eased progress of loop `loop` at `local` seconds into it, as ApplyLoop has it.
inline double Progress(const Hot& h, int loop, double local) {
  double frac = local / h.duration;
  if ((h.flags & Hot::Yoyo) && (loop & 1)) frac = 1.0 - frac;
  double k = Evaluate(h.ease, static_cast<float>(frac), h.param, h.period);
  if (h.flags & Hot::Incremental) k += loop;
  return k;
}
// The float shown at `local` seconds into loop `loop`.
inline double Show(const Hot& h, int loop, double local) {
  const double s = h.start;
  double v = s + (static_cast<double>(h.end) - s) * Progress(h, loop, local);
  if (h.flags & Hot::Snap) v = std::round(v);
  return v;
}
}  // namespace

inline bool Pool::Advance(Hot& h, double scaled, double unscaled, double& value) {
  const double pos = h.position + ((h.flags & Hot::Unscaled) ? unscaled : scaled);
  const double d = h.duration;
  int loop = h.loop;
  double local = pos - loop * d;
  if (!(pos + 2 * kSnap < loop * d + d)) {
    // A loop end: what MoveTo does, in the same arithmetic. The ends of the loops passed are shown
    // and overwritten with no callback between, so only the last write is seen. The end itself is
    // the tween's own step, with its callbacks.
    const bool endless = h.loops < 0;
    if (!endless && pos > d * h.loops - kSnap) return false;
    loop = static_cast<int>(std::floor((pos + kSnap) / d));
    if (!endless && loop >= h.loops) loop = h.loops - 1;
    if (loop < h.loop) return false;
    local = pos - loop * d;
    if (local > d) local = d;
  }
  if (local < 0) local = 0;
  value = Show(h, loop, local);
  h.position = pos;
  h.loop = loop;
  return true;
}

inline bool Pool::StepValue(Hot& h, double scaled, double unscaled) {
  if (h.life && !h.life->object) return false;
  double v;
  if (!Advance(h, scaled, unscaled, v)) return false;
  *h.value = static_cast<float>(v);
  return true;
}

inline bool Pool::StepSetter(size_t slot, double scaled, double unscaled) {
  Hot& h = hot[slot];
  if (h.life && !h.life->object) return false;
  const double pos = h.position + ((h.flags & Hot::Unscaled) ? unscaled : scaled);
  const double d = h.duration;
  const int loop = h.loop;
  Tween* t = run[slot];
  // The setter may run any code, this tween's own control and new tweens included (which may move the
  // records): after each call the record is looked up again, and a tween the call changed finishes
  // its step as MoveTo would.
  auto call = [&](double v) {
    Tween* outer = inSetter;
    inSetter = t;
    (*hot[slot].setter)(static_cast<float>(v));
    inSetter = outer;
    return hot[slot].mode == Hot::Setter;
  };
  auto finish = [&] {
    if (t->killed_) return;
    if (t->pendingComplete_) {
      const bool withCallbacks = t->pendingComplete_ == 1;
      t->pendingComplete_ = 0;
      t->Complete(withCallbacks);
    }
  };
  if (!(pos + 2 * kSnap < loop * d + d)) {
    // A loop end, as MoveTo has it: the end of the loop passed is shown, then the next loop's start.
    // The end of the tween, and more than one loop in one frame, are the tween's own step.
    if (h.loops >= 0 && pos > d * h.loops - kSnap) return false;
    const int next = static_cast<int>(std::floor((pos + kSnap) / d));
    if (next != loop + 1 || (h.loops >= 0 && next >= h.loops)) return false;
    if (!call(Show(h, loop, d))) {
      if (t->killed_) return true;
      ++t->completedLoops_;
      t->MoveTo(pos, true);
      finish();
      return true;
    }
    hot[slot].loop = next;
    const double local = std::min(d, std::max(0.0, pos - next * d));
    if (!call(Show(hot[slot], next, local))) {
      if (!t->killed_) t->position_ = pos;
      finish();
      return true;
    }
    hot[slot].position = pos;
    return true;
  }
  if (!call(Show(h, loop, std::max(0.0, pos - loop * d)))) {
    if (!t->killed_) t->position_ = pos;
    finish();
    return true;
  }
  hot[slot].position = pos;
  return true;
}

bool Pool::StepWrite(size_t slot, double scaled, double unscaled) {
  Tween* t = run[slot];
  if (t->TargetLost()) return false;
  Hot& h = hot[slot];
  const double pos = h.position + ((h.flags & Hot::Unscaled) ? unscaled : scaled);
  const double base = h.loop * h.duration;
  // A loop end or the end within reach: the tween's own step decides, with its callbacks.
  if (!(pos + 2 * kSnap < base + h.duration)) return false;
  const double local = std::max(0.0, pos - base);
  const double k = Progress(h, h.loop, local);
  // The setter of a value tween may run any code, this tween's own control and new tweens included,
  // so the record is looked up again afterwards and the step ends as MoveTo and Step end it.
  t->busy_ = true;
  static_cast<Tweener*>(t)->Write(k);
  t->busy_ = false;
  if (t->killed_) return true;
  if (t->ticketed_) hot[slot].position = pos; else t->position_ = pos;
  if (t->pendingComplete_) {
    const bool withCallbacks = t->pendingComplete_ == 1;
    t->pendingComplete_ = 0;
    t->Complete(withCallbacks);
  }
  return true;
}

void Pool::StepAll(float deltaTime, float unscaledDeltaTime) {
  {
    Busy busy;
    auto sane = [](float dt) { return dt >= 0.f && std::isfinite(dt) ? static_cast<double>(dt) : 0.0; };
    const double scaled = sane(deltaTime), unscaled = sane(unscaledDeltaTime);
    // Creation order; tweens made during the pass start with the next frame.
    const size_t n = run.size();
    for (size_t i = 0; i < n; ++i) {
      switch (hot[i].mode) {
        case Hot::Hole: continue;  // killed or placed in a sequence: nothing to step
        case Hot::Value:
          if (StepValue(hot[i], scaled, unscaled)) continue;
          break;
        case Hot::Setter:
          if (StepSetter(i, scaled, unscaled)) continue;
          break;
        case Hot::Write:
          if (StepWrite(i, scaled, unscaled)) continue;
          break;
        case Hot::Slow: break;
      }
      Tween* t = run[i];
      t->DropTicket();
      if (t->killed_ || t->parent_) continue;
      t->Step(t->independent_ ? unscaledDeltaTime : deltaTime);
      if (t->slot_ == static_cast<int>(i)) Issue(*t);
    }
  }
  Recycle();
}

void Pool::Reserve(int wantTweeners, int wantSequences) {
  wantTweeners = std::max(0, wantTweeners);
  wantSequences = std::max(0, wantSequences);
  tweeners.reserve(wantTweeners);
  freeTweeners.reserve(wantTweeners);
  while (static_cast<int>(tweeners.size()) < wantTweeners) {
    Tweener* t = Made(std::make_unique<Tweener>());
    t->pooled_ = true;
    freeTweeners.push_back(t);
  }
  sequences.reserve(wantSequences);
  freeSequences.reserve(wantSequences);
  while (static_cast<int>(sequences.size()) < wantSequences) {
    sequences.push_back(MakeSequence());
    sequences.back()->pooled_ = true;
    freeSequences.push_back(sequences.back().get());
  }
  const size_t slots = static_cast<size_t>(wantTweeners) + wantSequences;
  run.reserve(slots);
  hot.reserve(slots);
  dropped.reserve(slots);
}

std::uint32_t Pool::NextSeed() {
  rng = rng * 1664525u + 1013904223u;
  return rng ^ (rng >> 16);
}

}  // namespace detail

}  // namespace rt::tw
