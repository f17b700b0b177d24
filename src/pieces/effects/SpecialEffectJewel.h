#pragma once
// The pooled beam effect of the line powers: the line-breaker tokens take one for every firing and the
// line, X and bomb specials take one in their powers. Taken from the pool as "SpecialEffectJewel"
// without a parent; every show places it at the given x and y with z = -50 and the effect returns
// itself to the pool after a fixed time. The caller keeps no reference.
//
// Beams: 0 and 1 horizontal, 2 and 3 vertical, 4 and 5 diagonal-left (up-left, down-right), 6 and 7
// diagonal-right (up-right, down-left). Each beam shoots from the centre to (0, 20, 0) in its parent's
// space; the template turns each beam's parent along its direction.
#include <array>

#include "framework/pool/QVRecycler.h"
#include "runtime/Math.h"

namespace rt {
class ParticleSystem;
}

class SpecialEffectJewel : public QVRecycler {
  RT_COMPONENT(SpecialEffectJewel, QVRecycler, "Puzzle.SpecialEffectJewel")

 public:
  static constexpr int kBeams = 8;
  static constexpr float kBeamSeconds = 0.4f;
  static constexpr float kBeamReach = 20.f;
  static constexpr float kLineSeconds = 1.5f;
  static constexpr float kSquareSeconds = 2.f;
  static constexpr float kBlockSeconds = 2.5f;

  rt::GameObject* lineRoot = nullptr;
  std::array<rt::GameObject*, kBeams> lines{};
  rt::ParticleSystem* circle = nullptr;

  // The colour index is accepted and changes nothing that is shown.
  void ShowEffectHorizontal(const rt::Vector3& position, int colorIndex);
  void ShowEffectVertical(const rt::Vector3& position, int colorIndex);
  void ShowEffectDiagonalLeft(const rt::Vector3& position, int colorIndex);
  void ShowEffectDiagonalRight(const rt::Vector3& position, int colorIndex);
  void ShowEffectCross(const rt::Vector3& position, int colorIndex);
  void ShowEffectX(const rt::Vector3& position, int colorIndex);
  void ShowEffectAll(const rt::Vector3& position, int colorIndex);
  // Every beam shown at once, still.
  void ShowEffectCrossed(const rt::Vector3& position);
  // Shows nothing of its own; the effect only occupies the pool for 2 s.
  void ShowEffectSquare(const rt::Vector3& position);
  void ShowEffectBlock(const rt::Vector3& position, float startDelay, float destroyDelay);

  void Recycle();
  // Taken from the pool: the beams and their root hidden, beams home, no recycle left from an earlier use.
  void Reset() override;

  // The beam's own tween id (its shot).
  static long long BeamTweenId(const rt::GameObject* beam);

 private:
  void Place(const rt::Vector3& position);
  void ShowBeams(const rt::Vector3& position, unsigned mask);
  void AnimateLine(int index);
  void RecycleAfter(float seconds);
  long long RecycleTweenId() const;
};
