// Rocket volleys: targets chosen by the goals and spread over the board, the hits of one rocket, the
// rocket piece's and the rocket box's volleys with the flight count the drop phase waits for, and
// volleys that find fewer targets or rockets than three, or outlive their level.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LayersFixture.h"
#include "engine/phases/Phases.h"
#include "leveldata/LevelTree.h"
#include "pieces/LevelGoals.h"
#include "pieces/rockets/RocketBomb.h"
#include "pieces/rockets/RocketBombPiece.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

// An overlay that holds every rocket flight until the test lands it.
struct RocketOverlay : IPlayOverlay {
  struct Flight {
    rt::GameObject* rocket;
    Board* start;
    Board* target;
    float startSec;
    Action land;
  };
  std::vector<Flight> flights;
  void AnimateFireRocket(rt::GameObject* go, Board* start, Board* target, float startSec, Action onLand) override {
    flights.push_back({go, start, target, startSec, std::move(onLand)});
  }
  // Lands the flights from `first` on (all by default), in the order given.
  void Land(size_t first = 0, size_t count = SIZE_MAX) {
    for (size_t i = first; i < flights.size() && i - first < count; ++i)
      if (Action land = std::move(flights[i].land)) land();
  }
  std::vector<Board*> Targets(size_t first = 0) const {
    std::vector<Board*> out;
    for (size_t i = first; i < flights.size(); ++i) out.push_back(flights[i].target);
    return out;
  }
};

bool Adjacent(const Board* a, const Board* b) { return std::abs(a->X() - b->X()) + std::abs(a->Y() - b->Y()) == 1; }

class RocketTest : public LayersTest {
 protected:
  void SetUp() override {
    LayersTest::SetUp();
    gm->playOverlayHandler = &overlay;
  }
  void TearDown() override {
    gm->playOverlayHandler = nullptr;
    LayersTest::TearDown();
  }
  RocketBombPiece* Rocket() const { return PieceKind<RocketBombPiece>(); }
  RocketBombBoxPanel* Box() const { return PanelKind<RocketBombBoxPanel>(); }
  Board* LayRocket(int x, int y, int color = 1) {
    Board* b = Cell(x, y);
    b->ResetPiece(Rocket(), color, -1);
    return b;
  }
  // A normal piece on every ordinary cell.
  void FillNormal(int color = 0) {
    for (Board* b : gm->Boards())
      if (b->PND() == Basic()) b->ResetPiece(Normal(), color, -1);
  }
  std::string BoxStage(Board* b) const {
    return b->Panel()->Item(BoardPanel::TYPE::FRONT)->GetComponent<rt::Animator>()->GetCurrentAnimatorStateInfo().name;
  }

  RocketOverlay overlay;
};

TEST_F(RocketTest, WithASnowGoalTheRocketsAimAtDifferentSnowCellsNoneNextToAnotherAndAtPiecesOnlyOnceNoSnowIsLeft) {
  level->isSnowGame = true;
  FillNormal(2);
  // A block of snow: taking one cell takes its direct neighbours out of the list.
  std::set<Board*> snow;
  for (int x = 2; x <= 6; ++x)
    for (int y = 5; y <= 7; ++y) {
      Board* b = Lay(PanelKind<SnowPanel>(), x, y, 0);
      b->RemovePiece();
      snow.insert(b);
    }
  // Every rocket is on the board before the first fires: the piece list is taken then.
  for (Point p : {Point{0, 0}, Point{8, 0}, Point{8, 1}, Point{0, 1}}) LayRocket(p.X, p.Y);
  Cell(0, 0)->Hit();
  ASSERT_EQ(overlay.flights.size(), 3u);
  const std::vector<Board*> first = overlay.Targets();
  for (Board* t : first) EXPECT_TRUE(snow.count(t)) << t->ToString();
  EXPECT_EQ(std::set<Board*>(first.begin(), first.end()).size(), 3u);
  for (size_t i = 0; i < first.size(); ++i)
    for (size_t j = i + 1; j < first.size(); ++j) EXPECT_FALSE(Adjacent(first[i], first[j]));
  // The rockets start 0.3, 0.4, 0.5 s into their flights from the rocket's cell.
  EXPECT_FLOAT_EQ(overlay.flights[1].startSec, 0.4f);
  EXPECT_EQ(overlay.flights[2].start, Cell(0, 0));

  // More volleys in the same cascade use up the snow left before they aim at a piece.
  ASSERT_FALSE(RocketBomb::candidateBlocks.empty());
  Cell(8, 0)->Hit();
  Cell(8, 1)->Hit();
  Cell(0, 1)->Hit();
  const std::vector<Board*> later = overlay.Targets(3);
  ASSERT_EQ(later.size(), 9u);
  size_t firstPiece = later.size();
  for (size_t i = 0; i < later.size(); ++i)
    if (!snow.count(later[i])) {
      firstPiece = i;
      break;
    }
  EXPECT_GE(firstPiece, 1u);
  EXPECT_LT(firstPiece, later.size());
  for (size_t i = firstPiece; i < later.size(); ++i) EXPECT_TRUE(later[i]->PD() == Normal()) << later[i]->ToString();
}

TEST_F(RocketTest, OnABonusLevelTargetsStayInTheListSoEveryRocketMayAimAtTheOneGoalCell) {
  level->isSnowGame = true;
  FillNormal(2);
  Board* snow = Lay(PanelKind<SnowPanel>(), 4, 6, 0);
  snow->RemovePiece();
  LayRocket(0, 0)->Hit();
  EXPECT_EQ(overlay.Targets()[0], snow);
  EXPECT_NE(overlay.Targets()[1], snow);  // taken out: the others aim at pieces

  RocketBomb::ClearCandidates();
  level->isBonusGame = true;
  LayRocket(8, 0)->Hit();
  EXPECT_EQ(overlay.Targets(3), (std::vector<Board*>{snow, snow, snow}));
  EXPECT_EQ(RocketBomb::candidateBlocks, (std::vector<Board*>{snow}));
}

TEST_F(RocketTest, WithoutAnOverlayTheGoalsAreTheLevelsInTheGoalBarsOrderAtMostFourKinds) {
  auto modes = [] {
    std::vector<std::string> out;
    for (const MissionGoal& g : IPlayOverlay().CurrentMissions())
      out.push_back(std::to_string(static_cast<int>(g.mode)) + ":" + std::to_string(g.index) + "=" +
                    std::to_string(g.missionCount));
    return out;
  };
  Lay(PanelKind<SnowPanel>(), 1, 1, 0);
  Lay(PanelKind<SnowPanel>(), 2, 1, 0);
  level->isSnowGame = level->isCupcakeGame = level->isCageGame = true;
  level->numberOfCupcake = 3;
  level->numToGet = {4, 0, 6, 0, 0, 0};
  // The colour row comes last of these and adds one icon per colour: five in all.
  EXPECT_EQ(modes(), (std::vector<std::string>{"11:0=2", "13:0=3", "15:0=0", "4:0=4", "4:2=6"}));
  level->isPackageGame = true;
  level->isBonusGame = true;
  EXPECT_EQ(modes(), (std::vector<std::string>{"11:0=2", "13:0=3", "16:0=0", "15:0=0"}));
  EXPECT_TRUE(LevelGoals::Of(nullptr).empty());
}

TEST_F(RocketTest, ARocketHitsItsTargetAndTheFourCellsBesideItButNoHoleNorInvisibleWall) {
  Cell(3, 8)->ResetPanel(PanelKind<EmptyPanel>(), -1, {});
  Cell(4, 3)->ResetPanel(PanelKind<InvisibleObstructionPanel>(), -1, {});
  EXPECT_EQ(RocketBomb::GetHitTarget(Cell(4, 8)), (std::vector<Board*>{Cell(4, 8), Cell(4, 7), Cell(5, 8)}));
  EXPECT_EQ(RocketBomb::GetHitTarget(Cell(4, 4)), (std::vector<Board*>{Cell(4, 4), Cell(4, 5), Cell(5, 4), Cell(3, 4)}));

  // The sticks of a hit cell lose a layer each. Checked before the volley: its rockets aim at pieces
  // drawn at random, and one landing near these sticks would wear them first.
  Board* stick = Cell(6, 6);
  stick->SetBlockerHDurability(1);
  Cell(6, 5)->SetBlockerHDurability(0);  // the stick under (6, 6)
  Cell(5, 6)->SetBlockerVDurability(2);  // on its left
  RocketBomb::HitBlocker(stick);
  EXPECT_EQ(stick->BlockerHDurability(), 0);
  EXPECT_EQ(Cell(6, 5)->BlockerHDurability(), -1);
  EXPECT_EQ(Cell(5, 6)->BlockerVDurability(), 1);

  // On landing: its cells are hit 0.1 s later with a glow each, the marker goes.
  FillNormal(3);
  LayRocket(0, 0)->Hit();
  ASSERT_EQ(overlay.flights.size(), 3u);
  Board* target = overlay.flights[0].target;
  ASSERT_NE(target->ReadyBombView(), nullptr);
  EXPECT_TRUE(target->ReadyBombView()->activeSelf());
  overlay.Land(0, 1);
  EXPECT_FALSE(target->ReadyBombView()->activeSelf());
  EXPECT_EQ(target->State(), Board::STATE::WAIT_DESTROY);
  EXPECT_TRUE(target->IsFilled());
  EXPECT_EQ(InUse("FloorGlow"), static_cast<int>(RocketBomb::GetHitTarget(target).size()));
  EXPECT_EQ(Sounding("rocketbomb_3"), 1);
  Run(0.3);
  for (Board* b : RocketBomb::GetHitTarget(target)) EXPECT_FALSE(b->IsFilled() && b->PD() == Normal()) << b->ToString();
}

TEST_F(RocketTest, ARocketPieceFiresWhenDestroyedAndScoresItsPointsWithoutWearingTheFloor) {
  FillNormal(0);
  Board* rocket = LayRocket(4, 4, 3);
  rocket->SetShadedDurability(1);
  const auto before = gm->Score();
  rocket->Hit(true);
  EXPECT_EQ(overlay.flights.size(), 3u);
  EXPECT_EQ(gm->RocketBombAnimatingCount, 1);
  EXPECT_EQ(gm->Score() - before, Rocket()->destroyScore);
  EXPECT_EQ(rocket->ShadedDurability(), 1);
  EXPECT_EQ(Sounding("rocketbomb_1"), 1);
  // The rockets wear the firing piece's face.
  auto* volley = QVPool::GetUsingItems("RocketBomb").front()->GetComponent<RocketBomb>();
  EXPECT_EQ(volley->rocketSprites[0]->sprite(), gm->TemplateSprite("RocketBombPiece_Blue"));
  // Forced removal does not fire.
  LayRocket(8, 8)->RemovePiece(true);
  EXPECT_EQ(overlay.flights.size(), 3u);
}

TEST_F(RocketTest, TwoRocketPiecesKeepTheFlightCountUpAndTheDropPhaseWaitingUntilBothVolleysHaveHit) {
  FillNormal(0);
  LayRocket(2, 2)->Hit();
  LayRocket(6, 6)->Hit();
  ASSERT_EQ(overlay.flights.size(), 6u);
  EXPECT_EQ(gm->RocketBombAnimatingCount, 2);
  Run(0.5);
  EXPECT_EQ(gm->dropPump->Next(), gm->dropPump);
  // The second volley's rockets land first, in reverse: its completion waits for its last hit.
  overlay.Land(5, 1);
  overlay.Land(3, 2);
  EXPECT_EQ(gm->RocketBombAnimatingCount, 1);
  overlay.Land(0, 2);
  EXPECT_EQ(gm->RocketBombAnimatingCount, 1);
  Run(0.5);
  EXPECT_EQ(gm->dropPump->Next(), gm->dropPump);
  overlay.Land(2, 1);
  EXPECT_EQ(gm->RocketBombAnimatingCount, 0);
  GamePump* next = gm->dropPump;
  for (int i = 0; i < 600 && next == gm->dropPump; ++i) {
    Frames(1);
    next = gm->dropPump->Next();
  }
  EXPECT_NE(next, gm->dropPump);
  // Both views go back to the pool 2 s after their volley.
  EXPECT_EQ(InUse("RocketBomb"), 2);
  Run(2.1);
  EXPECT_EQ(InUse("RocketBomb"), 0);
  EXPECT_TRUE(gm->AbandonList().empty());
}

TEST_F(RocketTest, ABoxOfDurabilityOneShowsItsStagesFiresOnTheSecondHitAndIsAnOrdinaryCellASecondLater) {
  FillNormal(0);
  Board* box = Cell(4, 4);
  box->RemovePiece();
  box->ResetPanel(Box(), 1, {});
  EXPECT_EQ(BoxStage(box), "rest");
  box->SplashHit();
  EXPECT_EQ(BoxStage(box), "2nd");
  EXPECT_EQ(box->Panel()->Durability(), 0);
  EXPECT_TRUE(overlay.flights.empty());
  const auto before = gm->Score();
  box->Hit(0.f, true, 0);  // a special's ray: not by match
  EXPECT_EQ(BoxStage(box), "3rd");
  ASSERT_EQ(overlay.flights.size(), 3u);
  EXPECT_EQ(overlay.flights[0].start, box);
  EXPECT_EQ(gm->RocketBombAnimatingCount, 1);
  // The rockets look like the box.
  auto* volley = QVPool::GetUsingItems("RocketBomb").front()->GetComponent<RocketBomb>();
  EXPECT_EQ(volley->rocketSprites[0]->sprite(), gm->TemplateSprite("RocketBombBox1"));
  Run(0.9);
  EXPECT_EQ(box->PND(), Box());
  Run(0.2);
  EXPECT_EQ(box->PND(), Basic());
  EXPECT_EQ(gm->Score() - before, Box()->destroyScore);
}

TEST_F(RocketTest, ABoxHitAgainBeforeItTurnsIntoAnOrdinaryCellFiresAgain) {
  FillNormal(0);
  Board* box = Cell(4, 4);
  box->RemovePiece();
  box->ResetPanel(Box(), 0, {});
  box->Hit();
  Run(0.5);
  box->Hit();
  EXPECT_EQ(overlay.flights.size(), 6u);
  EXPECT_EQ(gm->RocketBombAnimatingCount, 2);
}

TEST_F(RocketTest, AVolleyCompletesWhenEveryLaunchedRocketHasHitWhateverTheirNumber) {
  struct Case {
    const char* name;
    int pieces;   // normal pieces on an otherwise empty board
    int rockets;  // rockets the view carries
    size_t flights;
  };
  for (const Case& c : {Case{"three rockets, three targets", 3, 3, 3}, Case{"no target at all", 0, 3, 0},
                        Case{"a view with two rockets", 9, 2, 2}, Case{"a view without rockets", 9, 0, 0}}) {
    SCOPED_TRACE(c.name);
    overlay.flights.clear();
    RocketBomb::ClearCandidates();
    for (Board* b : gm->Boards()) b->RemovePiece();
    for (int i = 0; i < c.pieces; ++i) LayNormal(2 * i % 9, 2 * (2 * i / 9), 1);
    auto* volley = QVPool::GetItem<RocketBomb>("RocketBomb", gm->transform());
    ASSERT_NE(volley, nullptr);
    volley->rockets.resize(static_cast<size_t>(c.rockets));
    int done = 0;
    volley->Fire(Cell(8, 8), [&done] { ++done; });
    EXPECT_EQ(overlay.flights.size(), c.flights);
    for (size_t i = 0; i < overlay.flights.size(); ++i) {
      EXPECT_EQ(done, 0);
      overlay.Land(i, 1);
    }
    EXPECT_EQ(done, 1);
    QVPool::Abandon(volley->gameObject());
    Frames(1);
  }
}

TEST_F(RocketTest, ARocketPieceOnABoardWithNothingToAimAtBringsTheFlightCountStraightBack) {
  Board* rocket = LayRocket(4, 4);
  rocket->Hit();
  EXPECT_TRUE(overlay.flights.empty());
  EXPECT_EQ(gm->RocketBombAnimatingCount, 0);
}

TEST_F(RocketTest, AVolleyInFlightWhenTheLevelIsSetUpAgainHitsNothingOnTheNewBoardAndItsViewGoesBack) {
  gm->playOverlayHandler = nullptr;  // the inert overlay's flights: they would land 0.1 s in
  level->pieces.assign(GameManager::kCellCount, 0);
  gm->Reset(level.get());
  LayRocket(4, 4)->Hit();
  Board* box = Cell(0, 0);
  box->RemovePiece();
  box->ResetPanel(Box(), 0, {});
  box->Hit();
  EXPECT_EQ(InUse("RocketBomb"), 2);
  gm->Reset(level.get());
  EXPECT_EQ(gm->RocketBombAnimatingCount, 0);
  std::vector<GamePiece*> pieces;
  for (Board* b : gm->Boards()) pieces.push_back(b->Piece());
  Run(3.0);
  for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(gm->Boards()[i]->Piece(), pieces[i]);
  EXPECT_EQ(InUse("RocketBomb"), 0);
  EXPECT_EQ(gm->RocketBombAnimatingCount, 0);
}

}  // namespace
}  // namespace puzzletest
