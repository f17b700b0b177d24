// Portals: the level's portal codes become ordinary cells with a role and an index, the views and their
// spinning icon, and the portal kinds for a cell that does carry one (pairing, the checked look-up of
// the other side, falling).
#include "engine/ControllerFixture.h"
#include "pieces/belts/Portal.h"
#include "pieces/belts/PortalPanels.h"
#include "runtime/Time.h"
#include "runtime/physics/Collider.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using LogType = rt::LogType;

class PortalTest : public ControllerTest {};

TEST_F(PortalTest, ALevelPortalCodePlaysAsABasicCellWithItsRoleAndIndex) {
  SetPanel(1, 8, PanelCode::PortalA, 3);
  SetPanel(5, 2, PanelCode::PortalB, 3);
  Lay();
  Board* in = Cell(1, 8);
  EXPECT_EQ(in->PND(), Basic());
  EXPECT_EQ(in->PortalType, PORTAL_TYPE::IN);
  EXPECT_EQ(in->PortalIndex, 2);
  ASSERT_NE(in->PortalView(), nullptr);
  EXPECT_EQ(in->PortalView()->name(), "PortalA");
  EXPECT_FALSE(in->PortalView()->GetComponent<Portal>()->BC->enabled());  // never takes taps
  EXPECT_FALSE(in->PortalView()->GetComponent<PortalAnimation>()->isReverse);
  EXPECT_EQ(Cell(5, 2)->PortalView()->name(), "PortalB");
  EXPECT_TRUE(Cell(5, 2)->PortalView()->GetComponent<PortalAnimation>()->isReverse);
  EXPECT_EQ(gm->GetPortalOfTheOtherSide(Cell(5, 2)), in);
}

TEST_F(PortalTest, TheIconTurnsOnceEveryTwoSecondsAtAnyFrameRate) {
  for (int fps : {20, 60, 144}) {
    SCOPED_TRACE(fps);
    rt::GameObject* view = QVPool::GetItem("PortalA");
    auto* spin = view->GetComponent<PortalAnimation>();
    spin->icon->SetLocalRotation(rt::Quaternion::identity());
    spin->isReverse = false;
    const double dt = 1.0 / fps;
    Frames(fps / 2, dt);
    EXPECT_LT(rt::Quaternion::Angle(spin->icon->localRotation(), rt::Quaternion::Euler(0, 0, 90)), 0.5f);
    Frames(fps * 3 / 2, dt);
    EXPECT_LT(rt::Quaternion::Angle(spin->icon->localRotation(), rt::Quaternion::identity()), 0.5f);
    spin->isReverse = true;
    Frames(fps / 2, dt);
    EXPECT_LT(rt::Quaternion::Angle(spin->icon->localRotation(), rt::Quaternion::Euler(0, 0, -90)), 0.5f);
    QVPool::Abandon(view);
  }
}

TEST_F(PortalTest, PortalKindsPairTheirCellsAndAnUnpairedOnePlaysAsAnOrdinaryCell) {
  LayBasicBoard();
  auto* a = gm->GetPanelType<PortalA>();
  auto* b = gm->GetPanelType<PortalB>();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Cell(2, 6)->ResetPanel(a, 1, {});
  Cell(6, 3)->ResetPanel(b, 1, {});
  Cell(7, 7)->ResetPanel(a, 5, {});  // no exit of that number
  QKVRelay::FireOnGameReady();
  EXPECT_EQ(a->GetOtherSide(Cell(2, 6)), Cell(6, 3));
  EXPECT_EQ(b->GetOtherSide(Cell(6, 3)), Cell(2, 6));

  // The entrance's piece may leave while the cell under the exit can take one.
  LayNormal(2, 6);
  LayNormal(6, 2);
  EXPECT_FALSE(a->IsFallable(Cell(2, 6)->Panel()));
  Cell(6, 2)->RemovePiece();
  EXPECT_TRUE(a->IsFallable(Cell(2, 6)->Panel()));
  // The exit takes one when the cell under it can and the entrance can give one.
  EXPECT_TRUE(b->IsFallable(Cell(6, 3)->Panel()));
  Cell(2, 6)->PortalType = PORTAL_TYPE::IN;
  EXPECT_FALSE(b->IsFallable(Cell(6, 3)->Panel()));
  Cell(2, 6)->PortalType = PORTAL_TYPE::NONE;

  rt::LogCapture capture;
  EXPECT_EQ(a->GetOtherSide(Cell(7, 7)), nullptr);
  EXPECT_EQ(capture.Count(LogType::Exception, "PortalA.GetOtherSide_:_Can_not_find_portal_board."), 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(a->IsFallable(Cell(7, 7)->Panel()));
  EXPECT_EQ(capture.Count(LogType::Error, "PortalA : the portal at [7,7] has no pair; it plays as an ordinary cell."), 1);
}

}  // namespace
}  // namespace puzzletest
