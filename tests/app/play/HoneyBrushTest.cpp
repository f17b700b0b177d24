// The honey brush: every plain piece it lifts is dealt back (none is lost when fewer cells can be filled
// than pieces stand on the board), tokens travel with their pieces, the cells' neighbour lists stay as
// they were, and a seeded attempt deals the same way every time.
#include <algorithm>
#include <array>
#include <map>

#include "PlayFixture.h"
#include "app/hud/ToggleButton.h"
#include "engine/GamePiece.h"
#include "framework/store/Wallet.h"
#include "framework/util/QVTool.h"

namespace playtest {
namespace {

class HoneyBrushTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Tree()->gameData->record().HoneyBrushUnlocked = true;
    Pallomir::Wallet::Gain("honeybrush", 5, "", 0.f);
  }
  // Arms the brush with its toggle and presses Use, as the player does, then lets the sequence end.
  void Brush() {
    TapOverlay(Overlay()->honeybrushItem->gameObject());
    ASSERT_EQ(Overlay()->Equipment(), GAME_ITEM::HONEYBRUSH);
    ASSERT_TRUE(Overlay()->useItemBtn->activeSelf());
    TapOverlay(Overlay()->useItemBtn);
    ASSERT_TRUE(RunUntil([] { return PlayOverlayHandler::CanUseItem(); }, 5.0));
  }
  std::array<int, 6> ColourCounts() const {
    std::array<int, 6> n{};
    for (Board* b : GM()->Boards())
      if (b->IsFilled() && GameManager::IsNormalKind(b->PD())) ++n[static_cast<size_t>(std::clamp(b->ColorIndex(), 0, 5))];
    return n;
  }
  // Every piece record is owned by the one cell that holds it, and its view stands on that cell.
  void ExpectConsistent() const {
    for (Board* b : GM()->Boards()) {
      if (!b->IsFilled()) continue;
      EXPECT_EQ(b->Piece()->Owner(), b) << b->PT.ToString();
      if (rt::GameObject* view = b->Piece()->GO()) {
        EXPECT_NEAR(view->transform()->position().x, b->Position().x, 1e-3f) << b->PT.ToString();
        EXPECT_NEAR(view->transform()->position().y, b->Position().y, 1e-3f) << b->PT.ToString();
      }
    }
  }
  std::vector<std::vector<Point>> Neighbours() const {
    std::vector<std::vector<Point>> all;
    for (Board* b : GM()->Boards()) {
      all.emplace_back();
      for (Board* n : b->Neighbours()) all.back().push_back(n->PT);
    }
    return all;
  }
};

TEST_F(HoneyBrushTest, EveryLiftedPieceIsDealtBackAndOneColourLiesTogether) {
  Play(LevelAt(0, 1));
  const auto before = ColourCounts();
  const auto neighbours = Neighbours();
  std::vector<Point> filled;
  for (Board* b : GM()->Boards())
    if (b->IsFilled()) filled.push_back(b->PT);
  Brush();
  EXPECT_EQ(ColourCounts(), before) << "no piece lost or made";
  for (Point p : filled) EXPECT_TRUE(GM()->Item(p)->IsFilled()) << p.ToString();
  ExpectConsistent();
  EXPECT_EQ(Neighbours(), neighbours) << "the controller's neighbour order is kept";
  // The bottom row starts with the lowest colour: colours come out of the queues in order.
  EXPECT_EQ(GM()->Item(0, 0)->ColorIndex(), *std::min_element(GM()->ColorIndices().begin(), GM()->ColorIndices().end()));
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("honeybrush"), 4);
  EXPECT_EQ(services->Named("Use_Item").back().values[0], "HoneyBrush");
  EXPECT_EQ(InUse("HoneyBrush"), 0) << "the brush's effect went back with the end of its sequence";
}

TEST_F(HoneyBrushTest, PiecesOnCellsThatCannotBeFilledStayWhereTheyAre) {
  // Plain pieces on cells whose panel takes no piece (a creator's cell): more pieces stand on the board
  // than cells can be filled once they are lifted. Those pieces are not lifted, so none is placed nowhere.
  Play(LevelAt(0, 1));
  PanelDefinition* creator = GM()->PanelTypeAt(static_cast<int>(Data::PanelCode::CreatorPanel));
  std::map<int, GamePiece*> frozen;
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {4, 4}, {8, 8}}) {
    Board* b = GM()->Item(x, y);
    b->ResetPanel(creator, -1, {});
    b->ResetPiece(GM()->BasicPieceType(), (x + y) % 3, -1);
    frozen[x + 9 * y] = b->Piece();
  }
  Frames(2);
  for (const auto& [index, piece] : frozen) ASSERT_FALSE(GM()->Item(index)->Panel()->IsFillable());
  const auto before = ColourCounts();
  Brush();
  for (const auto& [index, piece] : frozen) EXPECT_EQ(GM()->Item(index)->Piece(), piece) << index;
  EXPECT_EQ(ColourCounts(), before);
  for (Board* b : GM()->Boards()) EXPECT_TRUE(b->IsFilled()) << b->PT.ToString();
  ExpectConsistent();
  EXPECT_EQ(Asserted("a lifted piece found no cell"), 0);
}

TEST_F(HoneyBrushTest, ASeededAttemptDealsTheSameWayEveryTime) {
  Data::Level* level = LevelAt(0, 1);
  std::vector<std::vector<int>> deals;
  for (int run = 0; run < 2; ++run) {
    Play(level);
    QVCommon::QVTool::SetSeed(1234);
    GM()->Reset(level, false);
    GM()->StartGame();
    RunUntil([this] { return GM()->IsIdlePump() && GM()->IsStable(); });
    Brush();
    deals.emplace_back();
    for (Board* b : GM()->Boards()) deals.back().push_back(b->ColorIndex());
    Scene::ChangeTo("WorldScene", std::string("NONE"));
    RunUntil([this] { return Scene::CurrentScene()->name() == "WorldScene"; });
  }
  EXPECT_EQ(deals[0], deals[1]);
}

}  // namespace
}  // namespace playtest
