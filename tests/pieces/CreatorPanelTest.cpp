// Creator cells: the kinds and their views, the handle's spin for every piece a creator makes (one turn
// at a time), and the reset that puts the handle back upright.
#include "engine/ControllerFixture.h"
#include "pieces/belts/Creator.h"
#include "pieces/belts/CreatorPanel.h"
#include "runtime/tween/Tweens.h"

namespace puzzletest {
namespace {

using Data::PanelCode;

class CreatorPanelTest : public ControllerTest {
 protected:
  Creator* ViewAt(int x, int y) const {
    rt::GameObject* front = Cell(x, y)->Panel()->Item(BoardPanel::TYPE::FRONT);
    return front ? front->GetComponent<Creator>() : nullptr;
  }
  static float Turned(const Creator* view) {
    return rt::Quaternion::Angle(view->handle->localRotation(), rt::Quaternion::identity());
  }
  static bool Spinning(const Creator* view) { return rt::tw::IsTweening(QKVUtils::ViewTweenId(view->gameObject(), 0)); }
};

TEST_F(CreatorPanelTest, EveryVariantIsACreatorWithItsOwnSkin) {
  for (int code = static_cast<int>(PanelCode::CreatorBombPanel); code <= static_cast<int>(PanelCode::CreatorChameleonPanel); ++code) {
    PanelDefinition* kind = gm->PanelTypeAt(code);
    SCOPED_TRACE(std::string(kind->ClassName()));
    EXPECT_NE(dynamic_cast<CreatorPanel*>(kind), nullptr);
    EXPECT_TRUE(kind->IsCreatorPanel());
    EXPECT_TRUE(kind->isFront);
    EXPECT_EQ(kind->skin, std::vector<std::string>{std::string(kind->ClassName()) + "1"});
  }
}

TEST_F(CreatorPanelTest, TwoPiecesAFifthOfASecondApartGiveOneSpin) {
  // One creator feeds the cell under it and, past two obstructions, the cell diagonally under it.
  SetPanel(4, 8, PanelCode::CreatorBombPanel);  // its time bomb never comes: normal pieces, still a spin
  level->movePerTimeBomb = 1000;
  SetPanel(3, 8, PanelCode::InvisibleObstructionPanel);
  SetPanel(2, 8, PanelCode::InvisibleObstructionPanel);
  Lay();
  gm->SetState(QKV_GAMESTATE::PAUSE);
  Creator* view = ViewAt(4, 8);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->handle, nullptr);
  auto refill = [this](int x, int y) {
    Cell(x, y)->RemovePiece();
    EXPECT_TRUE(Cell(x, y)->StealPiece());
    for (Board* b : gm->Boards()) b->IsStealed = false;
    EXPECT_TRUE(GameManager::IsNormalKind(Cell(x, y)->PD()));
  };
  refill(4, 7);
  EXPECT_TRUE(Spinning(view));
  Run(0.2);
  EXPECT_GT(Turned(view), 5.f);
  refill(3, 7);  // from the side, while the handle still turns
  Run(0.32);
  EXPECT_FALSE(Spinning(view));  // a second spin would turn until 0.7 s
  EXPECT_LT(Turned(view), 0.5f);
  refill(4, 7);
  EXPECT_TRUE(Spinning(view));  // once the turn is over, the next piece turns it again
}

TEST_F(CreatorPanelTest, AReusedViewStartsUprightAndAViewWithoutAHandleStaysStill) {
  rt::GameObject* go = QVPool::GetItem("CreatorPanel1");
  auto* view = go->GetComponent<Creator>();
  view->Spin();
  Run(0.2);
  EXPECT_GT(Turned(view), 5.f);
  QVPool::Abandon(go);
  Frame();
  rt::GameObject* again = QVPool::GetItem("CreatorPanel1");
  ASSERT_EQ(again, go);
  EXPECT_LT(Turned(view), 0.01f);
  EXPECT_FALSE(Spinning(view));

  view->handle = nullptr;
  view->Spin();
  EXPECT_FALSE(Spinning(view));
}

}  // namespace
}  // namespace puzzletest
