// Picture-puzzle fragments: the cells a picture covers and how it is drawn, the puzzle phase that
// awards an uncovered picture, and pictures of a level that cannot be placed.
#include <string>
#include <vector>

#include "engine/ControllerFixture.h"
#include "engine/Puzzle.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

class PicturesTest : public ControllerTest {
 protected:
  static std::string Text(const char* type, int cell) {
    return std::string("{\"ImageType\":\"") + type + "\",\"CellIndex\":" + std::to_string(cell) + "}";
  }
  static std::vector<Point> Points(const std::vector<Board*>& cells) {
    std::vector<Point> out;
    for (const Board* b : cells) out.push_back(b->PT);
    return out;
  }
};

TEST_F(PicturesTest, AThreeByTwoPictureAtTheTopRightCornerCoversItsSixCellsAndScoresWhenUncovered) {
  const int anchor = 6 + 9 * 8;
  level->puzzleInfos = {Text("PUZZLE3x2", anchor)};
  for (int x = 6; x <= 8; ++x)
    for (int y = 7; y <= 8; ++y) At(level->shaded, x, y) = 0;
  Lay();
  ASSERT_EQ(gm->PuzzleCount(), 1);
  Board* cell = Cell(6, 8);
  EXPECT_EQ(Points(gm->GetBoardsBelongedToPuzzle(cell)),
            (std::vector<Point>{{6, 8}, {7, 8}, {8, 8}, {6, 7}, {7, 7}, {8, 7}}));
  ::Puzzle* picture = cell->GetPuzzle();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Type, PuzzleControl::IMAGE_TYPE::PUZZLE3x2);
  EXPECT_FLOAT_EQ(picture->sprite->transform()->localScale().x, 3.f);
  EXPECT_FLOAT_EQ(picture->sprite->transform()->localPosition().x, 2.15f);
  EXPECT_FLOAT_EQ(picture->sprite->transform()->localPosition().y, -1.15f);
  // Its glint lies on the picture (so it spreads with it) and sweeps when shown.
  ASSERT_NE(picture->shine, nullptr);
  EXPECT_EQ(picture->shine->transform()->parent(), picture->sprite->transform());
  picture->ShowShine();
  EXPECT_EQ(picture->shine->GetCurrentAnimatorStateInfo().name, "play");

  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectPuzzleForDisplay, "picture");
  // Five of the six cells lose their shade: the picture stays.
  for (Point p : {Point(6, 8), Point(7, 8), Point(8, 8), Point(6, 7), Point(7, 7)}) Cell(p.X, p.Y)->SetShadedDurability(-1);
  EXPECT_EQ(gm->puzzlePump->Next(), gm->candyJarPump);
  EXPECT_EQ(gm->PuzzleCount(), 1);
  // The last one goes by a hit still under way: the phase waits for it.
  Cell(8, 7)->RemovePiece();
  Cell(8, 7)->Hit(0.2f);
  EXPECT_EQ(gm->puzzlePump->Next(), gm->puzzlePump);
  Run(0.3);
  EXPECT_EQ(Cell(8, 7)->ShadedDurability(), -1);
  const std::int64_t score = gm->Score();
  EXPECT_EQ(gm->puzzlePump->Next(), gm->candyJarPump);
  EXPECT_EQ(gm->Score() - score, PuzzlePump::kPictureScore);
  EXPECT_EQ(gm->PuzzleCount(), 0);
  EXPECT_EQ(cell->GetPuzzle(), nullptr);  // the picture flies off with its flight
  Run(0.5);
  EXPECT_EQ(events, std::vector<std::string>{"picture 0"});
  EXPECT_EQ(InUse("Chocolate"), 0);
  gm->puzzlePump->Next();
  EXPECT_EQ(gm->Score() - score, PuzzlePump::kPictureScore);  // awarded once
}

TEST_F(PicturesTest, AOneByOnePictureKeepsItsScaleAndEveryLargerOneSpreadsRightAndDownFromItsAnchor) {
  struct Row {
    const char* type;
    int x, y;
    float scale, dx, dy;
    std::vector<Point> cells;
  };
  const Row rows[] = {
      {"PUZZLE1x1", 0, 0, 1.f, 0.f, 0.f, {{0, 0}}},
      {"PUZZLE2x1", 3, 0, 2.f, 0.76f, 0.f, {{3, 0}, {4, 0}}},
      {"PUZZLE1x2", 0, 5, 2.f, 0.f, -0.76f, {{0, 5}, {0, 4}}},
      {"PUZZLE2x2", 3, 5, 2.f, 0.76f, -0.76f, {{3, 5}, {4, 5}, {3, 4}, {4, 4}}},
      {"PUZZLE2x3", 6, 3, 3.f, 1.1f, -2.1f, {{6, 3}, {7, 3}, {6, 2}, {7, 2}, {6, 1}, {7, 1}}},
  };
  for (const Row& r : rows) level->puzzleInfos.push_back(Text(r.type, r.x + 9 * r.y));
  Lay();
  EXPECT_EQ(gm->PuzzleCount(), 5);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    Board* anchor = Cell(r.x, r.y);
    EXPECT_EQ(Points(gm->GetBoardsBelongedToPuzzle(anchor)), r.cells);
    rt::Transform* sprite = anchor->GetPuzzle()->sprite->transform();
    EXPECT_FLOAT_EQ(sprite->localScale().x, r.scale);
    EXPECT_FLOAT_EQ(sprite->localPosition().x, r.dx);
    EXPECT_FLOAT_EQ(sprite->localPosition().y, r.dy);
  }
  // Nothing shades them: every picture is won in the first puzzle phase.
  gm->puzzlePump->Next();
  EXPECT_EQ(gm->PuzzleCount(), 0);
}

TEST_F(PicturesTest, APictureOfAnUnknownSizeOrOffTheBoardIsLoggedAndLeftOut) {
  level->puzzleInfos = {"{\"ImageType\":7,\"CellIndex\":10}", "{\"ImageType\":-1,\"CellIndex\":10}",
                        "{\"ImageType\":\"PUZZLE9x9\",\"CellIndex\":3}", Text("PUZZLE2x2", 81),
                        Text("PUZZLE2x2", -4), "{\"CellIndex\":5}", "[1,2]", Text("PUZZLE2x1", 20)};
  rt::LogCapture capture;
  Lay();
  EXPECT_EQ(gm->PuzzleCount(), 1);
  EXPECT_NE(Cell(2, 2)->GetPuzzle(), nullptr);
  // One line per reason: the two sizes outside the table and the two cells off the board share theirs.
  EXPECT_EQ(capture.Count(rt::LogType::Error, "a picture of puzzleInfos is left out"), 5);
  // A placement that names a size outside the table covers nothing (asked directly).
  PuzzleControl::Info odd;
  odd.ImageType = static_cast<PuzzleControl::IMAGE_TYPE>(9);
  odd.CellIndex = 40;
  Cell(4, 4)->SetupPuzzle(odd);
  EXPECT_TRUE(gm->GetBoardsBelongedToPuzzle(Cell(4, 4)).empty());
  EXPECT_EQ(Cell(4, 4)->GetPuzzle()->Type, PuzzleControl::IMAGE_TYPE::PUZZLE1x1);
}

}  // namespace
}  // namespace puzzletest
