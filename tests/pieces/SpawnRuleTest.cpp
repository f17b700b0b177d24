// The spawn rule of the level pieces: the chance rule with its minimum and maximum, the moves and the
// budget over turns, the entry switch and the column lists, the shared treasure counters, the blocker
// rules, who asks first at a plain creator, the creator variants, and level numbers that make no rule.
#include <vector>

#include "SpawnFixture.h"
#include "runtime/Log.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;
using LogType = rt::LogType;

// The time bomb's rule with the given numbers.
struct ChanceCase {
  const char* name;
  int minimum, maximum, budget, needed;
  int standing;   // time bombs on the board before the requests
  int moves;      // moves made before the requests
  int countedMoves;
  const char* answers;  // Y or N for each request in one turn
  int budgetLeft;
};

const ChanceCase kChanceCases[] = {
    {"a maximum of 0 counts no moves", 0, 0, 0, 1, 0, 3, 0, "N", 1},
    {"moves needed 0 spawn until one stands", 0, 0, 0, 0, 0, 0, 0, "YN", 0},
    {"below the minimum every request succeeds", 3, 5, 1, 0, 0, 0, 0, "YYYN", -2},
    {"at two of a minimum of 3 the budget decides", 3, 5, 1, 0, 2, 0, 0, "YN", 0},
    {"without a minimum the budget decides", 0, 5, 2, 0, 0, 0, 0, "YYN", 0},
    {"the maximum stops every request", 0, 2, 5, 0, 2, 1, 0, "N", 5},
    {"too few moves", 0, 5, 1, 2, 0, 1, 1, "N", 1},
    {"enough moves", 0, 5, 1, 2, 0, 2, 2, "YN", 0},
};

TEST_F(SpawnTest, TheChanceRuleCountsTheBoardTheMovesAndTheBudget) {
  for (const ChanceCase& c : kChanceCases) {
    SCOPED_TRACE(c.name);
    level->minTimeBombCount = c.minimum;
    level->maxTimeBombCount = c.maximum;
    level->timeBombSpawnCountPerMove = c.budget;
    level->movePerTimeBomb = c.needed;
    LayStill();
    SpawnTestKind* bomb = Kind(PieceCode::TimeBombPiece);
    for (int i = 0; i < c.standing; ++i) Cell(i, 8)->ResetPiece(bomb, 0, -1);
    ASSERT_EQ(OnBoard(PieceCode::TimeBombPiece), c.standing);
    Moves(c.moves);
    EXPECT_EQ(bomb->Counter().moves, c.countedMoves);
    std::string answers;
    for (size_t i = 0; c.answers[i]; ++i) answers += Board::SpawnTimeBomb(Cell(static_cast<int>(i), 0)) ? 'Y' : 'N';
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(bomb->Counter().spawnableCount, c.budgetLeft);
  }
}

TEST_F(SpawnTest, TheBudgetReturnsEachTurnAndTheMovesRestartAfterATurnThatSpawned) {
  level->movePerTimeBomb = 1;
  level->maxTimeBombCount = 5;
  level->timeBombSpawnCountPerMove = 1;
  LayStill();
  SpawnTestKind* bomb = Kind(PieceCode::TimeBombPiece);
  Moves(1);
  EXPECT_TRUE(Board::SpawnTimeBomb(Cell(0, 0)));
  EXPECT_FALSE(Board::SpawnTimeBomb(Cell(1, 0)));  // the turn's budget is spent
  QKVRelay::FireOnBoardStable();
  EXPECT_EQ(bomb->Counter().spawnableCount, 1);
  EXPECT_EQ(bomb->Counter().moves, 0);
  EXPECT_FALSE(Board::SpawnTimeBomb(Cell(1, 0)));  // the count starts again
  Moves(3);
  QKVRelay::FireOnBoardStable();  // a turn without a spawn keeps the moves
  EXPECT_EQ(bomb->Counter().moves, 3);
  EXPECT_TRUE(Board::SpawnTimeBomb(Cell(1, 0)));
  // A new level starts afresh.
  Lay();
  EXPECT_EQ(bomb->Counter().moves, 0);
  EXPECT_FALSE(bomb->Counter().spawned);
}

TEST_F(SpawnTest, TheEntrySwitchAndTheColumnsComeFirstAndLeaveTheCountersAlone) {
  level->maxTimeBombCount = 5;
  level->enableTimeBomb = false;
  level->enableChameleon = true;
  level->maxChameleonPieceCount = 5;
  level->enableTreasure = true;
  level->isTreasureGame = true;
  level->maxOnScreen = 5;
  level->treasureSpawnCountPerMove = 9;
  LayStill();
  SpawnTestKind* bomb = Kind(PieceCode::TimeBombPiece);
  EXPECT_EQ(bomb->GetSpawnableDefinition(Point(4, 4)), nullptr);
  EXPECT_EQ(bomb->Counter().spawnableCount, 1);
  EXPECT_TRUE(bomb->IsChanceOfSpawn());  // the creators skip the switch

  SpawnTestKind* chameleon = Kind(PieceCode::ChameleonPiece);
  EXPECT_EQ(chameleon->GetSpawnableDefinition(Point(3, 4)), nullptr);  // no column list: never
  level->chameleonSpawnColumn = {3};
  EXPECT_EQ(chameleon->GetSpawnableDefinition(Point(2, 4)), nullptr);
  EXPECT_EQ(chameleon->GetSpawnableDefinition(Point(3, 4)), chameleon);

  SpawnTestKind* icePop = Kind(PieceCode::IcePopPiece);
  EXPECT_EQ(icePop->GetSpawnableDefinition(Point(7, 4)), icePop);  // no column list: any column
  level->treasureSpawnColumn = {1};
  EXPECT_EQ(icePop->GetSpawnableDefinition(Point(7, 4)), nullptr);
  EXPECT_EQ(icePop->GetSpawnableDefinition(Point(1, 4)), icePop);
}

TEST_F(SpawnTest, IcePopsAndConesShareOneCounterAndOneBudget) {
  level->enableTreasure = true;
  level->isTreasureGame = true;
  level->maxOnScreen = 4;
  level->movePerTreasure = 1;
  level->treasureSpawnCountPerMove = 1;
  LayStill();
  SpawnTestKind* icePop = Kind(PieceCode::IcePopPiece);
  SpawnTestKind* cone = Kind(PieceCode::IcecreamConePiece);
  EXPECT_EQ(&icePop->Counter(), &cone->Counter());
  Moves(2);
  EXPECT_EQ(cone->Counter().moves, 2);  // one subscription counts each move once
  icePop->allows = false;               // the level needs no more ice pops
  EXPECT_TRUE(Board::SpawnIcecream(Cell(0, 0)));
  EXPECT_EQ(Cell(0, 0)->PD(), cone);
  EXPECT_FALSE(Board::SpawnIcecream(Cell(1, 0)));  // one treasure of either kind per turn
  QKVRelay::FireOnBoardStable();
  icePop->allows = true;
  Moves(1);
  EXPECT_TRUE(Board::SpawnIcecream(Cell(1, 0)));
  EXPECT_EQ(Cell(1, 0)->PD(), icePop);
  // Ice pops and cones together fill the screen.
  Cell(2, 0)->ResetPiece(cone, 0, -1);
  Cell(3, 0)->ResetPiece(icePop, 0, -1);
  QKVRelay::FireOnBoardStable();
  Moves(1);
  EXPECT_EQ(icePop->Counter().moves, 0);
  EXPECT_FALSE(Board::SpawnIcecream(Cell(4, 0)));
}

TEST_F(SpawnTest, TheFairyAndTheSpiralSnowHaveTheirOwnConditions) {
  level->isFairyGame = true;
  level->enableFairyPiece = true;
  level->numberOfFairy = 3;
  level->maxFairyPieceCount = 5;
  level->fairyPieceSpawnCountPerMove = 5;
  level->enableSpiralSnow = true;
  level->maxSpiralSnowCount = 5;
  level->spiralSnowSpawnCountPerMove = 5;
  LayStill();
  SpawnTestKind* fairy = Kind(PieceCode::FairyPiece);
  EXPECT_FALSE(fairy->IsChanceOfSpawn());  // only while the level is played
  gm->SetState(QKV_GAMESTATE::PLAY);
  gm->FairyMatchCount = 2;
  Cell(0, 8)->ResetPiece(fairy, 0, -1);
  EXPECT_FALSE(fairy->IsChanceOfSpawn());  // 2 collected + 1 standing reach the 3 the level has
  gm->FairyMatchCount = 1;
  EXPECT_TRUE(fairy->IsChanceOfSpawn());
  gm->SetState(QKV_GAMESTATE::PAUSE);

  SpawnTestKind* spiral = Kind(PieceCode::SpiralSnowPiece);
  EXPECT_TRUE(Board::SpawnSpiralSnow(Cell(0, 0)));
  EXPECT_EQ(Cell(0, 0)->ColorIndex(), 0);
  spiral->RefuseForThisTurn();  // one was destroyed in this turn
  EXPECT_FALSE(Board::SpawnSpiralSnow(Cell(1, 0)));
  QKVRelay::FireOnBoardStable();
  EXPECT_TRUE(Board::SpawnSpiralSnow(Cell(1, 0)));
}

TEST_F(SpawnTest, BlockersTestTheirColumnsAndRefuseWithoutAnyList) {
  Data::ImpressionInfo doughnut;
  doughnut.enable = true;
  doughnut.maxCount = 3;
  doughnut.spawnCount = 3;
  Data::ImpressionInfo honey = doughnut;
  level->blockerInfos = {doughnut, honey};
  level->defaultSpawnColumn = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  level->blockerSpawnColumn = {};
  LayStill();
  SpawnTestKind* bubble = Kind(PieceCode::MagicBubblePiece);
  SpawnTestKind* bread = Kind(PieceCode::HoneyBreadPiece);
  // Without blockerSpawnColumn both take the level's spawn columns.
  EXPECT_EQ(bubble->GetSpawnableDefinition(Point(6, 4)), bubble);
  EXPECT_EQ(bread->GetSpawnableDefinition(Point(6, 4)), bread);
  level->blockerSpawnColumn = {2};
  EXPECT_FALSE(bubble->IsChanceOfSpawn(Point(6, 4)));
  EXPECT_TRUE(bubble->IsChanceOfSpawn(Point(2, 4)));
  // A doughnut level spawns no doughnuts; the honey bread goes on.
  level->isDoughnutGame = true;
  EXPECT_EQ(bubble->GetSpawnableDefinition(Point(2, 4)), nullptr);
  EXPECT_EQ(bread->GetSpawnableDefinition(Point(2, 4)), bread);

  // Neither list: refused, and said once.
  level->blockerSpawnColumn = {};
  level->defaultSpawnColumn = {};
  rt::LogCapture capture;
  for (int x = 0; x < 9; ++x) EXPECT_EQ(bread->GetSpawnableDefinition(Point(x, 4)), nullptr);
  EXPECT_EQ(capture.Count(LogType::Error, "neither blockerSpawnColumn nor defaultSpawnColumn"), 1);

  // A level without blockerInfos has no blocker rule: nothing counts, nothing spawns.
  level->blockerInfos.clear();
  level->defaultSpawnColumn = {2};
  Moves(2);
  EXPECT_EQ(bread->GetSpawnableDefinition(Point(2, 4)), nullptr);
}

TEST_F(SpawnTest, APlainCreatorAsksTheLaterRegisteredKindFirst) {
  for (int x : {2, 4, 6}) SetPanel(x, 8, PanelCode::CreatorPanel);
  level->enableTimeBomb = true;
  level->maxTimeBombCount = 5;
  level->enableMysteryPiece = true;
  level->maxMysteryPieceCount = 5;
  LayStill();
  SpawnTestKind* bomb = Kind(PieceCode::TimeBombPiece);
  SpawnTestKind* mystery = Kind(PieceCode::MysteryPiece);
  EXPECT_EQ(RefillFromAbove(Cell(2, 7)), mystery);  // both are due; the mystery piece comes later
  EXPECT_FALSE(bomb->Counter().spawned);
  EXPECT_EQ(bomb->Counter().spawnableCount, 1);
  EXPECT_EQ(RefillFromAbove(Cell(4, 7)), bomb);  // the mystery piece's budget is spent
  EXPECT_TRUE(GameManager::IsNormalKind(RefillFromAbove(Cell(6, 7))));  // neither is due any more
}

TEST_F(SpawnTest, ATimeBombCreatorOnACollectTimeBombLevelMakesNormalPieces) {
  SetPanel(4, 8, PanelCode::CreatorBombPanel);
  level->maxTimeBombCount = 5;
  level->timeBombSpawnCountPerMove = 5;
  level->isGetTimeBombGame = true;
  LayStill();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(GameManager::IsNormalKind(RefillFromAbove(Cell(4, 7))));
    Land();
  }
  // Without the goal the same creator makes time bombs, its entry switch off as it is.
  level->isGetTimeBombGame = false;
  EXPECT_EQ(RefillFromAbove(Cell(4, 7)), Kind(PieceCode::TimeBombPiece));
}

// What each creator variant makes when only some of its kinds' rules allow one now.
struct VariantCase {
  PanelCode creator;
  std::vector<PieceCode> due;  // the kinds whose chance says yes
  PieceCode made;              // NormalPiece for a normal piece
};

TEST_F(SpawnTest, CreatorVariantsTryTheirKindsInTheirOrderThenMakeANormalPiece) {
  using P = PieceCode;
  const VariantCase cases[] = {
      {PanelCode::CreatorBombPanel, {P::TimeBombPiece}, P::TimeBombPiece},
      {PanelCode::CreatorBombPanel, {P::SpiralSnowPiece, P::IcePopPiece}, P::NormalPiece},
      {PanelCode::CreatorSpiralPanel, {P::SpiralSnowPiece, P::TimeBombPiece}, P::SpiralSnowPiece},
      {PanelCode::CreatorIcecreamPanel, {P::IcePopPiece, P::IcecreamConePiece}, P::IcePopPiece},
      {PanelCode::CreatorIcecreamPanel, {P::IcecreamConePiece}, P::IcecreamConePiece},
      {PanelCode::CreatorIcecreamPanel, {P::TimeBombPiece}, P::NormalPiece},
      {PanelCode::CreatorSpiralBombPanel, {P::TimeBombPiece, P::SpiralSnowPiece}, P::TimeBombPiece},
      {PanelCode::CreatorSpiralBombPanel, {P::SpiralSnowPiece}, P::SpiralSnowPiece},
      {PanelCode::CreatorIcecreamBombPanel, {P::TimeBombPiece, P::IcecreamConePiece}, P::IcecreamConePiece},
      {PanelCode::CreatorIcecreamBombPanel, {P::TimeBombPiece}, P::TimeBombPiece},
      {PanelCode::CreatorIcecreamSpiralPanel, {P::SpiralSnowPiece, P::IcePopPiece}, P::IcePopPiece},
      {PanelCode::CreatorIcecreamSpiralPanel, {P::SpiralSnowPiece, P::TimeBombPiece}, P::SpiralSnowPiece},
      {PanelCode::CreatorIcecreamSpiralPanel, {P::TimeBombPiece}, P::NormalPiece},
      // A chameleon creator asks like a plain one: the entry switches and columns count.
      {PanelCode::CreatorChameleonPanel, {P::TimeBombPiece, P::SpiralSnowPiece, P::IcePopPiece}, P::NormalPiece},
      {PanelCode::CreatorChameleonPanel, {P::ChameleonPiece}, P::ChameleonPiece},
  };
  const P fixedKinds[] = {P::TimeBombPiece, P::SpiralSnowPiece, P::IcePopPiece, P::IcecreamConePiece, P::ChameleonPiece};
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(std::string(Data::kPanelClassNames[static_cast<size_t>(c.creator)]) + " -> " +
                 std::string(Data::kPieceClassNames[static_cast<size_t>(c.made)]));
    level = nibtest::MakeLevel("test.level");
    gm->SetCurrentLevel(level.get());
    SetPanel(4, 8, c.creator);
    level->maxTimeBombCount = level->maxSpiralSnowCount = level->maxChameleonPieceCount = 5;
    level->isTreasureGame = true;
    level->maxOnScreen = 5;
    level->enableChameleon = true;
    level->chameleonSpawnColumn = {4};
    LayStill();
    for (P kind : fixedKinds)
      Kind(kind)->allows = std::find(c.due.begin(), c.due.end(), kind) != c.due.end();
    PieceDefinition* made = RefillFromAbove(Cell(4, 7));
    ASSERT_NE(made, nullptr);
    if (c.made == P::NormalPiece) {
      EXPECT_TRUE(GameManager::IsNormalKind(made)) << made->ClassName();
      continue;
    }
    EXPECT_EQ(made, Kind(c.made)) << made->ClassName();
    if (c.made == P::SpiralSnowPiece || c.made == P::IcePopPiece || c.made == P::IcecreamConePiece) {
      EXPECT_EQ(Cell(4, 7)->ColorIndex(), 0);
    }
  }
}

TEST_F(SpawnTest, NumbersBelowZeroAreLoggedAndTheCellGetsANormalPiece) {
  SetPanel(4, 8, PanelCode::CreatorBombPanel);
  level->maxTimeBombCount = 5;
  level->movePerTimeBomb = -1;
  Data::ImpressionInfo bad;
  bad.enable = true;
  bad.spawnCount = -2;
  level->blockerInfos = {bad};
  level->defaultSpawnColumn = {4};
  rt::LogCapture capture;
  LayStill();
  Moves(1);
  EXPECT_EQ(Kind(PieceCode::TimeBombPiece)->Counter().moves, 0);
  EXPECT_TRUE(GameManager::IsNormalKind(RefillFromAbove(Cell(4, 7))));
  EXPECT_EQ(Kind(PieceCode::MagicBubblePiece)->GetSpawnableDefinition(Point(4, 4)), nullptr);
  EXPECT_EQ(capture.Count(LogType::Error, "movePerTimeBomb is -1, below 0; TimeBombPiece does not spawn."), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "blockerInfos[0].spawnCount is -2, below 0; MagicBubblePiece does not spawn."), 1);
}

}  // namespace
}  // namespace puzzletest
