#pragma once
// The score display of the play overlay: the running score as a number, a bar that fills with it (full at
// 1.2 times the three-star score) and three stars set along the bar at the level's star scores, each lit
// once per board with its effect and sound. Driven only by the level controller's relay events.
#include <array>
#include <cstdint>
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/tween/Tween.h"

namespace rt {
class GameObject;
namespace tk {
class Sprite;
class TextMesh;
class TiledSprite;
}  // namespace tk
}  // namespace rt

class ScoreProgress : public rt::Behaviour {
  RT_COMPONENT(ScoreProgress, rt::Behaviour, "ScoreProgress")

 public:
  // The stars' x positions run over this many local units; the bar is this many toolkit pixels when full.
  static constexpr float kTrackLength = 2.8f;
  static constexpr float kBarWidth = 117.f;
  static constexpr float kBarHeight = 18.f;

  ScoreProgress() = default;

  rt::tk::TextMesh* scoreText = nullptr;
  rt::tk::TiledSprite* progressFg = nullptr;
  rt::tk::Sprite* extraArrow = nullptr;
  std::array<rt::tk::Sprite*, 3> stars{};
  std::array<bool, 3> achievedScores{};

  void OnEnable() override;
  void OnDisable() override;

  void OnGameReady();
  void OnGameStart();
  // A score below 0, or below the one shown already on this board, is bad input: logged once; the
  // display keeps the highest score it was given.
  void OnChangeScore(std::int64_t score);
  void OnAchieveStar(int achieveIndex);
  rt::tw::Tween* AnimateGain(rt::GameObject* go);

  // The score the text shows now (during a count-up, the number reached so far).
  std::int64_t ShownScore() const { return shown_; }
  // The bar width for a score on this board's star scores, in toolkit pixels (0 .. kBarWidth).
  float BarWidthFor(std::int64_t score) const;

 private:
  // The three-star score the bar is scaled by; 0 or less when the level gives none usable.
  std::int64_t ThreeStarScore() const;
  void ShowScore(std::int64_t value);

  std::int64_t shown_ = 0;
  std::int64_t from_ = 0;
  std::int64_t target_ = 0;
  float progress_ = 0.f;
  std::string text_;
  rt::tw::TweenRef count_;
};
