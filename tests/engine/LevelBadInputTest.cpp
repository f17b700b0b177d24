// Level records the controller must not trust: codes outside the kind registry, arrays of the wrong
// length, coordinates off the board, weights and star scores that do not fit, broken portals, and a
// seeded stream of damaged records. Each fault is logged once and skipped or replaced by a neutral
// value; the level still plays.
#include <limits>
#include <random>

#include "ControllerFixture.h"
#include "engine/PuzzleLog.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;
using LogType = rt::LogType;

class LevelBadInputTest : public ControllerTest {
 protected:
  // The level starts, settles and waits for input.
  void ExpectPlays() {
    gm->StartGame();
    EXPECT_TRUE(RunUntil(PUMP_STATE::IDLE));
    EXPECT_TRUE(gm->CanMove());
  }
};

TEST_F(LevelBadInputTest, CodesOutsideTheRegistryLayTheBasicKinds) {
  SetPiece(1, 1, static_cast<PieceCode>(99));
  SetPanel(2, 1, static_cast<PanelCode>(31));
  At(level->panels, 3, 1) = -5;
  rt::LogCapture capture;
  Lay();
  EXPECT_TRUE(Cell(1, 1)->PD()->Is(PieceCode::NormalPiece));
  EXPECT_EQ(Cell(2, 1)->PND(), Basic());
  EXPECT_EQ(Cell(3, 1)->PND(), Basic());
  EXPECT_EQ(capture.Count(LogType::Error, "piece code 99"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "panel code 31"), 1);
  ExpectPlays();
}

TEST_F(LevelBadInputTest, ArraysOfTheWrongLengthAreReadAsFarAsTheyGo) {
  level->panels.resize(40);
  level->colors.resize(200, 3);
  level->strengths.clear();
  level->pieces.resize(10);
  level->blockerH.resize(5);
  level->startPieces.assign(12, false);  // optional, but not of another length
  level->portalTypes.assign(3, 2);
  level->portalIndices.assign(3, 1);
  rt::LogCapture capture;
  Lay();
  for (const char* member : {"panels", "colors", "strengths", "pieces", "blockerH", "startPieces", "portalTypes"})
    EXPECT_EQ(capture.Count(LogType::Error, std::string(member) + " holds"), 1) << member;
  // Cells past the end of an array are plain cells of random colour.
  EXPECT_EQ(Cell(8, 0)->PND(), Basic());
  EXPECT_FALSE(Cell(8, 0)->IsPortal());
  Lay();  // the same faults are not reported again
  EXPECT_EQ(capture.Count(LogType::Error, "panels holds"), 1);
  ExpectPlays();
}

// Layer counts far outside what a cell can show (the largest and the least int among them): each is
// logged once and plays as the nearest layer there is, and a count plus one never wraps.
TEST_F(LevelBadInputTest, LayerCountsOutsideTheirRangesAreLoggedAndPlayTheNearestLayer) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  At(level->shaded, 1, 1) = kMax;
  At(level->shaded, 2, 1) = kMin;  // below -1 is no layer, as -1 is
  At(level->blockerH, 3, 1) = kMax;
  At(level->blockerV, 4, 1) = 4;
  SetPanel(5, 1, PanelCode::SnowPanel, kMax);
  SetPanel(6, 1, PanelCode::SnowPanel, kMin);
  SetPiece(7, 1, PieceCode::PackagePiece);
  At(level->pieceStrengths, 7, 1) = kMin;
  rt::LogCapture capture;
  Lay();
  EXPECT_EQ(Cell(1, 1)->ShadedDurability(), PuzzlePrefabs::kShadedLayers - 1);
  EXPECT_TRUE(Cell(1, 1)->IsShaded());
  EXPECT_EQ(Cell(2, 1)->ShadedDurability(), -1);
  EXPECT_EQ(Cell(3, 1)->BlockerHDurability(), PuzzlePrefabs::kStickLayers - 1);
  EXPECT_EQ(Cell(4, 1)->BlockerVDurability(), PuzzlePrefabs::kStickLayers - 1);
  EXPECT_EQ(Cell(5, 1)->Panel()->Durability(), static_cast<int>(Cell(5, 1)->PND()->skin.size()) - 1);
  EXPECT_EQ(Cell(6, 1)->Panel()->Durability(), 0);
  EXPECT_LT(Cell(7, 1)->Piece()->Durability(), 0);
  EXPECT_EQ(capture.Count(LogType::Error, "shaded 2147483647 at [1,1] is outside -1..2; it plays with 2."), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "blockerH 2147483647 at [3,1] is outside -1..3"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "blockerV 4 at [4,1] is outside -1..3"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "strength 2147483647 of the SnowPanel at [5,1]"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "strength -2147483647 of the SnowPanel at [6,1]"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "shaded -2147483648"), 0);
  ExpectPlays();
}

TEST_F(LevelBadInputTest, CoordinatesOffTheBoardAreLoggedAndLeftOut) {
  level->penguinSpawn = {0, 0, 9, 2, -1, 4, 3, 3, 5};
  level->isTreasureGame = true;
  level->treasureGoal = {2, 0, 2, 12, 8, 0};
  level->puzzleInfos = {R"({"ImageType":"PUZZLE2x1","CellIndex":40})", R"({"ImageType":"PUZZLE1x1","CellIndex":81})",
                        R"({"ImageType":"PUZZLE9x9","CellIndex":3})", "not json", ""};
  rt::LogCapture capture;
  Lay();
  EXPECT_EQ(gm->PenguinSpawnCells(), (std::vector<Point>{{0, 0}, {3, 3}}));
  EXPECT_EQ(gm->TreasureGoalCells(), (std::vector<Point>{{2, 0}, {8, 0}}));
  EXPECT_EQ(InUse("Triangle"), 2);
  EXPECT_EQ(gm->PuzzleCount(), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "penguinSpawn names"), 2);
  EXPECT_EQ(capture.Count(LogType::Error, "penguinSpawn holds an odd number"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "treasureGoal names [2,12]"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "a picture of puzzleInfos is left out"), 4);
  ExpectPlays();
}

TEST_F(LevelBadInputTest, WeightsThatGiveNoColourPlayWithTheDefaultWeights) {
  struct Case {
    const char* name;
    std::vector<int> weights;
    const char* log;
    std::vector<int> colours;
  };
  const std::vector<int> five = {0, 1, 2, 3, 4};
  const Case cases[] = {
      {"all zero", {0, 0, 0, 0, 0, 0}, "gives no colour a weight", five},
      {"only the coin colour", {0, 0, 0, 0, 0, 100}, "gives no colour a weight", five},
      {"too few", {100, 100}, "needs six colour weights", five},
      {"negative", {-100, -5, 0, 0, 0, 0}, "gives no colour a weight", five},
      // Weights whose sum would overflow: read as large weights (the draw once looped for ever).
      {"huge", {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0, 0}, "far above 100", {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::LogCapture capture;
    PuzzleLog::Clear();
    level->normalProbability = c.weights;
    Lay();
    EXPECT_EQ(gm->ColorIndices(), c.colours);
    EXPECT_EQ(capture.Count(LogType::Error, c.log), 1);
    EXPECT_TRUE(NoReadyMatch(level.get()));
  }
  // Easy weights that do not fit are not used: the normal ones stay.
  level->normalProbability = {100, 100, 100, 0, 0, 0};
  level->enableEasy = true;
  level->activateEasy = 0;
  level->easyProbability = {};
  rt::LogCapture capture;
  Lay();
  EXPECT_EQ(capture.Count(LogType::Error, "easyProbability needs six colour weights"), 1);
  EXPECT_EQ(gm->ColorIndices(), (std::vector<int>{0, 1, 2}));
  ExpectPlays();
}

TEST_F(LevelBadInputTest, FewerThanThreeStarScoresArePaddedWithTheLastOne) {
  struct Case {
    std::vector<int> given;
    std::array<int, 3> played;
    int gradeAt600;
  };
  for (const Case& c : {Case{{}, {0, 0, 0}, 3}, Case{{500}, {500, 500, 500}, 3}, Case{{500, 900}, {500, 900, 900}, 1},
                        Case{{100, 200, 300, 400}, {100, 200, 300}, 3}}) {
    level->scoreToReach = c.given;
    rt::LogCapture capture;
    PuzzleLog::Clear();
    Lay();
    EXPECT_EQ(gm->StarScores(), c.played);
    EXPECT_EQ(capture.Count(LogType::Error, "scoreToReach needs three star scores"), c.given.size() < 3 ? 1 : 0);
    gm->SetScore(600);
    EXPECT_EQ(gm->GetStarGrade(), c.gradeAt600);
  }
}

TEST_F(LevelBadInputTest, BrokenPortalsAreLoggedOnceAndPlayAsOrdinaryCells) {
  SetPanel(2, 2, PanelCode::PortalB, 4);  // an exit without an entrance
  SetPanel(6, 6, PanelCode::PortalA, 7);  // an entrance without an exit
  level->portalTypes.assign(81, 0);
  level->portalIndices.assign(81, 0);
  At(level->portalTypes, 5, 0) = 9;  // no portal type
  At(level->portalIndices, 5, 0) = 1;
  rt::LogCapture capture;
  Lay();
  EXPECT_EQ(capture.Count(LogType::Error, "the portal exit at [2,2] has no entrance"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "the portal entrance at [6,6] has no exit"), 1);
  EXPECT_EQ(capture.Count(LogType::Error, "portalTypes holds 9"), 1);
  EXPECT_FALSE(Cell(5, 0)->IsPortal());
  for (Board* unpaired : {Cell(2, 2), Cell(6, 6)}) {
    EXPECT_FALSE(unpaired->IsPortal());
    EXPECT_EQ(unpaired->PortalView(), nullptr);
  }
  EXPECT_EQ(gm->PairedEntrance(Cell(2, 2)), nullptr);
  gm->StartGame();
  GamePiece* above = Cell(2, 3)->Piece();
  Cell(2, 2)->RemovePiece();
  Frames(120);
  EXPECT_EQ(Cell(2, 2)->Piece(), above);  // from the cell above, as an ordinary cell
  EXPECT_EQ(capture.Count(LogType::Exception), 0);  // the refill asks without asserting on every pass
  EXPECT_EQ(gm->GetPortalOfTheOtherSide(Cell(2, 2)), nullptr);
  EXPECT_EQ(capture.Count(LogType::Exception, "Can_not_find_pair_portal."), 1);
}

// Damaged records from a seed: arrays cut, stretched or emptied, codes, strengths and colours out of
// range, information texts of junk, broken portal arrays and coordinates.
class Damage {
 public:
  explicit Damage(std::uint32_t seed) : rng_(seed) {}
  void Apply(Data::Level& l) {
    for (auto* cells : {&l.panels, &l.strengths, &l.shaded, &l.pieces, &l.pieceStrengths, &l.colors, &l.fallBackTime,
                        &l.blockerH, &l.blockerV, &l.portalTypes, &l.portalIndices}) {
      if (Chance(4)) cells->resize(static_cast<size_t>(Below(120)), Value());
      for (int k = Below(6); k > 0 && !cells->empty(); --k) (*cells)[static_cast<size_t>(Below(static_cast<int>(cells->size())))] = Value();
    }
    if (Chance(3)) l.startPieces.assign(static_cast<size_t>(Below(90)), Chance(2));
    if (Chance(3)) l.panelInfos.resize(static_cast<size_t>(Below(90)), Chance(2) ? "{\"Index\":" : "[]");
    if (Chance(3)) l.normalProbability = {Value(), Value(), Value(), Value(), Value(), Value()};
    if (Chance(4)) l.scoreToReach.resize(static_cast<size_t>(Below(3)));
    for (auto* pairs : {&l.penguinSpawn, &l.treasureGoal})
      if (Chance(3)) *pairs = {Value(), Value(), Value()};
    l.isTreasureGame = Chance(2);
    if (Chance(3)) l.puzzleInfos = {"{\"ImageType\":" + std::to_string(Value()) + ",\"CellIndex\":" + std::to_string(Value()) + "}"};
    if (Chance(4)) l.defaultSpawnColumn = {Value(), Value()};
  }

 private:
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  bool Chance(int oneIn) { return Below(oneIn) == 0; }
  int Value() {
    static const int kTelling[] = {std::numeric_limits<int>::min(), -1000000, -2, -1, 0, 1, 2, 3, 9, 30, 31, 80, 81, 99, 1 << 30,
                                   std::numeric_limits<int>::max()};
    return Chance(2) ? kTelling[Below(static_cast<int>(std::size(kTelling)))] : Below(40) - 5;
  }
  std::mt19937 rng_;
};

TEST_F(LevelBadInputTest, DamagedRecordsFromASeedAreLaidAndPlayed) {
  rt::LogCapture quiet;
  for (std::uint32_t seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE(seed);
    level = nibtest::MakeLevel("damaged." + std::to_string(seed));
    Damage(seed).Apply(*level);
    SetUpLevel(gm, level.get(), static_cast<int>(seed));
    gm->StartGame();
    Frames(90);
    // A damaged board may offer no link at all: it is shuffled, and given up when no colouring helps.
    const bool noLink = gm->State() == QKV_GAMESTATE::SHUFFLE ||
                        (gm->State() == QKV_GAMESTATE::OVER && gm->GameoverReason == GAMEOVER_REASON::NO_MORE_TO_MATCH);
    EXPECT_TRUE(gm->State() == QKV_GAMESTATE::PLAY || noLink) << static_cast<int>(gm->State());
    for (Board* b : gm->Boards()) ASSERT_NE(b->Panel(), nullptr);
  }
}

}  // namespace
}  // namespace puzzletest
