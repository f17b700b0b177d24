// The goal bar: which icons a level gets (the goal table), where they stand, how the relay's display
// events count them down, the check mark, boss levels, the penguin's call, and bad counts.
#include <cmath>
#include <functional>
#include <map>

#include "HudFixture.h"
#include "app/hud/GoalTable.h"
#include "app/hud/HudWidgets.h"
#include "app/hud/Mission.h"
#include "app/hud/MissionManager.h"
#include "app/hud/MissionRow.h"
#include "engine/Board.h"
#include "engine/QKVRelay.h"
#include "framework/pool/QVPool.h"
#include "pieces/blockers/BlockerPieces.h"
#include "pieces/blockers/TimeBombPiece.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"

namespace hudtest {
namespace {

// Checks the goal bar by setting up a real board and reading back the icons, labels and check
// marks that result. A test edits the level first and then calls Ready or ReadyAndStart, because
// the new-board event is what makes the bar rebuild its missions. Relay events fired afterwards
// change the counts. A rebuild replaces the missions, so a Mission pointer has to be looked up
// again after it. The closing layout test needs no board and asks the goal table directly.
struct Icon {
  GAME_MODE mode;
  int index;
  const char* sprite;
  int count;
};

std::string SpriteOf(const Mission* m) {
  const rt::tk::SpriteDefinition* def = m && m->icon ? m->icon->CurrentSprite() : nullptr;
  return def ? def->name : "<none>";
}

class GoalBarTest : public HudTest {
 protected:
  // The base set-up must run first: it creates the overlay the bar hangs on and the level edited
  // here.
  void SetUp() override {
    HudTest::SetUp();
    bar = HudWidgets::BuildGoalBar(overlay->transform(), {0.f, 10.f, 0.f});
    // As the play overlay does on every new board.
    QKVRelay::OnGameReady.Add([this] { bar->GenerateNewMissions(); }, bar);
    // The colour goal is switched off so that a test gets only the goals it turns on itself.
    level->isGetTypesGame = false;
    level->numToGet.clear();
  }
  std::vector<Icon> Icons() const {
    std::vector<Icon> out;
    for (const Mission* m : bar->missions) out.push_back({m->Mode(), m->Index(), "", m->Count()});
    return out;
  }
  MissionManager* bar = nullptr;
};

TEST_F(GoalBarTest, TheGoalTableGivesEachLevelItsIconsInBarOrder) {
  struct Case {
    const char* what;
    std::function<void(Data::Level&)> setUp;
    std::vector<Icon> expected;
  };
  const std::vector<Case> cases = {
      {"colours with gaps", [](Data::Level& l) {
         // Zero entries get no icon, and the index stays the colour's place in the list: 12 and 8
         // give indices 1 and 3, not 0 and 1.
         l.isGetTypesGame = true;
         l.numToGet = {0, 12, 0, 8, 0, 0};
       },
       {{GAME_MODE::JEWEL, 1, "block_yellow", 12}, {GAME_MODE::JEWEL, 3, "block_blue", 8}}},
      {"one treasure kind", [](Data::Level& l) {
         l.isTreasureGame = true;
         l.icePop = 3;
       },
       {{GAME_MODE::INGREDIENT, 0, "collect_01_re", 3}}},
      {"both treasure kinds", [](Data::Level& l) {
         // The index tells the two kinds apart: icePop is 0 and icecreamCone is 1, each with its
         // own count.
         l.isTreasureGame = true;
         l.icePop = 3;
         l.icecreamCone = 2;
       },
       {{GAME_MODE::INGREDIENT, 0, "collect_01_re", 3}, {GAME_MODE::INGREDIENT, 1, "collect_02_re", 2}}},
      {"the fifth row waits: the chocolate goal gets no icon", [](Data::Level& l) {
         // Snow, cupcake, candy jar and puzzle already make four icons when the chocolate goal's
         // turn comes.
         l.isSnowGame = l.isCupcakeGame = l.isCandyJarGame = l.isClearChocolateGame = true;
         l.numberOfCupcake = 7;
         l.puzzleInfos = {"{}"};
       },
       {{GAME_MODE::SNOW, 0, "obstacle_wood_01", 0},
        {GAME_MODE::CUPCAKE, 0, "cupcake_04", 7},
        {GAME_MODE::CANDYJAR, 0, "icon_goal_candyjar", 0},
        {GAME_MODE::PUZZLE, 0, "mission_choco_01", 0}}},
      {"blockers and bonus coins", [](Data::Level& l) {
         l.isClearBlockerGame = true;
         // Each entry of the list becomes an icon of its own, numbered by its position.
         l.blockers = {4, 6};
         l.isBonusGame = true;
       },
       {{GAME_MODE::BLOCKER, 0, "blocker_0", 4}, {GAME_MODE::BLOCKER, 1, "blocker_1", 6}, {GAME_MODE::BONUS, 0, "coins", 0}}},
      {"three rows, then two treasures: five icons (the cage row finds the bar full)", [](Data::Level& l) {
         // Three icons are up when the treasure row comes, and it still adds both of its own,
         // making five. A full bar therefore turns away later rows but does not cut a row in half.
         l.isCupcakeGame = l.isPenguinGame = l.isPackageGame = l.isTreasureGame = l.isCageGame = true;
         l.numberOfCupcake = 5;
         l.numberOfPenguin = 6;
         l.icePop = 2;
         l.icecreamCone = 3;
       },
       {{GAME_MODE::CUPCAKE, 0, "cupcake_04", 5},
        {GAME_MODE::PENGUIN, 0, "butterfly", 6},
        {GAME_MODE::PACKAGE, 0, "mission_pack", 0},
        {GAME_MODE::INGREDIENT, 0, "collect_01_re", 2},
        {GAME_MODE::INGREDIENT, 1, "collect_02_re", 3}}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh level, so flags set by one case cannot leak into the next.
    auto l = nibtest::MakeLevel("case");
    l->isGetTypesGame = false;
    l->numToGet.clear();
    c.setUp(*l);
    Ready(*l);
    // The size has to match before the loop below indexes into the missions. A mismatch ends the
    // whole test, so later cases are not run.
    ASSERT_EQ(bar->missions.size(), c.expected.size()) << c.what;
    for (size_t k = 0; k < c.expected.size(); ++k) {
      const Mission* m = bar->missions[k];
      EXPECT_EQ(m->Mode(), c.expected[k].mode) << c.what << " icon " << k;
      EXPECT_EQ(m->Index(), c.expected[k].index) << c.what << " icon " << k;
      EXPECT_EQ(SpriteOf(m), c.expected[k].sprite) << c.what << " icon " << k;
      EXPECT_EQ(m->missionCount(), c.expected[k].count) << c.what << " icon " << k;
      EXPECT_EQ(TextOf(m->label), std::to_string(c.expected[k].count)) << c.what << " icon " << k;
      EXPECT_FALSE(m->IsComplete()) << c.what << ": a goal that starts at 0 shows 0 without a check mark";
    }
    // Comparing addresses shows that the shared list is the bar's own vector and not a copy.
    EXPECT_EQ(MissionManager::CurrentMissions(), &bar->missions) << c.what;
  }
  // The chocolate goal had no room: its event reaches no handler (and so asserts nothing).
  QKVRelay::onChangeRemainSnowman(3);
  // The log is captured from SetUp on, so this also covers the set-up of every case above.
  EXPECT_EQ(Asserted("MissionManager"), 0);
}

TEST_F(GoalBarTest, IconsAreCentredOnTheBarAndMoreThanFourTakeTwoRows) {
  level->isGetTypesGame = true;
  level->numToGet = {5, 5, 5, 0, 0, 0};
  Ready(*level);
  ASSERT_EQ(bar->missions.size(), 3u);
  // Neighbours stand 1.8 apart around the middle, so icon k of three is at (k - 1) × 1.8.
  const float xs[] = {-1.8f, 0.f, 1.8f};
  for (int k = 0; k < 3; ++k) {
    const rt::Vector3 p = bar->missions[k]->transform()->localPosition();
    EXPECT_NEAR(p.x, xs[k], 1e-5f);
    EXPECT_NEAR(p.y, 0.1f, 1e-5f);
    EXPECT_NEAR(p.z, -1.f, 1e-5f);
    EXPECT_NEAR(bar->missions[k]->icon->scale().x, 1.1f, 1e-5f);
  }
  level->numToGet = {0, 0, 9, 0, 0, 0};
  Ready(*level);
  ASSERT_EQ(bar->missions.size(), 1u);
  EXPECT_NEAR(bar->missions[0]->transform()->localPosition().x, 0.f, 1e-5f);

  // Five colours: 3 + 2 in two rows, every icon on the plate and none over another.
  level->numToGet = {1, 2, 3, 4, 5, 0};
  Ready(*level);
  ASSERT_EQ(bar->missions.size(), 5u);
  for (size_t a = 0; a < 5; ++a) {
    const rt::Vector3 pa = bar->missions[a]->transform()->localPosition();
    const float sa = bar->missions[a]->transform()->localScale().x;
    EXPECT_LT(sa, 1.f);
    // In a row of four the outermost centre is 1.5 steps from the middle: 1.5 × 1.8 = 2.7.
    EXPECT_LE(std::abs(pa.x), 1.8f * 1.5f + 1e-4f) << "icon " << a << " stays within a four-icon row's width";
    for (size_t b = a + 1; b < 5; ++b) {
      const rt::Vector3 pb = bar->missions[b]->transform()->localPosition();
      const float size = 1.28f * 1.1f * sa;  // the icon's drawn size
      // A gap along one axis is enough, and the factors tolerate a slight overlap. At a scale of
      // 0.5 the size is 0.704, so two centres need about 0.67 across or 0.49 up and down.
      EXPECT_TRUE(std::abs(pa.x - pb.x) >= size * 0.95f || std::abs(pa.y - pb.y) >= size * 0.7f) << a << " and " << b;
    }
  }
  EXPECT_GT(bar->missions[0]->transform()->localPosition().y, bar->missions[4]->transform()->localPosition().y);
}

TEST_F(GoalBarTest, ACountReachingZeroInPlayChecksTheGoalOnceWhileSettingUpItOnlyShowsZero) {
  level->numToGet = {4, 3, 0, 0, 0, 0};
  level->isGetTypesGame = true;
  Ready(*level);  // PENDING
  // The arguments are the colour index and the count still to collect. The board is set up but not
  // started, so reaching 0 here must not count as success.
  QKVRelay::FireOnCollectJewelForDisplay(0, 0);
  Mission* red = bar->GetMission(GAME_MODE::JEWEL, 0);
  EXPECT_EQ(TextOf(red->label), "0");
  EXPECT_FALSE(red->IsComplete());
  EXPECT_EQ(Playing("mission_complete"), 0);

  ReadyAndStart(*level);
  // Setting the level up again rebuilt the bar, so the earlier pointer no longer stands for the
  // current red goal.
  red = bar->GetMission(GAME_MODE::JEWEL, 0);
  Mission* yellow = bar->GetMission(GAME_MODE::JEWEL, 1);
  QKVRelay::FireOnCollectJewelForDisplay(1, 2);
  EXPECT_EQ(TextOf(yellow->label), "2");
  EXPECT_EQ(yellow->Count(), 2);
  QKVRelay::FireOnCollectJewelForDisplay(0, 0);
  EXPECT_TRUE(red->IsComplete());
  // The check mark takes the label's place, so the label is hidden rather than left showing 0.
  EXPECT_FALSE(red->label->gameObject()->activeSelf());
  EXPECT_EQ(Playing("mission_complete"), 1);
  EXPECT_FALSE(yellow->IsComplete());
  // An update for a goal the bar does not hold asserts and changes nothing.
  QKVRelay::FireOnCollectJewelForDisplay(4, 1);
  EXPECT_EQ(Asserted("MissionManager.JEWEL_:_Called_disable_event"), 1);
}

TEST_F(GoalBarTest, ABossLevelShowsTheBossHealthOnEveryLabel) {
  level->isBossGame = true;
  level->bossHealth = 50;
  level->isGetTypesGame = true;
  level->numToGet = {4, 3, 0, 0, 0, 0};
  ReadyAndStart(*level);
  gm->SetBossHealth(35);
  QKVRelay::FireOnCollectJewelForDisplay(0, 2);
  QKVRelay::FireOnCollectJewelForDisplay(1, 1);
  // The remaining counts 2 and 1 must not reach the labels: both show the current health, 35, over
  // the level's starting 50.
  for (const Mission* m : bar->missions) EXPECT_EQ(TextOf(m->label), "35 / 50");
}

TEST_F(GoalBarTest, APenguinReplacingADoughnutLowersTheDoughnutGoalOnlyOnADoughnutLevel) {
  level->isDoughnutGame = true;
  // Cell 40 is the one addressed as Item(4, 4) below: 4 × 9 + 4 = 40 on a board nine cells wide.
  level->pieces[40] = static_cast<int>(Data::PieceCode::MagicBubblePiece);
  level->pieces[41] = static_cast<int>(Data::PieceCode::MagicBubblePiece);
  ReadyAndStart(*level);
  Mission* doughnuts = bar->GetMission(GAME_MODE::DOUGHNUT, 0);
  ASSERT_NE(doughnuts, nullptr);
  EXPECT_EQ(doughnuts->Count(), gm->DoughnutCount());
  const int before = gm->DoughnutCount();
  // Without at least one doughnut at the start, the later check for a lower count could not mean
  // anything.
  ASSERT_GE(before, 1);
  // The cell must change before the bar is told, because the goal is then expected to equal the
  // board's own doughnut count.
  gm->Item(4, 4)->ResetPiece(gm->BasicPieceType(), 0, -1);  // the penguin took the cell
  bar->UpdateMissionByPenguin(gm->GetPieceType<MagicBubblePiece>());
  EXPECT_EQ(doughnuts->Count(), gm->DoughnutCount());
  EXPECT_LT(doughnuts->Count(), before);
  // A null piece and a piece whose goal this level lacks are both ignored quietly, unlike a relay
  // update for a missing goal, which asserts.
  bar->UpdateMissionByPenguin(nullptr);
  bar->UpdateMissionByPenguin(gm->GetPieceType<TimeBombPiece>());  // not a time-bomb level
  EXPECT_EQ(Asserted("MissionManager"), 0);
}

TEST_F(GoalBarTest, EveryNewBoardStartsFromAnEmptyBarWithOneSubscriptionPerRow) {
  level->isGetTypesGame = true;
  level->numToGet = {4, 3, 0, 0, 0, 0};
  // The relay may already have other subscribers, so the checks compare against this starting
  // number instead of a fixed one.
  const int before = QKVRelay::OnCollectJewelForDisplay.Count();
  for (int replay = 0; replay < 3; ++replay) Ready(*level);
  EXPECT_EQ(QKVRelay::OnCollectJewelForDisplay.Count(), before + 1);
  EXPECT_EQ(bar->missions.size(), 2u);
  // Three set-ups with two goals each leave only two missions in use, so every rebuild gives the
  // previous ones back to the pool.
  EXPECT_EQ(InUse("Mission"), 2);
  bar->ResetAllMissions();
  // Null means that no bar is current, which callers must tell apart from the empty list of a
  // level without goals.
  EXPECT_EQ(MissionManager::CurrentMissions(), nullptr);
  EXPECT_EQ(QKVRelay::OnCollectJewelForDisplay.Count(), before);
  // A level without any goal: an empty bar, not none.
  level->isGetTypesGame = false;
  Ready(*level);
  ASSERT_NE(MissionManager::CurrentMissions(), nullptr);
  EXPECT_TRUE(MissionManager::CurrentMissions()->empty());
}

TEST_F(GoalBarTest, CountsOutsideTheGoalsRangeAreLoggedOnceAndShownClamped) {
  level->isGetTypesGame = true;
  level->numToGet = {4, 0, 0, 0, 0, 0};
  level->isSnowGame = true;
  level->panels[10] = static_cast<int>(Data::PanelCode::SnowPanel);
  ReadyAndStart(*level);
  Mission* red = bar->GetMission(GAME_MODE::JEWEL, 0);
  QKVRelay::FireOnCollectJewelForDisplay(0, 9);  // above the level's 4
  EXPECT_EQ(TextOf(red->label), "4");
  // Only the label is clamped to 4; the mission keeps the 9 it was sent.
  EXPECT_EQ(red->Count(), 9);
  QKVRelay::FireOnCollectJewelForDisplay(0, 12);
  // 9 and 12 are both above the target but give one warning between them. The two negative counts
  // below behave the same way.
  EXPECT_EQ(Warned("above its target"), 1);
  QKVRelay::FireOnCollectJewelForDisplay(0, -3);
  QKVRelay::FireOnCollectJewelForDisplay(0, -5);
  EXPECT_EQ(TextOf(red->label), "0");
  // A negative count still completes the goal once play has started, just as an exact 0 does.
  EXPECT_TRUE(red->IsComplete());
  EXPECT_EQ(Warned("below 0"), 1);
  // Goals counted on the board may grow (snow is not, but the rule is per kind): no clamp above.
  Mission* snow = bar->GetMission(GAME_MODE::SNOW, 0);
  // The board holds a single snow panel, so a label clamped to the starting amount could not read
  // 30.
  QKVRelay::FireOnCollectSnowForDisplay(30);
  EXPECT_EQ(TextOf(snow->label), "30");
}

TEST_F(GoalBarTest, APopupRowCopiesTheLiveBarAndGivesItsCopiesBack) {
  level->isGetTypesGame = true;
  level->numToGet = {1, 2, 3, 4, 5, 0};
  ReadyAndStart(*level);
  // One goal is met before the row is shown, so the copies have to take over a finished state as
  // well as the counts.
  QKVRelay::FireOnCollectJewelForDisplay(2, 0);
  rt::GameObject* popup = rt::GameObject::Create("Popup");
  {
    // The row lives in an inner block because its destruction is what returns the copies: 5 live
    // plus 5 copied make 10 in use, and 5 remain after the block.
    MissionRow row;
    row.Show(popup->transform(), 1.54f);
    ASSERT_EQ(row.Count(), 5);
    EXPECT_EQ(InUse("Mission"), 10);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(row.At(k)->Mode(), bar->missions[k]->Mode());
      EXPECT_EQ(row.At(k)->Index(), bar->missions[k]->Index());
      EXPECT_EQ(TextOf(row.At(k)->label), TextOf(bar->missions[k]->label));
      EXPECT_EQ(row.At(k)->IsComplete(), bar->missions[k]->IsComplete());
    }
    // The loop would also pass if both sides were wrongly unfinished, so the met goal is checked
    // by itself.
    EXPECT_TRUE(row.At(2)->IsComplete());
    EXPECT_LT(row.At(0)->transform()->localScale().x, 1.f) << "five goals: two rows";
  }
  EXPECT_EQ(InUse("Mission"), 5);
  EXPECT_EQ(Playing("mission_complete"), 1) << "a copy plays no sound of its own";
}

TEST(GoalTableLayout, RowsHoldFourIconsAtMostAndStayCentred) {
  for (int n = 1; n <= 9; ++n) {
    const auto slots = GoalTable::Layout(n, 1.5f, 2.f);
    ASSERT_EQ(static_cast<int>(slots.size()), n);
    float sumX = 0.f;
    // Rows are told apart by their exact y, so all slots of a row must carry an identical value. A
    // tiny difference would split a row and hide one that is too long.
    std::map<float, int> perRow;
    for (const auto& s : slots) {
      sumX += s.position.x;
      ++perRow[s.position.y];
      // Up to four icons keep full size; beyond that the scale is left open but has to be the same
      // for all slots.
      EXPECT_EQ(s.scale, n <= 4 ? 1.f : slots[0].scale);
    }
    // Centred rows cancel out: five icons as 3 + 2 sum to 0 in each row.
    EXPECT_NEAR(sumX, 0.f, 1e-4f) << n;
    for (const auto& [y, count] : perRow) EXPECT_LE(count, GoalTable::kIconsPerRow) << n;
  }
  EXPECT_TRUE(GoalTable::Layout(0, 1.5f).empty());
  // Indices 1 and 3 have colour names in the table above, while index 6 is named by a number one
  // higher than itself.
  EXPECT_EQ(GoalTable::SpriteName(GAME_MODE::JEWEL, 6), "block_7");
  EXPECT_EQ(GoalTable::SpriteName(GAME_MODE::BOSS, 0), "");
}

}  // namespace
}  // namespace hudtest
