// The falling-block prototype in its own engine scene: the layout from the settings, the fall under a
// constant acceleration, and the plus of blocks a press with the mouse removes.
#include <cmath>

#include "app/GameFixture.h"
#include "editor/prototype/PrototypeScene.h"
#include "editor/prototype/ZVXBlock.h"
#include "editor/prototype/ZVXBoard.h"
#include "editor/prototype/ZVXCell.h"
#include "editor/prototype/ZVXSetting.h"
#include "runtime/SceneManager.h"
#include "runtime/Transform.h"
#include "runtime/draw/Camera.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

class PrototypeTest : public GameFixture {
 protected:
  PrototypeTest() { startInSetUp = false; }

  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_TRUE(rt::SceneManager::LoadScene(PrototypeScene::kName));
    Frame(kDt);
    board = rt::GameObject::Find("ZVXBoard")->GetComponent<ZVXBoard>();
    ASSERT_NE(board, nullptr);
  }

  // Until every cell holds a resting block.
  bool SettleBoard() {
    return RunUntil([this] { return FilledAndStable() == static_cast<int>(board->cells.size()); }, 20.0, kDt);
  }
  int FilledAndStable() const {
    int n = 0;
    for (const auto& c : board->cells)
      if (c->IsFilled() && c->Block()->State == ZVX_BLOCK_STATE::STABLE) ++n;
    return n;
  }
  // A press of the left button on the cell, with the board's own update held for that frame, so the
  // frame shows what the press did before anything falls.
  void PressHeld(ZVXCell* cell) {
    rt::Vector3 s = rt::Camera::main()->WorldToScreenPoint(cell->transform()->position());
    const rt::Vector2 p{s.x, s.y};
    board->SetEnabled(false);
    rt::Input::InjectMouseMove(p);
    Frame(kDt);
    rt::Input::InjectMouseButton(0, true, p);
    Frame(kDt);
    rt::Input::InjectMouseButton(0, false, p);
    Frame(kDt);
    board->SetEnabled(true);
  }

  ZVXBoard* board = nullptr;
};

TEST_F(PrototypeTest, TheDefaultBoardIsNineByNineCellsOneUnitApartCentredWithAGeneratingTopRow) {
  ASSERT_EQ(board->cells.size(), 81u);
  EXPECT_EQ(board->Cell(0, 0)->transform()->localPosition(), rt::Vector3(-4.f, -4.f, 0.f));
  EXPECT_EQ(board->Cell(8, 8)->transform()->localPosition(), rt::Vector3(4.f, 4.f, 0.f));
  EXPECT_EQ(board->Cell(3, 5), board->Cell(3 + 9 * 5));
  EXPECT_EQ(board->Cell(3, 5)->gameObject()->name(), "Cell 3x5");
  EXPECT_EQ(board->Cell(9, 0), nullptr);
  EXPECT_EQ(board->Cell(-1), nullptr);
  EXPECT_EQ(board->Cell(81), nullptr);
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(board->Cell(x, 8)->Type(), ZVX_CELL_TYPE::GENERATOR);
    EXPECT_EQ(board->Cell(x, 0)->Type(), ZVX_CELL_TYPE::NORMAL);
  }
  // Edges have no neighbour beyond them; Next is the cell below.
  EXPECT_EQ(board->Cell(0, 4)->Left(), nullptr);
  EXPECT_EQ(board->Cell(8, 8)->RightUp(), nullptr);
  EXPECT_EQ(board->Cell(4, 4)->LeftDown(), board->Cell(3, 3));
  EXPECT_EQ(board->Cell(4, 4)->Next(), board->Cell(4, 3));
  ASSERT_TRUE(SettleBoard());
}

TEST_F(PrototypeTest, OtherSettingsLayTheBoardOutAgain) {
  ZVXSetting* s = ZVXSetting::Instance();
  s->Width = 9;
  s->Height = 7;
  s->CellPadding = 0.1f;
  board->Invalidate();
  board->Load();
  ASSERT_EQ(board->cells.size(), 63u);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      ZVXCell* c = board->Cell(x, y);
      ASSERT_NE(c, nullptr) << x << "," << y;
      EXPECT_EQ(c->X, x);
      EXPECT_EQ(c->Y, y);
    }
  EXPECT_EQ(board->Cell(0, 7), nullptr);
  EXPECT_NEAR(board->Cell(1, 0)->transform()->localPosition().x - board->Cell(0, 0)->transform()->localPosition().x, 1.1f, 1e-5f);
  EXPECT_NEAR(board->Cell(0, 0)->transform()->localPosition().y, -3.3f, 1e-5f);
  EXPECT_EQ(board->Cell(4, 6)->Type(), ZVX_CELL_TYPE::GENERATOR);
  // A new block starts one pitch (1.1) above its generator.
  Frame(kDt);
  ZVXBlock* fresh = board->Cell(4, 6)->Block();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NEAR(fresh->transform()->localPosition().y, 1.1f, 1e-5f);
  ASSERT_TRUE(SettleBoard());

  s->Height = 0;
  board->Invalidate();
  EXPECT_TRUE(board->cells.empty());
}

TEST_F(PrototypeTest, ABlockFallsUnderAConstantAccelerationIntoTheCellsBelowAndColumnsFallAsATrain) {
  // The first block of a column, followed from its generator to the bottom cell.
  board->Invalidate();
  board->Load();
  Frame(kDt);  // the generators make their blocks
  ZVXBlock* first = board->Cell(2, 8)->Block();
  ASSERT_NE(first, nullptr);
  const float g = ZVXCFG::Gravity();
  float y = first->transform()->position().y;
  float v = first->speed;
  EXPECT_EQ(v, 0.f);
  bool passedCells = false;
  for (int frame = 0; frame < 600; ++frame) {
    Frame(kDt);
    if (first->State == ZVX_BLOCK_STATE::STABLE) break;
    v -= static_cast<float>(kDt) * g;
    y += v * static_cast<float>(kDt);
    ASSERT_NEAR(first->speed, v, 1e-3f) << "frame " << frame;
    ASSERT_NEAR(first->transform()->position().y, y, 1e-3f) << "frame " << frame;
    if (first->cell.get() != board->Cell(2, 8)) passedCells = true;
    // The block made above it in the generator falls with it at the same speed.
    if (first->cell.get() == board->Cell(2, 7) && board->Cell(2, 8)->IsFilled()) {
      EXPECT_NEAR(board->Cell(2, 8)->Block()->speed, first->speed, 1e-6f);
    }
  }
  EXPECT_TRUE(passedCells);
  // It rests on the bottom cell, at its centre, with no speed left.
  EXPECT_EQ(first->cell.get(), board->Cell(2, 0));
  EXPECT_EQ(first->speed, 0.f);
  EXPECT_EQ(first->transform()->localPosition().y, 0.f);
  ASSERT_TRUE(SettleBoard());
}

struct PlusCase {
  int x, y;
  std::vector<std::pair<int, int>> removed;
};

class PlusTest : public PrototypeTest, public ::testing::WithParamInterface<PlusCase> {};

TEST_P(PlusTest, APressRemovesThePlusOfSettledBlocksAndTheColumnsRefill) {
  const PlusCase& c = GetParam();
  ASSERT_TRUE(SettleBoard());
  PressHeld(board->Cell(c.x, c.y));
  EXPECT_EQ(FilledAndStable(), 81 - static_cast<int>(c.removed.size()));
  for (auto [x, y] : c.removed) EXPECT_FALSE(board->Cell(x, y)->IsFilled()) << x << "," << y;
  // The blocks above fall into the gaps and the generators refill the columns.
  ZVXBlock* above = board->Cell(c.x, 8)->Block();
  ASSERT_TRUE(SettleBoard());
  EXPECT_NE(board->Cell(c.x, 8)->Block(), above);
}

INSTANTIATE_TEST_SUITE_P(Places, PlusTest,
                         ::testing::Values(PlusCase{4, 4, {{4, 5}, {3, 4}, {4, 4}, {5, 4}, {4, 3}}},
                                           PlusCase{0, 4, {{0, 5}, {0, 4}, {1, 4}, {0, 3}}},
                                           PlusCase{0, 0, {{0, 1}, {0, 0}, {1, 0}}}));

TEST_F(PrototypeTest, APressNextToAFallingBlockLeavesItFalling) {
  ASSERT_TRUE(SettleBoard());
  PressHeld(board->Cell(0, 0));  // column 1 starts falling
  Frames(3, kDt);
  board->SetEnabled(false);
  ZVXBlock* falling = board->Cell(1, 1)->Block();
  ASSERT_NE(falling, nullptr);
  ASSERT_EQ(falling->State, ZVX_BLOCK_STATE::DROPPING);
  board->SetEnabled(true);
  PressHeld(board->Cell(2, 1));
  EXPECT_EQ(board->Cell(1, 1)->Block(), falling);
  for (auto [x, y] : {std::pair{2, 2}, {2, 1}, {3, 1}, {2, 0}}) EXPECT_FALSE(board->Cell(x, y)->IsFilled()) << x << "," << y;
  ASSERT_TRUE(SettleBoard());
}

TEST_F(PrototypeTest, TheScreenshotShowsTheGridOfBlocksOnItsBackdrop) {
  ASSERT_TRUE(SettleBoard());
  PressHeld(board->Cell(4, 4));
  Shot shot = Screenshot("prototype_board");
  ASSERT_TRUE(shot.ok());
  EXPECT_FALSE(shot.IsOneColour());
  rt::Camera* cam = rt::Camera::main();
  auto at = [&](int x, int y) {
    rt::Vector3 s = cam->WorldToScreenPoint(board->Cell(x, y)->transform()->position());
    return shot.Pixel(rt::Vector2{s.x, s.y});
  };
  // A block where a block rests, the bare cell where the press took one, the backdrop outside the board.
  const rt::Color32 block = at(1, 1), bare = at(4, 4);
  EXPECT_FALSE(Shot::Near(block, bare, 30));
  EXPECT_TRUE(Shot::Near(at(7, 2), block, 8));
  const rt::Color32 backdrop = shot.Pixel(2, 2);
  EXPECT_FALSE(Shot::Near(backdrop, block, 30));
  EXPECT_FALSE(Shot::Near(backdrop, bare, 20));
}

}  // namespace
