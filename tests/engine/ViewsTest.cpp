// Views: fitting to a cell, the goal bump, snapshots, the touch trackers on real pointer events, and the
// burst and score number colours.
#include <string>
#include <utility>
#include <vector>

#include "PuzzleFixture.h"
#include "engine/Block.h"
#include "engine/BlockCrash.h"
#include "engine/BlockPoint.h"
#include "engine/HintHandler.h"
#include "engine/StateInfo.h"
#include "engine/phases/Phases.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

namespace puzzletest {
namespace {

using LogType = rt::LogType;

class ViewsTest : public PuzzleTest {
 protected:
  // A view showing a board sprite of the given size in pixels (100 to a unit).
  rt::GameObject* SpriteObject(const char* sprite) {
    auto* go = rt::GameObject::Create("view");
    go->AddComponent<rt::SpriteRenderer>()->SetSprite("board", sprite);
    return go;
  }
};

TEST_F(ViewsTest, AWideViewIsFittedByItsWidthWithASquareCollider) {
  rt::GameObject* go = SpriteObject("puzzle_2x1");  // 152 x 76
  auto* box = go->AddComponent<rt::BoxCollider>();
  // An odd starting scale. The second view below starts from its default scale and must end at the
  // same one, so the fit replaces the old scale instead of multiplying it.
  go->transform()->SetLocalScale({5, 5, 5});
  QKVUtils::autoScale(go);
  const rt::Vector3 size = QKVUtils::findObjectBounds(go).size();
  // The longer side decides: 1.52 units are brought to the cell size, and the height of 0.76
  // follows at half of it.
  EXPECT_NEAR(size.x, gm->Size(), 1e-4f);
  EXPECT_NEAR(size.y, gm->Size() / 2, 1e-4f);
  // The collider is measured in the view's own units, so it keeps 1.52 on both sides although the
  // view is scaled. The square takes touches above and below the flat picture too.
  EXPECT_NEAR(box->size.x, 1.52f, 1e-4f);  // the larger side, before the scale
  EXPECT_NEAR(box->size.y, 1.52f, 1e-4f);
  EXPECT_EQ(box->center, rt::Vector3::zero());

  rt::GameObject* other = SpriteObject("puzzle_2x1");
  QKVUtils::autoScaleRatio(other, 0.5f);  // the ratio is not read
  EXPECT_EQ(other->transform()->localScale(), go->transform()->localScale());
}

TEST_F(ViewsTest, AViewThatDrawsNothingIsReportedAndKeepsItsScale) {
  rt::LogCapture capture;
  auto* go = rt::GameObject::Create("empty view");
  go->transform()->SetLocalScale({2, 2, 2});
  QKVUtils::autoScale(go);
  // Bounds of zero size give nothing to fit by, so the scale set by the caller has to survive and
  // the error names the object.
  EXPECT_EQ(go->transform()->localScale(), (rt::Vector3{2, 2, 2}));
  EXPECT_EQ(capture.Count(LogType::Error, "empty view needs a mesh to scale!!!"), 1);
  EXPECT_EQ(QKVUtils::findObjectBounds(go).size(), rt::Vector3::zero());
}

TEST_F(ViewsTest, ARepeatedGoalBumpEndsAtTheRememberedScale) {
  auto* icon = rt::GameObject::Create("icon");
  QKVUtils::AnimateScaleForContinuousGain(icon);
  Run(0.05);
  // Comes 0.05 seconds into the first bump, while the icon is off its normal size. Taking that
  // size as the one to return to would leave the icon wrong for good, and a few quick gains would
  // add up.
  QKVUtils::AnimateScaleForContinuousGain(icon);  // restarts: the first is completed, not stacked
  Run(0.05);
  // The second bump is really under way here, and as the only tween, so the end value checked
  // below is its own work.
  EXPECT_LT(icon->transform()->localScale().x, 0.97f);
  EXPECT_EQ(rt::tw::ActiveCount(), 1);
  Run(0.5);
  EXPECT_EQ(icon->transform()->localScale(), (rt::Vector3{1, 1, 1}));
}

TEST_F(ViewsTest, SnapshotsKeepTheCellsAndCountersInIndexOrder) {
  LayBasicBoard();
  Cell(3, 2)->SetShadedDurability(1);
  LayNormal(5, 7, 4);
  gm->JewelMatchCounts[2] = 6;
  gm->SetScore(1234);
  // A cell without a piece gives a null piece definition and zeros, while its panel and shade are
  // still recorded.
  const BoardStateInfo empty = Cell(3, 2)->GetStateInfo();
  EXPECT_EQ(empty.PD, nullptr);
  EXPECT_EQ(empty.PieceColor, 0);
  EXPECT_EQ(empty.FallBackTime, 0);
  EXPECT_EQ(empty.PND, Basic());
  EXPECT_EQ(empty.ShadedDurability, 1);

  const GameStateInfo state(*gm);
  EXPECT_EQ(state.BoardStateInfos().size(), 81u);
  EXPECT_EQ(state(3, 2).ShadedDurability, 1);
  // The index is x + 9 * y, so cell (3, 2) is 3 + 18 = 21.
  EXPECT_EQ(&state(3, 2), &state.BoardStateInfos()[21]);
  EXPECT_EQ(state(5, 7).PD, Normal());
  EXPECT_EQ(state(5, 7).PieceColor, 4);
  EXPECT_EQ(state.Score, 1234);
  EXPECT_EQ(state.JewelMatchCounts()[2], 6);
  EXPECT_EQ(state.SpecialJewelCollectCounts().size(), 9u);
  gm->JewelMatchCounts[2] = 7;  // a copy, not a view
  EXPECT_EQ(state.JewelMatchCounts()[2], 6);
  // Columns and rows run from 0 to 8. A cell outside them gives an empty record, so callers can
  // look past the edge without a check of their own.
  EXPECT_EQ(state(9, 9).PND, nullptr);
}

// An overlay that may forbid touching the board.
struct Overlay : IPlayOverlay {
  bool allow = true;
  bool canUseItem() const override { return allow; }
};

class TrackerTest : public ViewsTest {
 protected:
  // The base comes first, because the lines after it need its controller. The screen and the
  // camera have to stand before a tap, since Tap() turns cell positions into screen points through
  // them.
  void SetUp() override {
    ViewsTest::SetUp();
    rt::Screen::SetSize(640, 960);
    auto* go = rt::GameObject::Create("cam");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -20});
    cam = go->AddComponent<rt::Camera>();
    cam->orthographicSize = 8;
    gm->playOverlayHandler = &overlay;
    // The board laid by hand offers no link: a finder that always knows one keeps the shuffle away.
    gm->hintHandler = &hints;
    LayBasicBoard();
    // Both relays write into one log, so a test can check the order of the two reports as well as
    // their content.
    QKVRelay::OnClickPiece.Add([this](Point pt) { log.push_back("piece " + pt.ToString()); });
    QKVRelay::OnClickPanel.Add([this](Point pt) { log.push_back("panel " + pt.ToString()); });
  }
  void TearDown() override {
    // The overlay and the finder are members of this fixture. The controller has to let go of them
    // before the base tears down and they are destroyed.
    gm->playOverlayHandler = nullptr;
    gm->hintHandler = nullptr;
    ViewsTest::TearDown();
  }
  void Tap(Board* b) {
    const rt::Vector2 at = cam->WorldToScreenPoint(b->Position());
    rt::Input::InjectTouch(0, rt::TouchPhase::Began, at);
    // The press gets a frame of its own, so the trackers see a finger go down before it is lifted.
    // With both touches in one frame there would be no held state between them.
    Frame();
    rt::Input::InjectTouch(0, rt::TouchPhase::Ended, at);
    Frames(2);
  }
  rt::Camera* cam = nullptr;
  Overlay overlay;
  struct : HintHandler {
    bool IsFindedHint() const override { return true; }
    bool CanShowHint() const override { return true; }
  } hints;
};

TEST_F(TrackerTest, ATapOnAPieceDrivesTheControllerAndReportsThePieceAndItsPanel) {
  Board* b = LayNormal(2, 6);
  gm->StartGame();
  // Puts the controller by hand into the settled, idle state in which it accepts a press, instead
  // of running the turn loop until it gets there.
  gm->SetIsStable(true);
  gm->SetPump(gm->idlePump);
  Tap(b);
  EXPECT_EQ(gm->mouseState, GameManager::INPUT_STATE::UP);
  // One tap gives two reports, the panel's before the piece's. Handlers that rely on both get them
  // in this order.
  EXPECT_EQ(log, (std::vector<std::string>{"panel [2,6]", "piece [2,6]"}));
}

TEST_F(TrackerTest, WhileTheOverlayBlocksInputPiecesIgnoreTouchesButPanelsStillReport) {
  overlay.allow = false;
  Tap(LayNormal(2, 6));
  EXPECT_EQ(gm->mouseState, GameManager::INPUT_STATE::NONE);
  // The tile under a piece stays silent here as well, although the same tap gave two reports in
  // the test before. Only a cell without a piece, as below, still reports its panel.
  EXPECT_TRUE(log.empty());
  Tap(Cell(5, 1));  // an empty cell: the tile takes the tap
  EXPECT_EQ(log, (std::vector<std::string>{"panel [5,1]"}));
}

TEST_F(TrackerTest, AViewThatFallsToAnotherCellReportsTheNewCell) {
  Board* from = LayNormal(4, 5);
  GamePiece* gp = from->Piece();
  Board* to = Cell(4, 4);
  to->SetPiece(gp);
  // Clearing the old cell comes after the piece has its new one, and must not undo that: the
  // tracker has to go on naming (4, 4).
  from->SetPiece(nullptr);
  // Moves the view along with the piece. The tap is aimed at the cell's position, so a view left
  // behind would not be hit.
  gp->SetPosition(to->Position());
  EXPECT_EQ(gp->View()->PT->PT, Point(4, 4));
  Tap(to);
  EXPECT_EQ(log.back(), "piece [4,4]");
}

TEST_F(ViewsTest, APooledPieceViewTakesTouchesOnlyWhileHandedOut) {
  LayBasicBoard();
  Board* b = LayNormal(1, 1);
  rt::GameObject* view = b->Piece()->GO();
  Block* block = view->GetComponent<Block>();
  EXPECT_EQ(block->Owner, b->Piece());
  EXPECT_TRUE(block->BC->enabled());
  b->RemovePiece();
  // Removing the piece returns the view to the pool without destroying it, so the block can still
  // be read. Its collider and tracker are off and its owner is cleared, or a waiting view could
  // take touches for a piece that is gone.
  EXPECT_FALSE(block->BC->enabled());
  EXPECT_FALSE(block->PT->enabled());
  EXPECT_EQ(block->Owner, nullptr);
}

TEST_F(ViewsTest, BurstAndScoreColoursFollowTheColourIndexWithWhiteBeyond) {
  auto* crash = QVPool::GetItem<BlockCrash>("BlockCrash");
  ASSERT_NE(crash, nullptr);
  ASSERT_NE(crash->spark->sharedMaterial(), nullptr);
  EXPECT_NE(crash->spark->sharedMaterial()->mainTexture, nullptr);  // the burst atlas's spark
  // Index 6 has no burst colour of its own and falls back to white, while index 1 below takes its
  // entry from the colour table.
  crash->Play({1, 2, 3}, 6);
  EXPECT_EQ(crash->spark->startColor.color(), rt::Color::white());
  // The z of 3 passed in is not used: the burst sets its own depth.
  EXPECT_FLOAT_EQ(crash->transform()->position().z, -50.f);
  crash->Play({0, 0, 0}, 1);
  EXPECT_EQ(crash->spark->startColor.color(), crash->colors[1]);

  auto* point = QVPool::GetItem<BlockPoint>("BlockPoint");
  ASSERT_NE(point, nullptr);
  const rt::Color expected[] = {{1, 0.25f, 0.25f, 1}, {1, 0.94f, 0, 1},    {0.3f, 0.99f, 0.21f, 1}, {0, 0.8f, 1, 1},
                                {0.99f, 0.28f, 1, 1}, {1, 0.55f, 0.11f, 1}, {1, 1, 1, 1}};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(point->ColorOf(i), expected[i]) << i;
  EXPECT_EQ(point->ColorOf(42), rt::Color::white());
  EXPECT_EQ(point->text->transform()->localScale(), rt::Vector3::zero());  // pops out of nothing
  point->ShowPoint(6, 250);
  EXPECT_EQ(point->text->text(), "250");
  Run(0.3);
  EXPECT_NEAR(point->text->transform()->localScale().x, 1.f, 1e-3f);
  EXPECT_NEAR(point->text->transform()->localPosition().y, 0.15f, 1e-3f);
  // About 1.3 seconds after ShowPoint the number has gone back to the pool by itself, so whoever
  // shows one has nothing to release.
  Run(1.0);
  EXPECT_FALSE(QVPool::IsOccupied(point->gameObject()));
}

TEST_F(ViewsTest, ScoreNumberShowsEveryIntegerInFull) {
  // Covers zero, a negative value, a round million and both ends of the int range. The smallest
  // int is written as a subtraction because 2147483648 does not fit an int as a literal.
  const std::pair<int, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {-40, "-40"}, {1000000, "1000000"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& [value, shown] : cases) {
    auto* point = QVPool::GetItem<BlockPoint>("BlockPoint");
    ASSERT_NE(point, nullptr);
    point->ShowPoint(2, value);
    EXPECT_EQ(point->text->text(), shown) << value;
  }
}

}  // namespace
}  // namespace puzzletest
