// The shipped levels of the lessons at stages 131 to 1101, laid out for their scripts: the cells a lesson
// shows hold, at the start, the kind it teaches, and each link the lesson asks for, drawn by pointer input
// through exactly its cells in order (as a finger follows the hand) and waited out as the lesson waits for a
// stable board, is taken as a move; after the last the level goes on.
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "LevelPlayer.h"
#include "ShippedLevels.h"
#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;

struct Kind {
  bool panel;
  int code;
};
struct Lesson {
  int stage;
  std::vector<Point> shown;  // the cells of the first show phase
  Kind kind;                 // what they hold
  std::vector<std::vector<Point>> links;  // the link phases' movable cells, in the script's order
};

constexpr Kind Panel(PanelCode c) { return {true, static_cast<int>(c)}; }
constexpr Kind Piece(PieceCode c) { return {false, static_cast<int>(c)}; }

const std::vector<Lesson>& Lessons() {
  static const std::vector<Lesson> lessons = {
      {131, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}, Panel(PanelCode::ColorChangerPanel), {{{3, 4}, {4, 5}, {5, 6}}}},
      {151, {{3, 1}}, Piece(PieceCode::FairyPiece), {{{3, 1}, {3, 2}, {3, 3}, {3, 4}}}},
      {161, {{2, 6}, {2, 3}, {5, 6}, {5, 3}}, Piece(PieceCode::TimeBombPiece), {{{5, 8}, {4, 7}, {3, 7}, {2, 6}}}},
      {281, {{3, 5}, {4, 5}, {3, 4}, {4, 4}}, Piece(PieceCode::MysteryPiece), {{{2, 7}, {2, 6}, {3, 6}, {3, 5}}}},
      {321, {{1, 5}, {5, 5}}, Piece(PieceCode::JamJarPiece), {{{2, 7}, {2, 6}, {2, 5}}, {{0, 7}, {1, 7}, {1, 6}, {2, 5}, {1, 5}}}},
      {351, {{3, 5}, {4, 5}, {3, 4}, {4, 4}}, Panel(PanelCode::CupcakePanel),
       {{{2, 6}, {3, 6}, {4, 7}, {5, 6}}, {{1, 6}, {2, 6}, {3, 6}}, {{2, 6}, {3, 6}, {4, 6}}}},
      {1101, {{3, 5}}, Panel(PanelCode::CandyJarPanel), {{{2, 6}, {3, 6}, {4, 6}}, {{4, 5}, {4, 4}, {3, 4}}}},
  };
  return lessons;
}

class LessonLevelsTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    LevelPlayer makesTheCamera(gm);
    cam = rt::Camera::main();
  }
  rt::Vector2 At(Point p) const { return cam->WorldToScreenPoint(gm->Item(p)->Position()); }
  void Step() { Frame(LevelPlayer::kStep); }
  // As the lesson's phases wait: the board idle and stable, then the fade of 0.3 s, then stable again.
  bool WaitForStable(int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      if (gm->CanMove() && gm->IsIdlePump() && gm->IsStable() && !gm->HasPendingRelease()) return true;
      Step();
    }
    return false;
  }
  // Presses the first cell, moves through the others and releases on the last; answers how many cells the
  // link held just before the release.
  size_t Draw(const std::vector<Point>& cells) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Began, At(cells.front()));
    Step();
    for (size_t i = 1; i < cells.size(); ++i) {
      rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At(cells[i]));
      Step();
    }
    const size_t linked = gm->SelectedBoard().size();
    rt::Input::InjectTouch(0, rt::TouchPhase::Ended, At(cells.back()));
    Step();
    return linked;
  }
  rt::Camera* cam = nullptr;
};

TEST_F(LessonLevelsTest, EachLessonIsPlayedThroughOnItsShippedLevel) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  for (const Lesson& lesson : Lessons()) {
    const Data::Level* level = nullptr;
    for (const auto& e : shipped.All())
      if (e.set == DataSetLoader::MASTER_NAME && e.level->GlobalIndex() == lesson.stage) level = e.level;
    ASSERT_NE(level, nullptr) << "no level at stage " << lesson.stage;
    for (int seed : {1, 7, 42}) {
      SCOPED_TRACE("stage " + std::to_string(lesson.stage) + " seed " + std::to_string(seed));
      rt::LogCapture capture;
      SetUpLevel(gm, level, seed);
      gm->StartGame();
      ASSERT_TRUE(WaitForStable());
      for (Point p : lesson.shown) {
        Board* b = gm->Item(p);
        if (lesson.kind.panel) {
          ASSERT_NE(b->Panel(), nullptr) << p.ToString();
          EXPECT_EQ(b->Panel()->PND, gm->PanelTypes()[static_cast<size_t>(lesson.kind.code)]) << p.ToString();
        } else {
          EXPECT_EQ(b->PD(), gm->PieceTypes()[static_cast<size_t>(lesson.kind.code)]) << p.ToString();
        }
      }
      for (size_t l = 0; l < lesson.links.size(); ++l) {
        const int before = gm->Moves();
        EXPECT_EQ(Draw(lesson.links[l]), lesson.links[l].size()) << "the lesson's link " << l << " does not join all its cells";
        ASSERT_TRUE(WaitForStable()) << "link " << l;
        EXPECT_EQ(gm->Moves(), before + 1) << "the lesson's link " << l << " is not taken as a move";
        for (int i = 0; i < 18; ++i) Step();  // the phase's fade out
      }
      EXPECT_EQ(gm->State(), QKV_GAMESTATE::PLAY) << "the level goes on after the lesson";
      for (const auto& line : capture.Lines())
        if (line.type == rt::LogType::Error || line.type == rt::LogType::Exception) ADD_FAILURE() << line.text;
    }
  }
}

}  // namespace
}  // namespace puzzletest
