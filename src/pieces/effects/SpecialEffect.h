#pragma once
// The frost-styled variant of the beam effect: a frost block over one cell, frost lines and a frost
// square. Pooled as "SpecialEffect" without a parent; every show places it at the given x and y with
// z = -50 and it returns itself to the pool after a fixed time. No power of the game takes it from
// the pool; it is kept complete for the specials that may use it.
#include <array>

#include "framework/pool/QVRecycler.h"
#include "runtime/Math.h"

namespace rt {
class SpriteRenderer;
}

class SpecialEffect : public QVRecycler {
  RT_COMPONENT(SpecialEffect, QVRecycler, "Puzzle.SpecialEffect")

 public:
  static constexpr float kFrostFadeSeconds = 0.3f;

  rt::GameObject* frostBlock = nullptr;
  rt::GameObject* frostLine = nullptr;
  rt::GameObject* frostSquare = nullptr;
  // 0 and 1 horizontal, 2 and 3 vertical.
  std::array<rt::GameObject*, 4> frostLines{};

  // The block runs its FrostBlock effect (fades in over 0.3 s after startDelay, stays destroyDelay
  // seconds, then hides and bursts its particles); the effect returns after startDelay + 2.5 s.
  void ShowEffectBlock(const rt::Vector3& position, float startDelay, float destroyDelay);
  void ShowEffectHorizontal(const rt::Vector3& position);
  void ShowEffectVertical(const rt::Vector3& position);
  void ShowEffectCrossed(const rt::Vector3& position);
  void ShowEffectSquare(const rt::Vector3& position);
  void Recycle();

  void Release() override;
  void Reset() override;

 private:
  void Place(const rt::Vector3& position);
  void HideAll();
  void ShowLines(const rt::Vector3& position, unsigned mask);
  void RecycleAfter(float seconds);
  long long TweenId(int offset) const;
};
