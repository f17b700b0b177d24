// The mission ribbon and the bonus ribbon: the goal slots by level, the timed closes (also when the
// way is blocked), the music and the mission-complete animation.
#include <gtest/gtest.h>

#include "popups/PopupsFixture.h"
#include "app/records/PopupRecords.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/Kinds.h"
#include "popups/ribbon/RibbonBonusPopupHandler.h"
#include "popups/ribbon/RibbonPopupHandler.h"
#include "runtime/draw/Texture.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

namespace {

// Opens the ribbons through the scene system and reads back what their handlers put on the screen.
// RibbonTest makes the levels; a test sets goal fields on one, then calls Start(), opens the popup
// and looks at the slots, the title or a rendered shot. Simulated time is moved on by explicit
// steps, so each timed close is checked just before and just after it falls due. The close
// callback counts its calls, which tells a popup that has gone from one that has also reported
// back.
constexpr const char* kRibbon = "RibbonPopup";
constexpr const char* kBonus = "RibbonBonusPopup";

class RibbonTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    level = MakeLevels(30);
  }
  // The lookup is made afresh on each call and neither step is checked, so the popup must be
  // registered with its handler on the found object itself.
  RibbonPopupHandler* Handler() { return Scene::FindRegisteredPopup(kRibbon)->GetComponent<RibbonPopupHandler>(); }
  // The shown slots: sprite, picture scale, number, local x.
  struct Shown {
    std::string sprite;
    float scale;
    std::string number;
    float x;
  };
  // Reads the handler's missions, missionIcons and missionTexts by one shared index. Inactive
  // slots are left out, so a position in the result equals the handler's index only when no
  // earlier slot is hidden.
  std::vector<Shown> Slots() {
    std::vector<Shown> out;
    RibbonPopupHandler* h = Handler();
    for (size_t j = 0; j < h->missions.size(); ++j) {
      if (!h->missions[j]->activeSelf()) continue;
      const auto* def = h->missionIcons[j]->CurrentSprite();
      // Dividing by 0.75 makes the normal picture size read as 1: a local scale of 0.75 gives 1,
      // and 0.6 gives 0.8.
      out.push_back({def ? def->name : "", h->missionIcons[j]->transform()->localScale().x / 0.75f,
                     TextOf(h->missionTexts[j]->gameObject()), h->missions[j]->transform()->localPosition().x});
    }
    return out;
  }
  std::string CharacterSprite() {
    const auto* def = Handler()->character->CurrentSprite();
    return def ? def->name : "";
  }
  // Wipes all 81 panels, then puts the code in the first count cells; count must not exceed 81.
  static void Cells(Data::Level* l, int panelCode, int count) {
    l->panels.assign(81, 0);
    for (int i = 0; i < count; ++i) l->panels[i] = panelCode;
  }
  Data::Level* level = nullptr;
};

struct GoalCase {
  const char* what;
  std::function<void(Data::Level*)> setUp;
  std::vector<std::tuple<std::string, float, std::string, float>> slots;  // sprite, scale, number, x
  std::string title;
};

TEST_F(RibbonTest, SlotsPicturesNumbersAndTitleFollowTheLevelsGoals) {
  const std::vector<GoalCase> cases = {
      {"snow and cupcakes",
       [](Data::Level* l) {
         // The number on the snow slot is the count of snow panels on the board, here six, while
         // the cupcake number comes straight from its own field.
         Cells(l, static_cast<int>(Data::PanelCode::SnowPanel), 6);
         l->isSnowGame = true;
         l->isCupcakeGame = true;
         l->numberOfCupcake = 4;
       },
       {{"obstacle_wood_01", 1.f, "6", -0.95f}, {"cupcake_04", 1.f, "4", 0.95f}},
       "Collect the cookies!"},
      {"puzzle then package: the later row's sentence",
       [](Data::Level* l) {
         l->puzzleInfos = {"a", "b", "c"};
         l->isPackageGame = true;
         l->pieces.assign(81, 0);
         // The single package piece on the board is what makes the second slot read "1"; the
         // puzzle's "3" is the size of puzzleInfos.
         l->pieces[3] = static_cast<int>(Data::PieceCode::PackagePiece);
       },
       {{"mission_choco_01", 1.f, "3", -0.95f}, {"mission_pack", 1.f, "1", 0.95f}},
       "Put the cookies in the Basket!"},
      {"treasure with ice pops only",
       [](Data::Level* l) {
         l->isTreasureGame = true;
         l->icePop = 2;
       },
       {{"collect_01_re", 0.8f, "2", 0.f}},
       "Dip marshmallow in chocolate!"},
      {"colours",
       [](Data::Level* l) {
         l->isGetTypesGame = true;
         // Only the non-zero entries get a slot, and the index picks the picture: entry 0 is red
         // and entry 2 is green. Slots stand 1.9 apart around the centre, so two are at -0.95 and
         // 0.95.
         l->numToGet = {5, 0, 7, 0, 0, 0};
       },
       {{"block_red", 1.f, "5", -0.95f}, {"block_green", 1.f, "7", 0.95f}},
       "Collect the cookies!"},
      {"blockers 0 and 2, then a doughnut goal",
       [](Data::Level* l) {
         l->isClearBlockerGame = true;
         // The zero entry is skipped but the numbering is kept, so the second slot shows
         // blocker_2, not blocker_1.
         l->blockers = {3, 0, 2};
         l->isDoughnutGame = true;
       },
       {{"blocker_0", 0.8f, "3", -1.9f}, {"blocker_2", 0.8f, "2", 0.f}, {"blocker_0", 1.f, "0", 1.9f}},
       "Collect the cookies!"},
      {"bonus", [](Data::Level* l) { l->isBonusGame = true; }, {{"coins", 1.f, "", 0.f}}, "Collect coins!"},
      {"no goal at all", [](Data::Level*) {}, {}, "Collect the cookies!"},
  };
  Start();
  for (const GoalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's index is worked out from its address, so c must stay a reference into the vector.
    // Cases 0 to 6 use levels 2 to 8, which keeps one case's goals out of the next.
    Data::Level* l = LevelAt(static_cast<int>(&c - cases.data()) + 2);
    c.setUp(l);
    Open(kRibbon, RibbonInfo{RIBBON_TYPE::MISSION, l});
    std::vector<Shown> shown = Slots();
    // Must stop the test on a mismatch, since the loop below indexes the expected slots by the
    // shown count.
    ASSERT_EQ(shown.size(), c.slots.size());
    for (size_t j = 0; j < shown.size(); ++j) {
      EXPECT_EQ(shown[j].sprite, std::get<0>(c.slots[j])) << j;
      EXPECT_NEAR(shown[j].scale, std::get<1>(c.slots[j]), 1e-4) << j;
      EXPECT_EQ(shown[j].number, std::get<2>(c.slots[j])) << j;
      EXPECT_NEAR(shown[j].x, std::get<3>(c.slots[j]), 1e-4) << j;
    }
    EXPECT_EQ(TextOf(kRibbon, "slide/form/missionTitle"), c.title);
    EXPECT_EQ(CharacterSprite(), l->isBonusGame ? "redhood_coin" : "redhood_happy1");
    StepFor(2.0);
    // The next case opens the same popup, so going on with this one still up would spoil it.
    ASSERT_FALSE(Scene::IsPopupOpen(kRibbon));
  }
  EXPECT_EQ(closes, static_cast<int>(cases.size()));
}

TEST_F(RibbonTest, FiveGoalsAreAllShownInTwoShrunkRows) {
  // Five colours and the cage make six slots. The cage comes first, so the fifth colour, orange,
  // ends up in slot 5.
  level->isGetTypesGame = true;
  level->numToGet = {1, 2, 3, 4, 5, 0};
  level->isCageGame = true;
  Start();
  Open(kRibbon, RibbonInfo{RIBBON_TYPE::MISSION, level});
  std::vector<Shown> shown = Slots();
  ASSERT_EQ(shown.size(), 6u);
  RibbonPopupHandler* h = Handler();
  // Slot 4 lying lower than slot 0 shows that the row has wrapped by then.
  EXPECT_GT(h->missions[0]->transform()->localPosition().y, h->missions[4]->transform()->localPosition().y);
  EXPECT_NEAR(h->missions[0]->transform()->localScale().x, 0.5f, 1e-4);
  EXPECT_EQ(shown[0].sprite, "wire_cage");
  EXPECT_EQ(shown[5].sprite, "block_orange");
}

TEST_F(RibbonTest, ClosesOneSecondAfterItsShowEndsAndPlaysTheStartSound) {
  Start();
  // Drops the sounds logged so far, so that the next reading holds just those of the opening.
  TakeSounds();
  ASSERT_TRUE(Scene::ShowPopup(kRibbon, RibbonInfo{RIBBON_TYPE::MISSION, level}, [this](const rt::Any& r) {
    result = r;
    ++closes;
  }));
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"mission_start"});
  Settle();  // the show animation
  // Stops 0.05 s short of the one-second close; the 0.1 s step below then passes it.
  StepFor(0.95);
  EXPECT_TRUE(Scene::IsPopupOpen(kRibbon));
  StepFor(0.1);
  EXPECT_FALSE(Scene::IsPopupOpen(kRibbon));
  Settle();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(result.has_value());
}

TEST_F(RibbonTest, ARefusedCloseIsTriedAgainUntilTheRibbonCloses) {
  StandInPopup* over = AddStandIn("OverPopup");
  Start();
  Open(kRibbon, RibbonInfo{RIBBON_TYPE::MISSION, level});
  // Puts the other popup up halfway through the ribbon's one-second wait, so the close falls due
  // while it is covered.
  StepFor(0.5);
  ASSERT_TRUE(Scene::ShowPopup("OverPopup"));
  StepFor(2.0);  // the close came due with another popup over the ribbon
  EXPECT_TRUE(Scene::IsPopupOpen(kRibbon));
  EXPECT_EQ(closes, 0);
  over->Close();
  StepFor(0.5);
  Settle();
  EXPECT_FALSE(Scene::IsPopupOpen(kRibbon));
  EXPECT_EQ(closes, 1);
}

TEST_F(RibbonTest, AParameterOfTheWrongTypeIsReportedAndTheRibbonStillCloses) {
  Start();
  // An int in place of a RibbonInfo leaves the ribbon without goals, yet its timed close must
  // still run or it would stay up.
  Open(kRibbon, 42);
  EXPECT_EQ(Asserted("RibbonPopupHandler.OnEnterPopup : Param is wrong."), 1);
  EXPECT_TRUE(Slots().empty());
  StepFor(1.2);
  Settle();
  EXPECT_EQ(closes, 1);
}

TEST_F(RibbonTest, TheMissionRibbonShowsItsGoalsOverTheScreen) {
  level->isSnowGame = true;
  Cells(level, static_cast<int>(Data::PanelCode::SnowPanel), 12);
  level->isCupcakeGame = true;
  level->numberOfCupcake = 8;
  level->isGetTypesGame = true;
  // Only entry 3 is set, which adds one slot after snow and cupcakes: the blue cookie looked for
  // in the right half of the shot.
  level->numToGet = {0, 0, 0, 20, 0, 0};
  Start();
  Open(kRibbon, RibbonInfo{RIBBON_TYPE::MISSION, level});
  auto shot = Shot("RibbonPopup");
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {1.f, 0.44f, 0.57f, 1.f}, {0.f, 0.35f, 1.f, 0.3f})) << "the pink band";
  EXPECT_TRUE(HasColourIn(*shot, {0.24f, 0.56f, 0.91f, 1.f}, {0.5f, 0.35f, 0.5f, 0.2f})) << "the blue cookie on the right";
  EXPECT_TRUE(HasColourIn(*shot, {0.85f, 0.16f, 0.24f, 1.f}, {0.f, 0.2f, 0.4f, 0.2f})) << "the character's red hood";
}

class BonusRibbonTest : public RibbonTest {
 protected:
  RibbonBonusPopupHandler* Bonus() { return Scene::FindRegisteredPopup(kBonus)->GetComponent<RibbonBonusPopupHandler>(); }
};

TEST_F(BonusRibbonTest, StopsTheMusicAnimatesAfterHalfASecondAndClosesForBonusTime) {
  Start();
  // Music has to be playing first, or the later check that it stopped would prove nothing.
  QVSoundHelper::PlayBGM("play_bgm", 0, true, false);
  Step();
  ASSERT_TRUE(QVSoundHelper::IsPlaying("play_bgm"));
  TakeSounds();
  int bonusTime = 0;
  IBonusRibbon* ribbon = Bonus();  // as the level controller holds it
  ribbon->ShowRibbonBonusPopup([&] { ++bonusTime; });
  EXPECT_FALSE(QVSoundHelper::IsPlaying("play_bgm"));
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"clear_mission"});
  rt::GameObject* anim = Find(kBonus, "slide/form/levelClearAnimation");
  EXPECT_FALSE(anim->activeSelf());
  // The steps of 0.45 s and 0.1 s bracket the half second, counted from the call that opens the
  // ribbon, not from the end of its show animation.
  StepFor(0.45);
  EXPECT_FALSE(anim->activeSelf());
  StepFor(0.1);
  EXPECT_TRUE(anim->activeSelf());
  Settle();
  StepFor(1.0);
  auto shot = Shot("RibbonBonusPopup");
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {0.96f, 0.77f, 0.26f, 1.f}, {0.2f, 0.25f, 0.6f, 0.25f})) << "the gold stars";
  StepFor(2.2);  // 3.3 s after the show ended
  EXPECT_TRUE(Scene::IsPopupOpen(kBonus));
  EXPECT_EQ(bonusTime, 0);
  StepFor(0.2);
  Settle();
  EXPECT_FALSE(Scene::IsPopupOpen(kBonus));
  EXPECT_EQ(bonusTime, 1);
  // The animation is switched off again by the close, so the ribbon is left as it was before the
  // delay.
  EXPECT_FALSE(anim->activeSelf());
}

TEST_F(BonusRibbonTest, BonusTimeFollowsAtOnceWhenTheRibbonCannotOpen) {
  Start();
  Open(kBonus, RibbonInfo{RIBBON_TYPE::COMPLETE, nullptr});  // already up
  int bonusTime = 0;
  Bonus()->ShowRibbonBonusPopup([&] { ++bonusTime; });
  // No time is stepped before this check: the callback has to run inside the call itself, because
  // no close of a newly opened ribbon will come to trigger it.
  EXPECT_EQ(bonusTime, 1);
}

}  // namespace
