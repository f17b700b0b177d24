// The spawned collectibles and obstacles with their real kinds and views: the treasures (what the level
// still needs, the shared budget, collection on an exit), the fairy, the chameleon and the spiral snow.
#include <string>
#include <vector>

#include "engine/ControllerFixture.h"
#include "engine/phases/Phases.h"
#include "leveldata/LevelTree.h"
#include "pieces/creatures/ChameleonPiece.h"
#include "pieces/creatures/FairyPiece.h"
#include "pieces/blockers/SpiralSnowPiece.h"
#include "pieces/creatures/TreasurePieces.h"
#include "runtime/audio/Audio.h"
#include "runtime/draw/Sprite.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

using Data::PieceCode;

// Checks the real treasure, fairy, chameleon and spiral snow kinds against a controller whose turn
// loop stands still. A test first writes its rules into level, then calls LayStill, and from there
// plays the turn by hand: it places pieces with ResetPiece, destroys them with Hit, asks for
// spawns, and ends the turn with QKVRelay::FireOnBoardStable. Frame, Run and Land let time pass
// for falls, delayed events and removed views. The derived fixtures set limits loose enough that
// the one rule under test decides the outcome.
class SpawnedKindsTest : public ControllerTest {
 protected:
  // The level laid; the turn loop is not running, the test drives the refill and the relay.
  void LayStill(QKV_GAMESTATE state = QKV_GAMESTATE::PLAY) {
    Lay();
    // The state is set after Lay, so it is the one the test starts from. PLAY is the default
    // because fairies spawn in no other state used here.
    gm->SetState(state);
  }
  template <class Kind>
  Kind* KindOf() const {
    return gm->GetPieceType<Kind>();
  }
  static int OnBoard(PieceCode code) { return SpawnedBlock::TotalCount(code); }
  static int Sounding(const std::string& clip) {
    int n = 0;
    for (const auto& v : rt::Audio::Voices()) n += v.clip == clip ? 1 : 0;
    return n;
  }
  // Lets the falls under way land.
  void Land() {
    // Gives up after 180 frames without failing, so a fall that never ends shows up in the checks
    // that follow the call.
    for (int i = 0; i < 180 && !gm->IsAllBoardStable(); ++i) Frame();
  }
};

// ---- Treasures ----

class TreasureTest : public SpawnedKindsTest {
 protected:
  void SetUp() override {
    SpawnedKindsTest::SetUp();
    level->isTreasureGame = true;
    level->enableTreasure = true;
    // With no moves needed and room for five on screen and per turn, a request is limited by what
    // the level still needs, unless a test lowers a number before LayStill.
    level->movePerTreasure = 0;
    level->maxOnScreen = 5;
    level->treasureSpawnCountPerMove = 5;
  }
  // A request of an ice-cream creator at (x, 0): the kind it made, or none.
  PieceDefinition* Request(int x) {
    Board* b = Cell(x, 0);
    b->RemovePiece();
    // PD is read only after a successful spawn; a refused request leaves the cell empty and
    // returns null.
    return Board::SpawnIcecream(b) ? b->PD() : nullptr;
  }
};

TEST_F(TreasureTest, ALevelOfThreeIcePopsAndNoConesSpawnsOnlyIcePopsAndStopsAtThreeCollectedOrStanding) {
  level->icePop = 3;
  level->icecreamCone = 0;
  LayStill();
  std::string made;
  // Five requests fit both the budget of 5 and the screen maximum of 5, so the stop after the
  // third can only come from the need for 3 ice pops.
  for (int x = 0; x < 5; ++x) {
    PieceDefinition* kind = Request(x);
    made += !kind ? '-' : kind->Is(PieceCode::IcePopPiece) ? 'P' : 'C';
  }
  EXPECT_EQ(made, "PPP--");
  EXPECT_EQ(OnBoard(PieceCode::IcePopPiece), 3);
  // One of them collected: collected and standing still cover the need.
  gm->IcePopCollectCount = 1;
  // Now 1 collected + 2 standing = 3, still the whole need. The budget has 5 - 3 = 2 left, so it
  // is not what refuses the next request. The frame lets the removal reach the count of standing
  // views.
  Cell(0, 0)->RemovePiece();
  Frame();
  EXPECT_EQ(Request(6), nullptr);
  // A plain creator asks the cone too: the level needs none.
  EXPECT_EQ(KindOf<IcecreamConePiece>()->GetSpawnableDefinition({7, 0}), nullptr);
  EXPECT_FALSE(KindOf<IcecreamConePiece>()->CanSpawn());
}

TEST_F(TreasureTest, ASharedBudgetOfOneGivesOneTreasureATurnOfEitherKind) {
  level->icePop = 3;
  level->icecreamCone = 3;
  level->treasureSpawnCountPerMove = 1;
  LayStill();
  EXPECT_NE(Request(0), nullptr);
  EXPECT_EQ(Request(1), nullptr);
  EXPECT_EQ(KindOf<IcecreamConePiece>()->GetSpawnableDefinition({2, 0}), nullptr);
  QKVRelay::FireOnBoardStable();
  // Asking is enough to spend the budget: no piece is placed here, yet the ice pop is refused on
  // the next line although the level still needs some.
  EXPECT_NE(KindOf<IcecreamConePiece>()->GetSpawnableDefinition({2, 0}), nullptr);
  EXPECT_EQ(KindOf<IcePopPiece>()->GetSpawnableDefinition({3, 0}), nullptr);
}

TEST_F(TreasureTest, ATreasureComingToRestOnAnExitIsCollectedWithItsSoundAndOneElsewhereStays) {
  level->icePop = 3;
  level->treasureGoal = {4, 0};
  LayStill(QKV_GAMESTATE::PAUSE);
  std::vector<std::string> events;
  // The watch writes into events, so events is declared first and outlives it.
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectTreasure, "collect");
  watch.Watch(QKVRelay::OnCollectTreasureForDisplay, "display");
  Cell(4, 1)->ResetPiece(KindOf<IcePopPiece>(), 0, -1);
  Cell(6, 1)->ResetPiece(KindOf<IcePopPiece>(), 0, -1);
  // Emptying the two bottom cells and stealing from above makes both ice pops fall one row: column
  // 4 ends on the exit, column 6 on an ordinary cell.
  for (int x : {4, 6}) {
    Cell(x, 0)->RemovePiece();
    Cell(x, 0)->StealPiece();
  }
  for (Board* b : gm->Boards()) b->IsStealed = false;
  Land();
  EXPECT_EQ(Sounding("collect_sinker"), 1);
  EXPECT_EQ(gm->IcePopCollectCount, 1);
  // The exit may be empty or already hold another piece; IsFilled comes first so that PD is read
  // only on a filled cell.
  EXPECT_FALSE(Cell(4, 0)->IsFilled() && Cell(4, 0)->PD()->IsTreasurePiece());
  ASSERT_TRUE(Cell(6, 0)->IsFilled());
  EXPECT_TRUE(Cell(6, 0)->PD()->Is(PieceCode::IcePopPiece));
  Run(1.0);
  // The trailing 2 is what remains: 3 ice pops needed less the 1 collected. The piece in column 6
  // adds no event.
  EXPECT_EQ(events, (std::vector<std::string>{"collect 0 2", "display 0 2"}));
  EXPECT_EQ(gm->Score(), 0);  // a collection scores nothing
}

TEST_F(TreasureTest, ExitsOffTheBoardAreLoggedAndATreasureIsCollectedOnTheOthers) {
  level->icePop = 1;
  // The list is read as x, y pairs: (9, 0) lies past the last column, 8, and (2, -1) below the
  // bottom row, which gives two errors and leaves (4, 0) as the only exit. The capture has to
  // exist before LayStill, since laying the board logs them.
  level->treasureGoal = {9, 0, 4, 0, 2, -1};
  rt::LogCapture capture;
  LayStill(QKV_GAMESTATE::PAUSE);
  EXPECT_EQ(capture.Count(rt::LogType::Error, "treasureGoal"), 2);
  Cell(4, 1)->ResetPiece(KindOf<IcePopPiece>(), 0, -1);
  Cell(4, 0)->RemovePiece();
  Cell(4, 0)->StealPiece();
  Land();
  EXPECT_EQ(gm->IcePopCollectCount, 1);
  EXPECT_EQ(gm->TreasuresCollectCount(), gm->TotalRequireTreasureCount());  // the treasure goal is met
}

TEST_F(TreasureTest, TreasuresNeitherLinkNorBreak) {
  level->icePop = 1;
  LayStill();
  Board* b = Cell(3, 3);
  b->ResetPiece(KindOf<IcePopPiece>(), 0, -1);
  EXPECT_FALSE(b->Piece()->IsMatchable());
  b->Hit(false, true, 0.f, 0);
  Run(0.5);
  ASSERT_TRUE(b->IsFilled());
  EXPECT_TRUE(b->PD()->Is(PieceCode::IcePopPiece));
}

// ---- Fairies ----

class FairyTest : public SpawnedKindsTest {
 protected:
  void SetUp() override {
    SpawnedKindsTest::SetUp();
    level->isFairyGame = true;
    level->enableFairyPiece = true;
    // The level's total of 3 is below the screen maximum and the turn budget, both 5, so collected
    // plus standing fairies reach their limit first.
    level->numberOfFairy = 3;
    level->maxFairyPieceCount = 5;
    level->fairyPieceSpawnCountPerMove = 5;
  }
};

TEST_F(FairyTest, TwoCollectedAndOneStandingGiveNoSpawnAndNoneAreSpawnedOutsidePlay) {
  LayStill();
  FairyPiece* fairy = KindOf<FairyPiece>();
  gm->FairyMatchCount = 2;
  Cell(0, 8)->ResetPiece(fairy, 1, -1);
  ASSERT_EQ(OnBoard(PieceCode::FairyPiece), 1);
  // 2 collected + 1 standing = 3, the level's total. Once the standing one is removed, 2 + 0
  // leaves room for one, and the later refusal in BONUS comes from the state alone.
  EXPECT_EQ(fairy->GetSpawnableDefinition({4, 0}), nullptr);
  Cell(0, 8)->RemovePiece();
  Frame();
  EXPECT_EQ(fairy->GetSpawnableDefinition({4, 0}), fairy);
  gm->SetState(QKV_GAMESTATE::BONUS);
  EXPECT_EQ(fairy->GetSpawnableDefinition({4, 0}), nullptr);
}

TEST_F(FairyTest, EveryDestroyedFairyCountsByLinkOrPowerAndTheRemainderNeverGoesBelowZero) {
  LayStill();
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeRemainFairy, "fairies");
  // Four fairies against a total of 3: the reported remainder runs 2, 1, 0 and then stays at 0,
  // while FairyMatchCount goes on to 4.
  for (int x = 0; x < 4; ++x) Cell(x, 4)->ResetPiece(KindOf<FairyPiece>(), x % 3, -1);
  Cell(0, 4)->Hit(true, true, 0.f, 0);         // in a link
  // A float as first argument picks the other Hit overload, the one for special powers.
  Cell(1, 4)->Hit(0.f, true, 0);               // a special power
  Cell(2, 4)->Hit(false, true, 0.f, 0);
  Cell(3, 4)->Hit(false, true, 0.f, 0);
  EXPECT_EQ(gm->FairyMatchCount, 4);
  EXPECT_EQ(events, (std::vector<std::string>{"fairies 2", "fairies 1", "fairies 0", "fairies 0"}));
}

// ---- Chameleons ----

class ChameleonTest : public SpawnedKindsTest {};

TEST_F(ChameleonTest, AChameleonsNextColourDiffersFromItsOwn) {
  LayStill();
  ChameleonPiece* kind = KindOf<ChameleonPiece>();
  // One piece could differ by luck, so thirty are tried, filling the board row by row: i = 29
  // lands on (2, 3).
  for (int i = 0; i < 30; ++i) {
    Board* b = Cell(i % 9, i / 9);
    b->ResetPiece(kind, 2, -1);
    auto* view = b->Piece()->GO()->GetComponent<Chameleon>();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->NextIndex(), 2);
    EXPECT_EQ(b->ColorIndex(), 2);
  }
}

TEST_F(ChameleonTest, OnALevelWithOneColourTheNextColourIsItsOwnAndThatIsLogged) {
  // Only colour 2 has any probability, so there is no different colour to choose and the next
  // colour falls back to 2.
  level->normalProbability = {0, 0, 100, 0, 0, 0};
  LayStill();
  rt::LogCapture capture;
  Cell(4, 4)->ResetPiece(KindOf<ChameleonPiece>(), 2, -1);
  EXPECT_EQ(Cell(4, 4)->Piece()->GO()->GetComponent<Chameleon>()->NextIndex(), 2);
  EXPECT_EQ(capture.Count(rt::LogType::Error, "one colour in play"), 1);
}

TEST_F(ChameleonTest, ByALinkItScoresNothingButCountsForTheGoalAndByAPowerItScores) {
  level->numToGet = {0, 0, 5, 0, 0, 0};
  LayStill();
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectJewel, "jewel");
  ChameleonPiece* kind = KindOf<ChameleonPiece>();
  Cell(2, 2)->ResetPiece(kind, 2, -1);
  Cell(5, 5)->ResetPiece(kind, 2, -1);
  // Hit returns the points scored. Both hits lower the goal for colour 2, from 5 to 4 and then to
  // 3, but only the second adds to the score, so the total equals a single destroyScore.
  EXPECT_EQ(Cell(2, 2)->Hit(true, true, 0.f, 0), 0);
  EXPECT_EQ(Cell(5, 5)->Hit(0.f, true, 0), kind->destroyScore);  // a special attack
  Run(0.1);
  EXPECT_EQ(gm->JewelMatchCounts[2], 2);
  EXPECT_EQ(events, (std::vector<std::string>{"jewel 2 4", "jewel 2 3"}));
  EXPECT_EQ(gm->Score(), kind->destroyScore);
}

TEST_F(ChameleonTest, ChangeSwapsTheColourShownWithTheNextOneAndReportsTheCell) {
  LayStill(QKV_GAMESTATE::PAUSE);
  Board* b = Cell(3, 3);
  b->ResetPiece(KindOf<ChameleonPiece>(), 1, -1);
  auto* view = b->Piece()->GO()->GetComponent<Chameleon>();
  // Read before Change, because the swap overwrites it with the old colour, 1.
  const int next = view->NextIndex();
  Board* reported = nullptr;
  // The callback comes later than the swap: after 0.3 seconds the colours have changed but no cell
  // is reported, and by 0.7 seconds it is. It writes to a local by reference, so the test must
  // stay in scope until then.
  KindOf<ChameleonPiece>()->Change(b->Piece(), [&reported](Board* cell) { reported = cell; });
  Run(0.3);
  EXPECT_EQ(b->ColorIndex(), next);
  EXPECT_EQ(view->NextIndex(), 1);
  EXPECT_EQ(view->spriteRenderer->sprite()->name, view->sprites[static_cast<size_t>(next)]);
  EXPECT_EQ(reported, nullptr);
  Run(0.4);
  EXPECT_EQ(reported, b);
}

// ---- Spiral snow ----

TEST_F(SpawnedKindsTest, ADestroyedSpiralSnowStopsSpiralSpawnsUntilTheEndOfTheTurn) {
  level->enableSpiralSnow = true;
  level->movePerSpiralSnow = 0;
  level->maxSpiralSnowCount = 5;
  // No moves are needed and five are allowed on the board and per turn, so the refusals below can
  // come only from the destruction in this turn.
  level->spiralSnowSpawnCountPerMove = 5;
  LayStill();
  SpiralSnowPiece* snow = KindOf<SpiralSnowPiece>();
  Board* b = Cell(4, 4);
  b->ResetPiece(snow, 0, -1);
  EXPECT_EQ(b->Hit(false, true, 0.f, 0), snow->destroyScore);
  EXPECT_TRUE(snow->DestroyedThisTurn());
  EXPECT_EQ(InUse("SpiralCrash"), 1);
  Board* top = Cell(6, 0);
  top->RemovePiece();
  EXPECT_FALSE(Board::SpawnSpiralSnow(top));
  // The block holds on both paths, the creator's direct request and the ordinary question to the
  // kind.
  EXPECT_EQ(snow->GetSpawnableDefinition({6, 0}), nullptr);
  // The board-stable event ends the turn and clears the mark, after which the same cell gets its
  // spiral snow.
  QKVRelay::FireOnBoardStable();
  EXPECT_FALSE(snow->DestroyedThisTurn());
  EXPECT_TRUE(Board::SpawnSpiralSnow(top));
  EXPECT_TRUE(top->PD()->Is(PieceCode::SpiralSnowPiece));
  EXPECT_EQ(top->ColorIndex(), 0);
}

}  // namespace
}  // namespace puzzletest
