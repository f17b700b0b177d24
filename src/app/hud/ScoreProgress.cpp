/*
 * Shows the score as a counting number, a bar and three stars, driven by relay events while the
 * component is enabled. OnGameReady clears the display and places the stars from the level's star
 * scores; OnChangeScore then runs the number up and sets the bar, and OnAchieveStar lights the
 * stars. Bar and stars share one scale, whose full length stands for 1.2 times the three-star
 * score.
 */
#include "app/hud/ScoreProgress.h"

#include <algorithm>
#include <cmath>

#include "app/hud/HudLog.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/sound/QVSound.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

namespace {
constexpr float kCountSeconds = 0.3f;
const rt::tw::NumberFormat kScoreFormat{0, true};
constexpr std::int64_t kWidestScore = 9'999'999'999;
}  // namespace

void ScoreProgress::OnEnable() {
  QKVRelay::OnGameReady.Add([this] { OnGameReady(); }, this);
  QKVRelay::OnGameStart.Add([this] { OnGameStart(); }, this);
  QKVRelay::OnChangeScore.Add([this](std::int64_t score) { OnChangeScore(score); }, this);
  QKVRelay::OnAchieveStar.Add([this](int stars) { OnAchieveStar(stars); }, this);
}

void ScoreProgress::OnDisable() {
  QKVRelay::OnGameReady.RemoveOwner(this);
  QKVRelay::OnGameStart.RemoveOwner(this);
  QKVRelay::OnChangeScore.RemoveOwner(this);
  QKVRelay::OnAchieveStar.RemoveOwner(this);
}

std::int64_t ScoreProgress::ThreeStarScore() const {
  const GameManager* gm = QKVUtils::GM;
  if (!gm) return 0;
  // The controller's checked star scores (a level that gives fewer than three is repaired there).
  return gm->StarScores()[2];
}

// With a three-star score of 60000 the bar is full at 72000, so 30000 fills 41.7% of kBarWidth.
// Scores beyond 72000 are clamped to the full width.
float ScoreProgress::BarWidthFor(std::int64_t score) const {
  const std::int64_t s2 = ThreeStarScore();
  if (s2 <= 0) return score > 0 ? kBarWidth : 0.f;  // every score reaches three stars
  const double w = static_cast<double>(score) / (static_cast<double>(s2) * 1.2) * kBarWidth;
  return static_cast<float>(std::clamp(w, 0.0, static_cast<double>(kBarWidth)));
}

void ScoreProgress::ShowScore(std::int64_t value) {
  shown_ = value;
  if (!scoreText) return;
  rt::tw::FormatNumber(static_cast<double>(value), kScoreFormat, text_);
  scoreText->SetText(text_);
}

void ScoreProgress::OnGameReady() {
  achievedScores = {false, false, false};
  // The old count-up must stop first, or its next update would write over the 0 shown below.
  if (rt::tw::Tween* t = count_.get()) t->Kill();
  from_ = target_ = 0;
  // Built once at a score wider than any board gives first, so a count-up that gains a digit fits the
  // mesh already held.
  ShowScore(kWidestScore);
  if (scoreText) scoreText->Commit();
  ShowScore(0);
  if (scoreText) scoreText->Commit();
  const GameManager* gm = QKVUtils::GM;
  const bool bonus = gm && gm->ExtraScore;
  if (progressFg) {
    progressFg->SetSprite(bonus ? "progress_bar_bonus" : "progress_bar_o");
    progressFg->SetDimensions({0.f, 0.f});
  }
  if (extraArrow) extraArrow->gameObject()->SetActive(bonus);
  const std::int64_t s2 = ThreeStarScore();
  if (gm && s2 <= 0)
    HudLog::WarnOnce("ScoreProgress.OnGameReady : the level's three-star score is " + std::to_string(s2) +
                     "; the stars stand at the bar's end.");
  for (int i = 0; i < 3; ++i) {
    if (!stars[i]) continue;
    // The place for the three-star score, 1 / 1.2 of the track; the first two stars also stand
    // here when that score is not positive.
    float x = kTrackLength / 1.2f;
    // s2 above 0 also means gm is set, because ThreeStarScore gives 0 without it. A star score of
    // 15000 against 60000 stands at 15000 / 72000, or 20.8% of the track.
    if (i < 2 && s2 > 0) {
      const double s = static_cast<double>(gm->StarScores()[i]);
      x = static_cast<float>(std::clamp(s / (static_cast<double>(s2) * 1.2) * kTrackLength, 0.0, double(kTrackLength)));
    }
    if (i == 2) x = 2.3333333f;
    stars[i]->transform()->SetLocalPosition({x, 0.f, -1.f});
    stars[i]->SetSprite("obj_star_progress_off");
  }
}

void ScoreProgress::OnGameStart() {
  ShowScore(0);
  if (scoreText) scoreText->Commit();
}

void ScoreProgress::OnChangeScore(std::int64_t score) {
  if (score < 0 || score < target_) {
    HudLog::WarnOnce(score < 0 ? "ScoreProgress.OnChangeScore : a score below 0 was given; the display shows 0."
                               : "ScoreProgress.OnChangeScore : the score went down; the display keeps the highest.");
    // With target_ at 500, a score of 300 becomes 500 and the count-up runs to 500 again.
    score = std::max<std::int64_t>(target_, 0);
  }
  // A count-up from the number shown now to the new score.
  if (rt::tw::Tween* t = count_.get()) t->Kill();
  // Starting from shown_ keeps an interrupted count-up continuous: 120 on display and a new score
  // of 300 give 210 halfway.
  from_ = shown_;
  target_ = score;
  progress_ = 0.f;
  count_ = rt::tw::ToFloat(&progress_, 1.f, kCountSeconds, this)
               ->SetEase(rt::tw::Ease::Linear)
               ->OnUpdate([this] {
                 ShowScore(from_ + static_cast<std::int64_t>(static_cast<double>(target_ - from_) * progress_));
               })
               ->OnComplete([this] { ShowScore(target_); });
  if (scoreText) AnimateGain(scoreText->gameObject());
  // The bar takes its final width at once, while the number needs 0.3 seconds.
  if (progressFg) progressFg->SetDimensions({BarWidthFor(score), kBarHeight});
}

// achieveIndex is a count: 2 lights stars 0 and 1. achievedScores lets each star's effect and
// sound run once per board, so a repeated event only sets the sprites again.
void ScoreProgress::OnAchieveStar(int achieveIndex) {
  for (int i = 0; i < 3; ++i) {
    const bool lit = i < achieveIndex;
    if (stars[i]) stars[i]->SetSprite(lit ? "obj_star_progress_on" : "obj_star_progress_off");
    if (!lit || achievedScores[i]) continue;
    if (stars[i])
      if (auto* ps = stars[i]->GetComponentInChildren<rt::ParticleSystem>(true)) ps->Play();
    achievedScores[i] = true;
    if (QVSoundHelper::EnableSFX()) QVSound::Instance()->Play("star_progress", 0.3f, false, 1.f);
  }
}

rt::tw::Tween* ScoreProgress::AnimateGain(rt::GameObject* go) {
  if (!go) return nullptr;
  const int id = go->GetInstanceID();
  // Finishes a bump still running, so the new one does not start from an enlarged scale; the two
  // yoyo loops go to 1.2 and back in 0.28 seconds.
  rt::tw::Complete(id);
  return rt::tw::DOScale(go->transform(), 1.2f, 0.14f)
      ->SetEase(rt::tw::Ease::InOutQuad)
      ->SetLoops(2, rt::tw::LoopType::Yoyo)
      ->SetId(id);
}
