#include "runtime/tween/detail/Pool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/FrameHooks.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"

namespace rt::tw {

namespace detail {

void Warn(const char* what) { rt::Log::Warning(std::string("Tween: ") + what); }

Pool& Pool::Get() {
  static Pool r;
  return r;
}

void Pool::Reset(Tween* t) { t->ResetBase(); }
void Pool::Silence(Tween* t) { t->KillInternal(true); }

namespace {
void Hook(Pool& r) {
  if (r.hooked) return;
  r.hooked = true;
  rt::FrameHooks::Add(rt::FramePhase::Tweens, [] { Update(rt::Time::deltaTime(), rt::Time::unscaledDeltaTime()); });
}
}  // namespace

Tweener* Pool::NewTweener() {
  Hook(*this);
  if (freeTweeners.empty() && dropped > 0) Compact(false);
  Tweener* t;
  if (!freeTweeners.empty()) {
    t = freeTweeners.back();
    freeTweeners.pop_back();
  } else {
    tweeners.push_back(std::make_unique<Tweener>());
    t = tweeners.back().get();
  }
  t->pooled_ = false;
  run.push_back(t);
  return t;
}

Sequence* Pool::NewSequence() {
  Hook(*this);
  if (freeSequences.empty() && dropped > 0) Compact(false);
  Sequence* s;
  if (!freeSequences.empty()) {
    s = freeSequences.back();
    freeSequences.pop_back();
  } else {
    sequences.push_back(Pool::MakeSequence());
    s = sequences.back().get();
  }
  s->pooled_ = false;
  s->ease_ = Ease::Linear;  // a sequence's own time runs straight unless told otherwise
  run.push_back(s);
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

void Pool::Compact(bool force) {
  if (depth > 0 || dropped == 0) return;
  // Amortised: only once half the list is gone (or at the end of the frame's pass), so the pool
  // holds at most twice the live tweens; until then new tweens come from the pool or are made.
  if (!force && static_cast<size_t>(dropped) * 2 < run.size()) return;
  size_t keep = 0;
  for (size_t i = 0; i < run.size(); ++i) {
    Tween* t = run[i];
    if (t->parent_ || t->pooled_) continue;  // adopted by a sequence, or released with one
    if (t->killed_) {
      Release(t);
      continue;
    }
    run[keep++] = t;
  }
  run.resize(keep);
  dropped = 0;
}

void Pool::StepAll(float deltaTime, float unscaledDeltaTime) {
  {
    Busy busy;
    // Creation order; tweens made during the pass start with the next frame.
    const size_t n = run.size();
    for (size_t i = 0; i < n; ++i) {
      Tween* t = run[i];
      if (t->killed_ || t->parent_) continue;
      t->Step(t->independent_ ? unscaledDeltaTime : deltaTime);
    }
  }
  Compact(true);
}

void Pool::Reserve(int wantTweeners, int wantSequences) {
  wantTweeners = std::max(0, wantTweeners);
  wantSequences = std::max(0, wantSequences);
  tweeners.reserve(wantTweeners);
  freeTweeners.reserve(wantTweeners);
  while (static_cast<int>(tweeners.size()) < wantTweeners) {
    tweeners.push_back(std::make_unique<Tweener>());
    tweeners.back()->pooled_ = true;
    freeTweeners.push_back(tweeners.back().get());
  }
  sequences.reserve(wantSequences);
  freeSequences.reserve(wantSequences);
  while (static_cast<int>(sequences.size()) < wantSequences) {
    sequences.push_back(MakeSequence());
    sequences.back()->pooled_ = true;
    freeSequences.push_back(sequences.back().get());
  }
  run.reserve(static_cast<size_t>(wantTweeners) + wantSequences);
}

std::uint32_t Pool::NextSeed() {
  rng = rng * 1664525u + 1013904223u;
  return rng ^ (rng >> 16);
}

}  // namespace detail

}  // namespace rt::tw
