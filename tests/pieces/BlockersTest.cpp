// The doughnut and honey-bread blockers: a layer per hit with its crumbs, the doughnut and
// clear-blockers goals, and the caramel a honey bread leaves under itself.
#include <string>
#include <vector>

#include "LayersFixture.h"
#include "engine/ControllerFixture.h"
#include "engine/InputFixture.h"
#include "engine/phases/Phases.h"
#include "leveldata/LevelTree.h"

namespace puzzletest {
namespace {

// Lays blockers on a board, hits them and steps time with Run, then compares the crumbs on show,
// the relay events, the game manager's counters and the piece or panel left in the cell. The first
// fixture builds single cells by hand. The later ones go through level data: one lays out
// out-of-range strengths, the other plays a drag so that a blocker spawns. Level fields have to be
// set before the board is laid or made ready. Throughout, durability is the number of layers
// beneath the outer one, so a piece at 2 takes three hits and a piece at 0 falls to one.
class BlockersTest : public LayersTest {
 protected:
  Board* LayBlocker(PieceDefinition* kind, int x, int y, int durability) {
    Board* b = Cell(x, y);
    b->ResetPiece(kind, durability, durability);
    return b;
  }
};

// Includes names that no case expects, such as WaffleCrash3, so a wrong crumb shows up as an extra
// entry in the comparison.
constexpr std::initializer_list<const char*> kCrumbs = {"WaffleCrash3", "DoughnutCrash2", "WaffleCrash2", "DoughnutCrash",
                                                        "CrashGoal"};

TEST_F(BlockersTest, ADoughnutOfTwoLayersHitThreeTimesCrumblesByItsLayersAndCountsThreeBlockers) {
  for (bool doughnutLevel : {false, true}) {
    SCOPED_TRACE(doughnutLevel ? "doughnut level" : "clear-blockers level");
    level->isDoughnutGame = doughnutLevel;
    level->isClearBlockerGame = !doughnutLevel;
    level->blockers = {5, 0};
    // Both passes share one game manager. Without this, the 3 counted by the clear-blockers pass
    // would still stand when the doughnut pass expects 0.
    gm->BlockerCounts.fill(0);
    Board* b = LayBlocker(PieceKind<MagicBubblePiece>(), 4, 4, 2);
    // The skin number is the durability plus one: 2 shows MagicBubble3, and the last layer, 0,
    // shows MagicBubble1.
    EXPECT_EQ(b->Piece()->GO()->name(), "MagicBubble3");
    std::vector<std::string> crumbs;
    for (int hit = 0; hit < 3; ++hit) {
      ASSERT_TRUE(b->IsFilled());
      b->SplashHit();  // blockers take splashes
      // Read before time moves on, while the crumbs of this hit are still out. The second of Run
      // that follows lets them go, so each hit adds just its own name.
      for (const std::string& s : Shown(kCrumbs)) crumbs.push_back(s);
      Run(1.0);
    }
    // Only the crumb of the last layer depends on the goal; the two before it are the same on both
    // kinds of level.
    const std::string last = doughnutLevel ? "CrashGoal" : "DoughnutCrash";
    EXPECT_EQ(crumbs, (std::vector<std::string>{"DoughnutCrash2", "WaffleCrash2", last}));
    EXPECT_FALSE(b->IsFilled());
    EXPECT_EQ(gm->BlockerCounts[0], doughnutLevel ? 0 : 3);
  }
}

TEST_F(BlockersTest, OnADoughnutLevelTheLastLayerOfOneOfFourReportsThreeLeft) {
  level->isDoughnutGame = true;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectDoughnut, "doughnut");
  watch.Watch(QKVRelay::OnCollectDoughnutForDisplay, "display");
  Board* b = LayBlocker(PieceKind<MagicBubblePiece>(), 1, 1, 1);
  // The relays are already watched here, so each doughnut laid reports a new display total, from 1
  // up to 4.
  for (int x = 3; x <= 5; ++x) LayBlocker(PieceKind<MagicBubblePiece>(), x, 1, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"display 1", "display 2", "display 3", "display 4"}));
  events.clear();
  gm->SetState(QKV_GAMESTATE::PLAY);
  b->Hit();
  EXPECT_EQ(Sounding("destroy_doughnut"), 1);
  Run(0.2);
  EXPECT_EQ(events, std::vector<std::string>{"display 4"});  // a layer lost: the view is remade
  events.clear();
  // The first hit took durability 1 to 0 and left the piece standing. This one removes it, so the
  // total drops from 4 to 3.
  b->Hit();
  Run(0.6);
  EXPECT_EQ(events, (std::vector<std::string>{"doughnut 3", "display 3"}));
  EXPECT_EQ(gm->DoughnutCount(), 3);
}

TEST_F(BlockersTest, AHoneyBreadOnABasicCellPutsACaramelUnderItselfAtTheFirstHit) {
  Board* b = LayBlocker(PieceKind<HoneyBreadPiece>(), 3, 3, 1);
  // The count is already 1 with only the bread laid. It reaches 2 below, once the caramel lies
  // under the bread that is left.
  EXPECT_EQ(gm->SnowmanCount(), 1);
  b->Hit();
  EXPECT_EQ(Shown({"HoneyBreadCrash"}).size(), 1u);
  Run(0.1);
  ASSERT_TRUE(b->PND()->Is(Data::PanelCode::SnowmanPanel));
  EXPECT_EQ(b->Panel()->Durability(), 0);
  EXPECT_TRUE(b->IsFilled());  // one layer of bread is left, now over the caramel
  rt::GameObject* caramel = b->Panel()->Item(BoardPanel::TYPE::BACK);
  // Sampled 0.1 s after the hit, while the caramel is still growing, so that the later scale can
  // be compared with it.
  const float grown = caramel->transform()->localScale().x;
  Run(0.5);
  EXPECT_GT(caramel->transform()->localScale().x, grown);
  EXPECT_EQ(gm->SnowmanCount(), 2);
}

TEST_F(BlockersTest, AHoneyBreadOnAnyOtherPanelLeavesThatPanel) {
  Board* b = Cell(6, 2);
  b->ResetPanel(PanelKind<ColorChangerPanel>(), 0, {});
  // Durability 0 means the single hit clears the bread, leaving the panel in plain view for the
  // check.
  b->ResetPiece(PieceKind<HoneyBreadPiece>(), 0, 0);
  b->Hit();
  Run(0.1);
  EXPECT_FALSE(b->IsFilled());
  EXPECT_EQ(b->PND(), PanelKind<ColorChangerPanel>());
}

// ---- Level layouts ----

class BlockerLevelTest : public ControllerTest {};

TEST_F(BlockerLevelTest, LayerCountsBeyondAKindsSkinsAreLoggedAndPlayedWithTheNearest) {
  SetPiece(1, 1, Data::PieceCode::MagicBubblePiece);
  // Strengths in level data start at 1 and durability at 0. The 9 is brought to the nearest
  // allowed value, 4, which gives durability 3 and skin MagicBubble4; the snow's 8 becomes 5 and
  // then 4.
  At(level->pieceStrengths, 1, 1) = 9;
  SetPanel(3, 3, Data::PanelCode::SnowPanel, 8);
  SetPanel(5, 5, Data::PanelCode::CagePanel, 0);
  // Has to exist before Lay, since the errors are logged while the board is laid.
  rt::LogCapture capture;
  Lay();
  EXPECT_EQ(Cell(1, 1)->Piece()->Durability(), 3);
  EXPECT_EQ(Cell(1, 1)->Piece()->GO()->name(), "MagicBubble4");
  EXPECT_EQ(Cell(3, 3)->Panel()->Durability(), 4);
  EXPECT_EQ(Cell(5, 5)->Panel()->Durability(), 0);
  EXPECT_EQ(capture.Count(rt::LogType::Error, "pieceStrengths 9 of the MagicBubblePiece at [1,1] is outside 1..4"), 1);
  EXPECT_EQ(capture.Count(rt::LogType::Error, "strength 8 of the SnowPanel at [3,3] is outside 1..5"), 1);
  EXPECT_EQ(capture.Count(rt::LogType::Error, "strength 0 of the CagePanel at [5,5]"), 1);
}

// ---- Spawned by the level's blocker records ----

class BlockerSpawnTest : public InputTest {};

TEST_F(BlockerSpawnTest, ASpawnedDoughnutComesDownItsListedColumnWithOneLayerThatOneHitTakes) {
  // Only the first of the two records is enabled, and its maxCount of 1 is why a single doughnut
  // is expected after the move.
  level->blockerInfos = {Data::ImpressionInfo{.enable = true, .interval = 1, .maxCount = 1, .spawnCount = 1},
                         Data::ImpressionInfo{}};
  level->blockerSpawnColumn = {1};
  Ready();
  ASSERT_EQ(MagicBubble::TotalCount(), 0);
  const std::vector<Point> path = {{0, 0}, {1, 0}, {2, 0}};
  Paint(path);
  Drag(path);
  // The drag sets off the move; the doughnut is looked for only once the board has come to rest.
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE, 300));
  std::vector<Board*> doughnuts;
  for (Board* b : gm->Boards())
    if (b->IsFilled() && b->PD()->Is(Data::PieceCode::MagicBubblePiece)) doughnuts.push_back(b);
  ASSERT_EQ(doughnuts.size(), 1u);
  EXPECT_EQ(MagicBubble::TotalCount(), 1);
  Board* d = doughnuts.front();
  EXPECT_EQ(d->X(), 1);
  EXPECT_EQ(d->Piece()->Durability(), 0);
  EXPECT_EQ(d->Piece()->GO()->name(), "MagicBubble1");
  d->Hit(true, true, 0.f, 0);
  Run(0.6);
  EXPECT_EQ(MagicBubble::TotalCount(), 0);
  EXPECT_EQ(gm->DoughnutCount(), 0);
}

}  // namespace
}  // namespace puzzletest
