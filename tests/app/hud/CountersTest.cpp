// The moves/time counter with its warning, the score bar with its stars, and the small widgets.
#include <cmath>

#include "HudFixture.h"
#include "app/hud/ChainPopBuilder.h"
#include "app/hud/DurabilityCount.h"
#include "app/hud/HudKit.h"
#include "app/hud/HudWidgets.h"
#include "app/hud/ScoreProgress.h"
#include "app/hud/TimeOrMove.h"
#include "engine/QKVRelay.h"
#include "framework/sound/QVSoundHelper.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Tweens.h"

namespace hudtest {
namespace {

std::string SpriteOf(const rt::tk::BaseSprite* s) {
  const rt::tk::SpriteDefinition* def = s ? s->CurrentSprite() : nullptr;
  return def ? def->name : "<none>";
}

class CounterTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The counter hangs under the overlay, which the base SetUp has to provide first. It is built
    // before any test starts a level, so it is there to hear the start.
    counter = HudWidgets::BuildTimeOrMove(overlay->transform(), {-5.f, 10.f, 0.f});
  }
  TimeOrMove* counter = nullptr;
};

TEST_F(CounterTest, MovesWarnFromFiveDownWithOneAlertAndStopWhenRaisedOrGone) {
  ReadyAndStart(*level);
  EXPECT_EQ(TextOf(counter->title), "Moves");
  EXPECT_EQ(TextOf(counter->textMesh), "20");
  // Six is the last count without a warning and five the first with one, so this pair pins the
  // limit from both sides.
  QKVRelay::FireOnChangeRemainMove(6);
  EXPECT_FALSE(counter->IsWarning());
  QKVRelay::FireOnChangeRemainMove(5);
  EXPECT_TRUE(counter->IsWarning());
  EXPECT_EQ(Playing("move5_alert"), 1);
  QKVRelay::FireOnChangeRemainMove(4);
  EXPECT_TRUE(counter->IsWarning());
  EXPECT_EQ(Playing("move5_alert"), 1) << "the alert sounds when the warning begins, not on every change";
  QKVRelay::FireOnChangeRemainMove(8);  // a continue
  EXPECT_FALSE(counter->IsWarning());
  // Minus two is below five as well, yet it must not warn: the warning has a lower bound too, and
  // the text stops at 0.
  QKVRelay::FireOnChangeRemainMove(-2);
  EXPECT_EQ(TextOf(counter->textMesh), "0");
  EXPECT_FALSE(counter->IsWarning());
}

TEST_F(CounterTest, TimeWarnsAtTenSecondsAndBelowButNotPastZeroOrBadTimes) {
  level->isMaxMovesGame = false;
  level->isTimerGame = true;
  // The fraction is cut off and not rounded: 60.7 shows as 60.
  level->givenTime = 60.7f;
  ReadyAndStart(*level);
  EXPECT_EQ(TextOf(counter->title), "Time");
  EXPECT_EQ(TextOf(counter->textMesh), "60");
  struct Row {
    float time;
    const char* shown;
    bool warning;
  };
  // The warning looks at the time itself and not at the text: 10.5 and 10 both show "10", but only
  // the second warns. A time below 0 or one that is not a number shows "0" and ends the warning
  // that 3.9 began.
  for (Row r : {Row{10.5f, "10", false}, Row{10.f, "10", true}, Row{3.9f, "3", true}, Row{-0.2f, "0", false},
                Row{std::nanf(""), "0", false}}) {
    QKVRelay::FireOnChangeRemainTime(r.time);
    EXPECT_EQ(TextOf(counter->textMesh), r.shown) << r.time;
    EXPECT_EQ(counter->IsWarning(), r.warning) << r.time;
  }
  EXPECT_EQ(Warned("TimeOrMove"), 1) << "only the time that is not a number is bad input";

  // A time limit that is not a number, or below 0: logged once, shown as 0.
  for (float bad : {std::nanf(""), -5.f}) {
    // OnGameReady is called directly, twice on the same counter, so the single warning expected
    // below covers both bad limits.
    level->givenTime = bad;
    counter->OnGameReady();
    EXPECT_EQ(TextOf(counter->textMesh), "0");
  }
  EXPECT_EQ(Warned("the level's time limit"), 1);
}

TEST_F(CounterTest, ALevelWithoutALimitKeepsThePreviousTexts) {
  ReadyAndStart(*level);
  level->isMaxMovesGame = false;
  counter->OnGameReady();
  EXPECT_EQ(TextOf(counter->textMesh), "20");
  EXPECT_TRUE(log->Contains("Error : Unknown Type Game."));
}

class ScoreBarTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    bar = HudWidgets::BuildScoreProgress(overlay->transform(), {-3.f, 9.f, 0.f}, 2.f);
  }
  ScoreProgress* bar = nullptr;
};

TEST_F(ScoreBarTest, StarsStandAtTheirScoresAndTheBarFillsToOnePointTwoTimesTheThirdStar) {
  ReadyAndStart(*level);
  EXPECT_NEAR(bar->stars[0]->transform()->localPosition().x, 0.778f, 1e-3f);
  EXPECT_NEAR(bar->stars[1]->transform()->localPosition().x, 1.556f, 1e-3f);
  EXPECT_NEAR(bar->stars[2]->transform()->localPosition().x, 2.333f, 1e-3f);
  for (auto* star : bar->stars) EXPECT_EQ(SpriteOf(star), "obj_star_progress_off");
  QKVRelay::FireOnChangeScore(1800);
  EXPECT_NEAR(bar->progressFg->dimensions().x, 58.5f, 1e-3f);
  EXPECT_NEAR(bar->progressFg->dimensions().y, 18.f, 1e-3f);
  Frames(30);
  EXPECT_EQ(TextOf(bar->scoreText), "1,800");
  // 5000 is past the full mark of 3600, so the width stops at 117. The bar takes its new width at
  // once, while the number counts up to the score over the following frames.
  QKVRelay::FireOnChangeScore(5000);
  EXPECT_NEAR(bar->progressFg->dimensions().x, 117.f, 1e-3f);
  Frames(9);  // half-way through the 0.3 s count
  EXPECT_GT(bar->ShownScore(), 1800);
  EXPECT_LT(bar->ShownScore(), 5000);
  Frames(30);
  EXPECT_EQ(bar->ShownScore(), 5000);
}

TEST_F(ScoreBarTest, EachStarLightsWithOneEffectAndSoundPerBoard) {
  ReadyAndStart(*level);
  auto shining = [this](int i) { return bar->stars[i]->GetComponentInChildren<rt::ParticleSystem>(true)->isPlaying(); };
  // The relay counts stars from 1 and the array from 0, so achieving star 1 lights stars[0].
  QKVRelay::FireOnAchieveStar(1);
  EXPECT_EQ(SpriteOf(bar->stars[0]), "obj_star_progress_on");
  EXPECT_TRUE(shining(0));
  EXPECT_EQ(Playing("star_progress"), 1);
  Frames(60);  // the burst and the sound are over
  QKVRelay::FireOnAchieveStar(2);
  // Star 2 is reported twice on purpose. The first burst and sound have ended by now, so the
  // checks below see only what these two calls start: one sound, and nothing new on star 0.
  QKVRelay::FireOnAchieveStar(2);
  EXPECT_FALSE(shining(0)) << "star 0 stays lit without a second effect";
  EXPECT_TRUE(shining(1));
  EXPECT_EQ(SpriteOf(bar->stars[1]), "obj_star_progress_on");
  EXPECT_EQ(SpriteOf(bar->stars[2]), "obj_star_progress_off");
  EXPECT_EQ(Playing("star_progress"), 1);
  // Sound effects off: the star lights and shines in silence.
  Frames(60);
  QVSoundHelper::SetEnableSFX(false);
  QKVRelay::FireOnAchieveStar(3);
  EXPECT_TRUE(shining(2));
  EXPECT_EQ(Playing("star_progress"), 0);
  // A replay clears them all.
  ReadyAndStart(*level);
  // These flags remember which stars have already had their effect. If they stayed set, the stars
  // of the next board would light without one.
  EXPECT_EQ(bar->achievedScores, (std::array<bool, 3>{false, false, false}));
  EXPECT_EQ(SpriteOf(bar->stars[0]), "obj_star_progress_off");
}

TEST_F(ScoreBarTest, ZeroStarScoresAndFallingScoresNeitherBreakTheBarNorTheText) {
  // With a third star at 0 the full mark is 0 too, and dividing by it would give places that are
  // not finite. The first star is expected at 2.333 instead, which is 1 / 1.2 of the 2.8 units,
  // and any score above 0 fills the bar.
  level->scoreToReach = {0, 0, 0};
  ReadyAndStart(*level);
  for (auto* star : bar->stars) EXPECT_TRUE(std::isfinite(star->transform()->localPosition().x));
  EXPECT_NEAR(bar->stars[0]->transform()->localPosition().x, 2.333f, 1e-3f);
  QKVRelay::FireOnChangeScore(0);
  EXPECT_EQ(bar->progressFg->dimensions().x, 0.f);
  QKVRelay::FireOnChangeScore(400);
  EXPECT_EQ(bar->progressFg->dimensions().x, 117.f);
  EXPECT_EQ(Warned("three-star score is 0"), 1);
  // Neither call changes the shown 400. The fall to 100 logs that the score went down; -7 logs
  // only that it is below 0, so each message is counted once.
  QKVRelay::FireOnChangeScore(100);  // going down
  QKVRelay::FireOnChangeScore(-7);
  Frames(30);
  EXPECT_EQ(bar->ShownScore(), 400);
  EXPECT_EQ(Warned("the score went down"), 1);
  EXPECT_EQ(Warned("below 0"), 1);
  // A score beyond 32 bits is shown whole.
  QKVRelay::FireOnChangeScore(5000000000LL);
  Frames(30);
  // Cut to 32 bits, this score would read 705,032,704.
  EXPECT_EQ(TextOf(bar->scoreText), "5,000,000,000");
}

TEST_F(HudTest, TheDurabilityLabelShowsTheHitsLeftNeverBelowZero) {
  rt::GameObject* view = rt::GameObject::Create("PackageView");
  auto* label = HudKit::Text(view->transform(), "Count", "", 0.4f, rt::Color::white());
  // On finds the label that is already under the view, so the label has to be made first. Asking
  // again returns the same component instead of adding a second one.
  DurabilityCount* count = DurabilityCount::On(view);
  ASSERT_EQ(count->durabilityCount, label);
  EXPECT_EQ(DurabilityCount::On(view), count);
  count->SetCount(3);
  EXPECT_EQ(TextOf(label), "3");
  count->SetCount(-1);
  EXPECT_EQ(TextOf(label), "0");
  // Only the text stops at 0; the count keeps the value it was given.
  EXPECT_EQ(count->GetCount(), -1);
  // The second argument delays the text by 0.5 s. The old "0" stays until then, and the 40 frames
  // below last about 0.67 s.
  count->SetCount(2, 0.5f);
  EXPECT_EQ(TextOf(label), "0");
  Frames(40);
  EXPECT_EQ(TextOf(label), "2");
}

TEST_F(HudTest, ChainPopPopsRowByRowFromTheTopDown) {
  rt::GameObject* root = rt::GameObject::Create("Buttons");
  // Kept inactive while it is put together, so that Awake and OnEnable run only once the buttons
  // exist and the delay is set.
  root->SetActive(false);
  rt::GameObject* items[4];
  // Out of order on purpose, with two items sharing the top row: sorted from the top down, items 1
  // and 3 come first, then 2, then 0.
  const float heights[] = {0.f, 3.f, 1.f, 3.f};
  for (int i = 0; i < 4; ++i) {
    items[i] = &HudKit::Child(root->transform(), "Item" + std::to_string(i), {static_cast<float>(i), heights[i], 0.f});
    HudKit::MakeButton(*items[i], {1.f, 1.f}, nullptr, "");
  }
  auto* pop = root->AddComponent<ChainPopBuilder>();
  pop->delaySecOnStart = 0.1f;
  root->SetActive(true);  // Awake: items found and sorted; OnEnable: the pop starts
  ASSERT_EQ(pop->items.size(), 4u);
  EXPECT_EQ(pop->items[0]->position().y, 3.f);
  EXPECT_EQ(pop->items[3]->position().y, 0.f);
  auto scale = [&](int i) { return items[i]->transform()->localScale().x; };
  // The rows start at 0.1, 0.13 and 0.16 s. The clock stands at 0.12 s after the next frame, when
  // only the top row has begun, and at 0.15 s after the one that follows, when the second has
  // begun but not the third.
  Frames(6, 1.0 / 60.0);  // 0.1 s: the two at height 3 start together
  Frame(0.02);
  EXPECT_GT(scale(1), 0.f);
  EXPECT_GT(scale(3), 0.f);
  EXPECT_EQ(scale(2), 0.f) << "the row at height 1 starts 0.03 s later";
  EXPECT_EQ(scale(0), 0.f);
  Frame(0.03);
  EXPECT_GT(scale(2), 0.f);
  EXPECT_EQ(scale(0), 0.f) << "the row at height 0 starts 0.06 s after the first";
  Frames(60);
  for (auto* item : items) EXPECT_NEAR(item->transform()->localScale().x, 1.f, 1e-4f);
}

}  // namespace
}  // namespace hudtest
