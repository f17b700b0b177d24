// The mystery piece: what its emptied cell turns into by the level's weights, the goals that exclude
// outcomes, cells that take no panel, and weights that give no outcome.
#include <string>
#include <vector>

#include "engine/ControllerFixture.h"
#include "leveldata/LevelTree.h"
#include "pieces/blockers/BlockerPieces.h"
#include "pieces/creatures/MysteryPiece.h"
#include "pieces/blockers/TimeBombPiece.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;

// Empties mystery cells and reads off what each one turned into. LayWith puts a table of weights
// on the level and lays the board, Open destroys a mystery and lets the destroy finish, and What
// names the panel and piece left behind. The tests share the level and the laid board, so goal
// flags go on the level before laying, while changes to single cells come after it, since laying
// starts the cells afresh.
class MysteryTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    level->normalProbability = {100, 100, 100, 100, 100, 0};
  }
  // The level laid and held; the table of weights given by outcome index.
  void LayWith(std::vector<int> weights) {
    level->mysteryPieceConvertProbability = std::move(weights);
    Lay();
    // The cell is read after 0.3 s of running, so nothing may drop into it meanwhile, or a result
    // of "-" could not be seen.
    gm->SetState(QKV_GAMESTATE::PAUSE);
  }
  MysteryPiece* Kind() const { return gm->GetPieceType<MysteryPiece>(); }
  // A mystery on (x, y) destroyed by a hit; the cell once the destroy has finished.
  Board* Open(int x, int y, int color = 1) {
    Board* b = Cell(x, y);
    b->ResetPiece(Kind(), color, -1);
    b->Hit(false, true, 0.f, 0);
    Run(0.3);
    return b;
  }
  static std::string What(const Board* b) {
    // Gives "panel/piece" with "-" for a missing part; the piece is asked for its name only when
    // the cell is filled.
    std::string s = b->PND() ? std::string(b->PND()->ClassName()) : "-";
    s += "/";
    s += b->IsFilled() ? std::string(b->PD()->ClassName()) : "-";
    return s;
  }
  // The index has to lie in 0 to 15, as nothing checks it. Only(0, 90) gives 90 followed by
  // fifteen zeros.
  static std::vector<int> Only(int index, int weight = 100) {
    std::vector<int> w(16, 0);
    w[static_cast<size_t>(index)] = weight;
    return w;
  }
};

TEST_F(MysteryTest, WeightsOnlyOnFifteenTurnEveryMysteryIntoANormalPieceOfARandomColour) {
  LayWith(Only(15));
  std::vector<int> colours;
  for (int x = 0; x < 9; ++x) {
    Board* b = Open(x, 4);
    ASSERT_EQ(What(b), "BasicPanel/NormalPiece") << x;
    colours.push_back(b->ColorIndex());
  }
  // Every mystery is laid in colour 1, so a differing colour shows a fresh draw. With five colours
  // drawn evenly and independently, nine alike would come up once in 390625 runs.
  EXPECT_GT(std::count_if(colours.begin(), colours.end(), [&](int c) { return c != colours.front(); }), 0);
}

TEST_F(MysteryTest, EachOutcomeGivesItsPanelOrPiece) {
  const struct {
    int index;
    const char* what;
    int durability;
  } cases[] = {
      {0, "SnowPanel/-", 0},         {3, "SnowPanel/-", 3},        {4, "BasicPanel/MagicBubblePiece", 0},
      {8, "BasicPanel/TimeBombPiece", -1}, {9, "SnowmanPanel/-", 0}, {10, "ColorChangerPanel/-", 0},
      {11, "LockedPanel/-", 0},      {13, "CagePanel/-", 1},       {14, "BasicPanel/RocketBombPiece", -1},
  };
  for (const auto& c : cases) {
    // Laid again for each case, because the panel left by the case before would keep the cell from
    // taking the next one.
    LayWith(Only(c.index));
    Board* b = Open(4, 4);
    EXPECT_EQ(What(b), c.what) << c.index;
    // A result ending in "/-" has no piece, so the panel's durability is read: "SnowPanel/-" for
    // outcome 3 gives 3, while "BasicPanel/TimeBombPiece" asks the piece and gives -1.
    const int durability = std::string(c.what).ends_with("/-") ? b->Panel()->Durability() : b->Piece()->Durability();
    EXPECT_EQ(durability, c.durability) << c.index;
  }
}

TEST_F(MysteryTest, OutcomeSixGivesADoughnutOfDurabilityTwoWithItsThirdSkinTakingThreeHits) {
  LayWith(Only(6));
  Board* b = Open(2, 2);
  ASSERT_EQ(What(b), "BasicPanel/MagicBubblePiece");
  EXPECT_EQ(b->Piece()->Durability(), 2);
  EXPECT_EQ(b->Piece()->GO()->name(), "MagicBubble3");
  // Durability 0 still stands for one more hit, so 2 needs three: the cell must be filled before
  // each of them.
  for (int hit = 0; hit < 3; ++hit) {
    EXPECT_TRUE(b->IsFilled()) << hit;
    b->Hit(false, true, 0.f, 0);
    Run(0.7);
  }
  // Only the doughnut has to be gone; another piece in the cell would pass.
  EXPECT_FALSE(b->IsFilled() && b->PD()->Is(PieceCode::MagicBubblePiece));
}

TEST_F(MysteryTest, OutcomeEightOnALevelWithoutACountdownGivesATimeBombOfNine) {
  level->defaultFallBackTime = 0;
  LayWith(Only(8));
  Board* b = Open(5, 5);
  ASSERT_EQ(What(b), "BasicPanel/TimeBombPiece");
  EXPECT_EQ(b->Piece()->FallBackTime(), TimeBombPiece::kFallBackTime);
}

TEST_F(MysteryTest, ACompletedGoalExcludesTheOutcomesThatWouldFeedIt) {
  std::vector<int> weights(16, 10);
  const struct {
    const char* goal;
    bool Data::Level::*flag;
    std::vector<int> excluded;
  } cases[] = {
      {"snow", &Data::Level::isSnowGame, {0, 1, 2, 3}},
      {"doughnut", &Data::Level::isDoughnutGame, {4, 5, 6, 7}},
      {"time bomb", &Data::Level::isGetTimeBombGame, {8}},
      {"caramel", &Data::Level::isClearChocolateGame, {9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.goal);
    // Cleared first, or the goal of the previous case would still exclude its own outcomes: with
    // snow left on, the doughnut case would lose 0 to 3 besides 4 to 7.
    level->isSnowGame = level->isDoughnutGame = level->isGetTimeBombGame = level->isClearChocolateGame = false;
    (*level).*c.flag = true;
    LayWith(weights);  // nothing of the goal on the board: complete
    const auto excluded = Kind()->ExcludedOutcomes();
    const auto drawn = Kind()->Weights();
    for (int i = 0; i < 16; ++i) {
      const bool expected = std::find(c.excluded.begin(), c.excluded.end(), i) != c.excluded.end();
      EXPECT_EQ(excluded[static_cast<size_t>(i)], expected) << i;
      // An excluded outcome drops to 0 and the rest keep their weight unscaled: in the snow case 0
      // to 3 give 0 and the other twelve give 10 each.
      EXPECT_EQ(drawn[static_cast<size_t>(i)], expected ? 0 : 10) << i;
    }
  }
  // A snow goal still open: snow may come out.
  level->isDoughnutGame = level->isGetTimeBombGame = level->isClearChocolateGame = false;
  level->isSnowGame = true;
  LayWith(weights);
  // Added after laying, so the exclusion has to follow the board as it now stands.
  Cell(8, 8)->ResetPanel(gm->PanelTypeAt(static_cast<int>(PanelCode::SnowPanel)), 0, {});
  EXPECT_FALSE(Kind()->ExcludedOutcomes()[0]);
}

TEST_F(MysteryTest, OnACompletedSnowGoalNoSnowComesOutWhateverTheTableSays) {
  level->isSnowGame = true;
  std::vector<int> weights = Only(0, 90);
  // Snow holds 90 of 100 here. Once it is excluded, the 10 on outcome 15 is all that is left, so
  // all nine cells must agree.
  weights[15] = 10;
  LayWith(weights);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(What(Open(x, 3)), "BasicPanel/NormalPiece") << x;
}

TEST_F(MysteryTest, ACellThatIsNotBasicAlwaysGetsAPieceAndIsLeftEmptyWhenOnlyPanelsHaveWeight) {
  // Half the weight is on a panel. If it could still be drawn on these cells, nine normal pieces
  // in a row would come up once in 512 runs.
  std::vector<int> weights = Only(0, 50);
  weights[15] = 50;
  LayWith(weights);
  PanelDefinition* changer = gm->PanelTypeAt(static_cast<int>(PanelCode::ColorChangerPanel));
  for (int x = 0; x < 9; ++x) {
    Cell(x, 6)->ResetPanel(changer, 0, {});
    EXPECT_EQ(What(Open(x, 6)), "ColorChangerPanel/NormalPiece") << x;
  }
  // Laying replaces the panels, so the changer has to be set again afterwards. The only weighted
  // outcome is then barred and the cell keeps its panel.
  LayWith(Only(12));
  Cell(1, 1)->ResetPanel(changer, 0, {});
  EXPECT_EQ(What(Open(1, 1)), "ColorChangerPanel/-");
}

TEST_F(MysteryTest, WeightsThatGiveNoOutcomeAreLoggedAndLeaveTheCellEmptyForTheRefill) {
  // Opened before the first laying, so a message counts whether it is logged on laying or on
  // opening.
  rt::LogCapture capture;
  LayWith(std::vector<int>(16, 0));
  EXPECT_EQ(What(Open(3, 3)), "BasicPanel/-");
  EXPECT_EQ(capture.Count(rt::LogType::Error, "gives no outcome a weight"), 1);
  // Three weights are negative but one message is expected for the table, and none of them may be
  // drawn.
  LayWith({-5, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -100});
  EXPECT_EQ(What(Open(3, 3)), "BasicPanel/-");
  EXPECT_EQ(capture.Count(rt::LogType::Error, "below 0"), 1);
  // A missing table is no outcome either; more than sixteen weights: the rest is left out.
  std::vector<int> long_(20, 0);
  long_[15] = 1;
  // Lies past the sixteenth entry. If it counted, outcome 15 would have 1 in 501; with it cut off,
  // outcome 15 is certain.
  long_[18] = 500;
  LayWith(long_);
  EXPECT_EQ(What(Open(3, 3)), "BasicPanel/NormalPiece");
  EXPECT_EQ(capture.Count(rt::LogType::Error, "holds 20 weights"), 1);
}

}  // namespace
}  // namespace puzzletest
