// The controller's questions about the board: typed searches, goal counts, straight colour runs with
// the stone rule, the cells of a picture, and the shock wave.
#include "ControllerFixture.h"
#include "runtime/tween/Tweens.h"

namespace puzzletest {

// A normal piece of its own class, and a plain cell of its own class.
class StripedPiece : public NormalPiece {
  RT_COMPONENT(StripedPiece, NormalPiece, "Tests.StripedPiece")
};
class TiledPanel : public BasicPanel {
  RT_COMPONENT(TiledPanel, BasicPanel, "Tests.TiledPanel")
};
// A piece kind switchable along the axes the test chooses.
class AxisPiece : public PieceDefinition {
  RT_COMPONENT(AxisPiece, PieceDefinition, "Tests.AxisPiece")
 public:
  bool vertical = true, horizontal = true;
  bool IsSwitchableVertical(GamePiece*) override { return vertical; }
  bool IsSwitchableHorizontal(GamePiece*) override { return horizontal; }
};

namespace {

using Data::PanelCode;
using Data::PieceCode;
using QueriesTest = ControllerTest;
using D = QKV_DIRECTION;

TEST_F(QueriesTest, TypedSearchesAreExactForCellsAndIncludeDerivedKindsForPieces) {
  LayBasicBoard();
  auto* striped = gm->pieceManager->AddComponent<StripedPiece>();
  auto* tiled = gm->panelManager->AddComponent<TiledPanel>();
  LayNormal(0, 0);
  LayNormal(1, 0);
  Cell(2, 0)->ResetPiece(striped, 1, -1);
  Cell(3, 0)->ResetPanel(tiled, -1, {});
  const auto normalCells = gm->GetBoards<NormalPiece>();
  EXPECT_EQ(normalCells, (std::vector<Board*>{Cell(0, 0), Cell(1, 0)}));
  EXPECT_EQ(gm->GetBoards<StripedPiece>(), std::vector<Board*>{Cell(2, 0)});
  EXPECT_EQ(gm->GetPieces<NormalPiece>(),
            (std::vector<GamePiece*>{Cell(0, 0)->Piece(), Cell(1, 0)->Piece(), Cell(2, 0)->Piece()}));
  EXPECT_EQ(gm->GetBoards<BasicPanel>().size(), 80u);
  EXPECT_EQ(gm->GetBoards<TiledPanel>(), std::vector<Board*>{Cell(3, 0)});
}

TEST_F(QueriesTest, GoalCountsTakeTheirKindWithDurabilityLeft) {
  SetPanel(0, 0, PanelCode::SnowPanel, 2);
  SetPanel(1, 0, PanelCode::SnowPanel, 0);  // strength 0 is read as the one layer a waffle has at least
  SetPanel(2, 0, PanelCode::CagePanel, 1);
  SetPanel(3, 0, PanelCode::CandyJarPanel, 3);
  SetPanel(4, 0, PanelCode::SnowmanPanel, 1);
  SetPiece(5, 0, PieceCode::PackagePiece, 1);
  At(level->pieceStrengths, 5, 0) = 2;
  SetPiece(6, 0, PieceCode::PackagePiece, 1);
  At(level->pieceStrengths, 6, 0) = 0;  // an empty basket counts no more
  SetPiece(7, 0, PieceCode::TimeBombPiece);
  SetPiece(8, 0, PieceCode::MagicBubblePiece);
  At(level->pieceStrengths, 8, 0) = 1;
  SetPiece(0, 1, PieceCode::HoneyBreadPiece);
  At(level->pieceStrengths, 0, 1) = 1;
  At(level->shaded, 1, 1) = 0;
  rt::LogCapture quiet;  // stand-in kinds say so
  Lay();
  EXPECT_EQ(gm->SnowCount(), 2);
  EXPECT_EQ(gm->CageCount(), 1);
  EXPECT_EQ(gm->CandyJarCount(), 1);
  EXPECT_EQ(gm->SnowmanCount(), 2);
  EXPECT_EQ(gm->PackageCount(), 1);
  EXPECT_EQ(gm->TimeBombCount(), 1);
  EXPECT_EQ(gm->DoughnutCount(), 1);
  EXPECT_EQ(gm->ShadedCount(), 1);
  EXPECT_EQ(gm->GetBoards(PieceCode::TimeBombPiece), std::vector<Board*>{Cell(7, 0)});
}

TEST_F(QueriesTest, DifficultyFollowsTheColoursInPlay) {
  struct Case {
    std::vector<int> weights;
    QKV_DIFFICULT difficulty;
  };
  for (const Case& c : {Case{{100, 100, 100, 100, 0, 0}, QKV_DIFFICULT::EASY},
                        Case{{100, 100, 100, 100, 100, 0}, QKV_DIFFICULT::NORMAL},
                        Case{{100, 100, 100, 100, 100, 100}, QKV_DIFFICULT::HARD}}) {
    level->normalProbability = c.weights;
    level->isBonusGame = true;  // lets the sixth colour in
    Lay();
    EXPECT_EQ(gm->Difficult(), c.difficulty) << gm->ColorCount();
  }
}

TEST_F(QueriesTest, RunsWalkMatchableCellsOfOneColourAndAStoneStopsTheAxesItCannotSwitch) {
  LayBasicBoard();
  auto* stone = gm->pieceManager->AddComponent<AxisPiece>();
  stone->RegisterAs("StonePiece");
  stone->skin = {"UnknownPiece"};
  for (int i = 1; i <= 2; ++i) {
    LayNormal(4 + i, 4);
    LayNormal(4 - i, 4);
    LayNormal(4, 4 + i);
    LayNormal(4, 4 - i);
  }
  LayNormal(7, 4, 1);  // another colour ends the run
  Board* centre = Cell(4, 4);
  centre->ResetPiece(stone, 0, -1);
  struct Case {
    bool vertical, horizontal;
    size_t up, left;
  };
  for (Case c : {Case{true, true, 2, 2}, Case{false, false, 0, 0}, Case{true, false, 2, 0}, Case{false, true, 0, 2}}) {
    stone->vertical = c.vertical;
    stone->horizontal = c.horizontal;
    EXPECT_EQ(gm->GetMatchableBoards(centre, 0, D::UP).size(), c.up);
    EXPECT_EQ(gm->GetMatchableBoards(centre, 0, D::DOWN).size(), c.up);
    EXPECT_EQ(gm->GetMatchableBoards(centre, 0, D::LEFT).size(), c.left);
    EXPECT_EQ(gm->GetMatchableBoards(centre, 0, D::RIGHT).size(), c.left);
    // Without the stone rule every walk runs.
    EXPECT_EQ(gm->GetSameColorBoards(centre, 0, D::RIGHT).size(), 2u);
  }
  EXPECT_EQ(gm->GetMatchableBoards(Cell(5, 4), 0, D::RIGHT), std::vector<Board*>{Cell(6, 4)});
  EXPECT_TRUE(gm->GetRowMatchableBoards(Cell(5, 4), 0, D::NONE).empty());  // one cell is no run
  LayNormal(4, 4);
  EXPECT_EQ(gm->GetRowMatchableBoards(Cell(4, 4), 0, D::NONE), (std::vector<Board*>{Cell(3, 4), Cell(2, 4), Cell(5, 4), Cell(6, 4)}));
  EXPECT_EQ(gm->GetColMatchableBoards(Cell(4, 4), 0, D::UP), (std::vector<Board*>{Cell(4, 3), Cell(4, 2)}));
  rt::LogCapture capture;
  EXPECT_TRUE(gm->GetMatchableBoards(nullptr, 0, D::UP).empty());
  EXPECT_EQ(capture.Count(rt::LogType::Exception, "GameManager.GetMatchableBoards_:_Board_is_null."), 1);
}

TEST_F(QueriesTest, APictureListsTheCellsItCoversOnTheBoardOnly) {
  using IMAGE = PuzzleControl::IMAGE_TYPE;
  struct Case {
    IMAGE type;
    Point anchor;
    std::vector<Point> cells;
  };
  const Case cases[] = {
      {IMAGE::PUZZLE1x1, {3, 3}, {{3, 3}}},
      {IMAGE::PUZZLE2x1, {3, 3}, {{3, 3}, {4, 3}}},
      {IMAGE::PUZZLE1x2, {3, 3}, {{3, 3}, {3, 2}}},
      {IMAGE::PUZZLE2x2, {3, 3}, {{3, 3}, {4, 3}, {3, 2}, {4, 2}}},
      {IMAGE::PUZZLE3x2, {3, 3}, {{3, 3}, {4, 3}, {5, 3}, {3, 2}, {4, 2}, {5, 2}}},
      {IMAGE::PUZZLE2x3, {3, 3}, {{3, 3}, {4, 3}, {3, 2}, {4, 2}, {3, 1}, {4, 1}}},
      {IMAGE::PUZZLE3x2, {7, 5}, {{7, 5}, {8, 5}, {7, 4}, {8, 4}}},  // beyond column 8: left out
      {IMAGE::PUZZLE2x3, {0, 1}, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    Board* anchor = gm->Item(c.anchor);
    anchor->SetupPuzzle({c.type, c.anchor.X + 9 * c.anchor.Y});
    std::vector<Board*> expected;
    for (Point p : c.cells) expected.push_back(gm->Item(p));
    EXPECT_EQ(gm->GetBoardsBelongedToPuzzle(anchor), expected) << static_cast<int>(c.type);
    anchor->ResetPuzzle();
  }
  EXPECT_TRUE(gm->GetBoardsBelongedToPuzzle(Cell(2, 2)).empty());
  EXPECT_TRUE(gm->GetBoardsBelongedToPuzzle(nullptr).empty());
}

TEST_F(QueriesTest, AShockWavePushesNearerPiecesFartherAndLeavesMovingOnesAlone) {
  LayBasicBoard();
  for (Board* b : gm->Boards()) b->ResetPiece(Normal(), (b->X() + b->Y()) % 3, -1);
  const float size = gm->Size();
  auto viewX = [this](int x, int y) { return Cell(x, y)->Piece()->GO()->transform()->position().x; };
  const int before = rt::tw::ActiveCount();
  gm->ShootShockWave({4, 4}, 0.f, 1.f, 0.5f);
  gm->ShootShockWave({4, 4}, -2.f, 1.f, 0.5f);
  EXPECT_EQ(rt::tw::ActiveCount(), before);

  // (8, 4) is exactly at the radius: pushed by nothing. (6, 4) is busy and is left alone.
  rt::tw::DOMoveZ(Cell(6, 4)->Piece()->GO()->transform(), -1.f, 2.f);
  gm->ShootShockWave({4, 4}, 4 * size, 1.f, 0.5f);
  float nearMax = 0.f, farMax = 0.f, edgeMax = 0.f, busyMax = 0.f;
  for (int i = 0; i < 40; ++i) {
    Frame();
    nearMax = std::max(nearMax, viewX(5, 4) - Cell(5, 4)->Position().x);
    farMax = std::max(farMax, viewX(7, 4) - Cell(7, 4)->Position().x);
    edgeMax = std::max(edgeMax, std::abs(viewX(8, 4) - Cell(8, 4)->Position().x));
    busyMax = std::max(busyMax, std::abs(viewX(6, 4) - Cell(6, 4)->Position().x));
  }
  EXPECT_GT(nearMax, farMax);
  EXPECT_GT(farMax, 0.f);
  EXPECT_LT(edgeMax, 1e-4f);
  EXPECT_LT(busyMax, 1e-4f);
  EXPECT_NEAR(viewX(5, 4), Cell(5, 4)->Position().x, 1e-4);  // back home
  EXPECT_NEAR(viewX(4, 4), Cell(4, 4)->Position().x, 1e-6);  // the centre does not move
}

// A view pushed by a shock wave that goes back to the pool before the push has run (its piece is
// replaced, or a new level is laid) is handed to another cell; the push must not carry it to the cell
// it was pushed from (it would then sit where another piece is, and a press on its own cell would miss it).
TEST_F(QueriesTest, AViewBackFromThePoolIsNotMovedByTheShockWaveOfItsFormerCell) {
  LayBasicBoard();
  for (Board* b : gm->Boards()) b->ResetPiece(Normal(), (b->X() + b->Y()) % 3, -1);
  gm->ShootShockWave({4, 4}, 4 * gm->Size(), 1.f, 0.5f);
  // Every piece changes colour twice: the pushed views go back to the pool and, a frame later, most
  // come out again at other cells.
  for (Board* b : gm->Boards()) b->ResetPiece(Normal(), (b->X() + b->Y() + 1) % 3, -1);
  Frame();
  for (Board* b : gm->Boards()) b->ResetPiece(Normal(), (b->X() + b->Y()) % 3, -1);
  float worst = 0.f;
  for (int i = 0; i < 40; ++i) {
    Frame();
    for (Board* b : gm->Boards()) {
      const rt::Vector3 at = b->Piece()->GO()->transform()->position();
      worst = std::max({worst, std::abs(at.x - b->Position().x), std::abs(at.y - b->Position().y)});
    }
  }
  EXPECT_LT(worst, 1e-4f);
}

}  // namespace
}  // namespace puzzletest
