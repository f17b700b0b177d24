// Where the piece views stand once the board takes a press: played shipped levels at 30, 60 and 120
// frames per second, normal and easy. A shock wave's push that was still easing a view back to its old
// cell when the piece began to fall went on after the fall had landed it: the view went back to the cell
// it fell from (the boss level's first move of seed 1) or swung far past its landing (set A level 8),
// while the board already took presses aimed at the cell.
#include <cmath>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "LevelPlayer.h"
#include "ShippedLevels.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"

namespace puzzletest {
namespace {

class ViewsAfterFallsTest : public ControllerTest {
 protected:
  // Every filled cell's view within the landing bounce of its own cell; false (and a failure) when not.
  bool ExpectViewsOnTheirCells(const std::string& when) {
    const float tolerance = gm->Size() * gm->bounceRatio + 1e-3f;
    for (Board* b : gm->Boards()) {
      if (!b->IsFilled() || !b->Piece()->GO()) continue;
      const rt::Vector3 v = b->Piece()->GO()->transform()->position();
      const float off = std::max(std::abs(v.x - b->Position().x), std::abs(v.y - b->Position().y));
      if (off > tolerance) {
        ADD_FAILURE() << when << ": the view of cell " << b->X() + 9 * b->Y() << " stands " << off << " from it";
        return false;
      }
    }
    return true;
  }
  bool TakesAPress() const { return gm->CanMove() && gm->IsIdlePump() && gm->IsAllBoardStable(); }
  static Data::Level* Master(const ShippedLevels& shipped, int globalIndex) {
    for (const auto& e : shipped.All())
      if (e.set == DataSetLoader::MASTER_NAME && e.level->GlobalIndex() == globalIndex) return e.level;
    return nullptr;
  }
};

// The reported move: MASTER 80 on seed 1, the link 38 -> 47 -> 48 -> 39 (cells x + 9 y) through a bomb.
TEST_F(ViewsAfterFallsTest, AfterTheBossLevelsFirstMoveEveryViewStandsOnItsCell) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  Data::Level* level = Master(shipped, 80);
  ASSERT_NE(level, nullptr);
  LevelPlayer player(gm);  // its camera
  rt::Camera* cam = rt::Camera::main();
  SetUpLevel(gm, level, 1);
  gm->StartGame();
  for (int i = 0; i < 600 && !(gm->CanMove() && gm->IsIdlePump() && gm->IsStable()); ++i) Frame(1.0 / 30);
  auto at = [&](int c) { return cam->WorldToScreenPoint(gm->Item(c % 9, c / 9)->Position()); };
  const std::vector<int> link = {38, 47, 48, 39};
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, at(link[0]));
  Frame(1.0 / 30);
  for (size_t i = 1; i < link.size(); ++i) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Moved, at(link[i]));
    Frame(1.0 / 30);
  }
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, at(link.back()));
  Frame(1.0 / 30);
  ASSERT_EQ(gm->Moves(), 1);
  Frames(5, 1.0 / 30);
  for (int i = 0; i < 600 && !TakesAPress(); ++i) Frame(1.0 / 30);
  ASSERT_TRUE(TakesAPress());
  ExpectViewsOnTheirCells("after the first move");
  Frames(15, 1.0 / 30);
  ExpectViewsOnTheirCells("half a second later");
}

// Whole plays: whenever the board takes a press, every view stands on its cell.
TEST_F(ViewsAfterFallsTest, WheneverTheBoardTakesAPressEveryViewStandsOnItsCell) {
  ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  struct Case {
    const char* name;
    Data::Level* level;
    std::vector<int> seeds;
  };
  const std::vector<Case> cases = {{"MASTER 80", Master(shipped, 80), {1, 5}}, {"A 8", shipped.Level("A", 8), {1, 3}}};
  for (const Case& c : cases) {
    ASSERT_NE(c.level, nullptr) << c.name;
    const int fails = c.level->record().StraightFailCount;
    for (bool easy : {false, true}) {
      if (easy && !c.level->enableEasy) continue;
      c.level->record().StraightFailCount = easy ? std::max(fails, c.level->activateEasy) : 0;
      for (double step : {1.0 / 30, 1.0 / 60, 1.0 / 120})
        for (int seed : c.seeds) {
          const std::string when = std::string(c.name) + (easy ? " easy" : "") + " at " +
                                   std::to_string(static_cast<int>(std::lround(1.0 / step))) + " fps, seed " + std::to_string(seed);
          SCOPED_TRACE(when);
          int checked = 0;
          bool failed = false;
          LevelPlayer player(gm, step);
          player.afterFrame = [&] {
            if (failed || !TakesAPress()) return;
            ++checked;
            failed = !ExpectViewsOnTheirCells(when);
          };
          const LevelPlayer::Result r = player.Play(c.level, seed);
          EXPECT_TRUE(r.ended) << r.Text();
          EXPECT_GT(checked, 0);
        }
    }
    c.level->record().StraightFailCount = fails;
  }
}

}  // namespace
}  // namespace puzzletest
