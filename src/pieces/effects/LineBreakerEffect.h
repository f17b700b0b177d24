#pragma once
// The view component of a line-breaker token (the pooled "LineBreaker" object): lights the glows that
// draw the token's kind and animates them while the token rests, is previewed at the end of a link,
// waits to fire or is taken away. The token drives it and never reads anything back.
//
// Glows: 0 and 1 vertical, 2 and 3 horizontal, 4 and 5 diagonal-left, 6 and 7 diagonal-right, 8 the
// all-directions glow. Each glow rests at its parent's origin; the template turns each glow's parent
// along its direction, so a bob along the local y moves the glow outwards.
//
// Tween ids: the view's own animations (spin, wobble, waiting turn) ViewTweenId(this, 0), the waiting
// turn's single turns ViewTweenId(this, 1), the pop and the shrink ViewTweenId(this, 2); a glow's bob
// ViewTweenId(glow, 0), its pulse ViewTweenId(glow, 1). Remove stops every one of them, and a view
// taken from the pool again starts clean, so nothing of an earlier token keeps turning a reused view.
#include <array>

#include "framework/pool/QVRecycler.h"
#include "pieces/specials/LineBreaker.h"

class LineBreakerEffect : public QVRecycler {
  RT_COMPONENT(LineBreakerEffect, QVRecycler, "Puzzle.LineBreakerEffect")

 public:
  static constexpr int kGlows = 9;
  // Seconds of each half of a glow's bob.
  static constexpr float MOVESEC = 0.45f;
  // The preview's halves: the single-precision product 0.45 x 1.5.
  static constexpr float kGuideSeconds = MOVESEC * 1.5f;
  static constexpr float kPopScale = 2.5f;
  static constexpr float kPopSeconds = 0.4f;
  static constexpr float kSpinSeconds = 8.f;
  static constexpr float kTurnSeconds = 2.f;
  static constexpr float kShakeDegrees = 10.f;
  static constexpr float kShakeSeconds = 0.1f;
  static constexpr float kScaleOutSeconds = 0.4f;

  std::array<rt::GameObject*, kGlows> glow{};
  LineBreaker::TYPE type = LineBreaker::TYPE::None;

  // The resting look of a token; with the creation effect the view pops from 2.5 times its size first.
  void Init(LineBreaker::TYPE type, bool isCreateEffect);
  // The preview at the end of a link: pulsing, slower bobbing glows.
  void FadeIn(LineBreaker::TYPE type);
  // Waiting to fire: every kind but All wobbles; All turns (one turn of 2 s after every `delay`).
  void AnimateShake();
  void AnimateRotate2x(float delay);
  // Shrinks to nothing in 0.4 s.
  void ScaleOut();
  // Stops every animation: unrotated, every glow hidden at its origin.
  void Remove();

  void ActiveGlow();
  void MoveGlow(bool isGuide);
  void FadeInOutGlow();

  // The glows a kind lights, as a bit mask over glow indices.
  static unsigned GlowMask(LineBreaker::TYPE type);
  // How far a kind's glows bob (0 for All and None).
  static float BobOffset(LineBreaker::TYPE type);

  void Release() override;
  void Reset() override;

 private:
  void StopOwnTweens();

  // The ids this view has started tweens under since it last stopped them, so that Remove (run several
  // times for every token taken away) asks only after those: bit `offset` of the view's own ids, bit
  // `i` for glow i's bob and bit 16 + i for its pulse. Nothing else tweens under these ids.
  unsigned ownTweens_ = 0;
  unsigned glowTweens_ = 0;
  static constexpr int kPulseBit = 16;
  // Set by Remove and cleared by everything that animates or lights the view: a view given back runs
  // Remove from its token and again from the pool's release, and the second has nothing left to do.
  bool removed_ = false;
};
