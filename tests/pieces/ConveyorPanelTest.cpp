// The conveyor cell: its information text, the belt navigation, and the belt view (straight, corner
// mirroring, plates, end decorations, the texture scroll).
#include <cmath>

#include "BeltFixture.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Renderer.h"
#include "support/Mutations.h"

namespace puzzletest {
namespace {

using DIRECTION = ConveyorPanel::DIRECTION;
using IMAGE_TYPE = ConveyorPanel::IMAGE_TYPE;
using TYPE = ConveyorPanel::TYPE;
using LogType = rt::LogType;

class ConveyorPanelTest : public BeltTest {
 protected:
  ConveyorPanel* Kind() const { return gm->GetPanelType<ConveyorPanel>(); }
  // A conveyor cell laid by hand with that information; its view.
  Conveyor* LayCell(int x, int y, const ConveyorPanel::Info& info) {
    Cell(x, y)->ResetPanel(Kind(), 0, info);
    return ViewAt(x, y);
  }
  static float TurnOf(const Conveyor* view, float degrees) {
    return rt::Quaternion::Angle(view->belt->transform()->localRotation(), rt::Quaternion::Euler(0, 0, degrees));
  }
  static bool Shown(const Conveyor* view, DIRECTION d) { return view->portals[static_cast<size_t>(d)]->activeSelf(); }
};

TEST_F(ConveyorPanelTest, ABeginCellReadsDrawsAndFindsItsNeighbours) {
  auto info = ConveyorPanel::ReadInfo(R"({"Type":"BEGIN","In":"LEFT","Out":"RIGHT","ImageType":"DEFAULT"})");
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(info.value(), (ConveyorPanel::Info{TYPE::BEGIN, DIRECTION::LEFT, DIRECTION::RIGHT, IMAGE_TYPE::DEFAULT}));
  LayBasicBoard();
  Conveyor* view = LayCell(4, 4, info.value());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsStraight);
  EXPECT_EQ(view->belt->sharedMaterial()->mainTexture, view->belts[0]);
  EXPECT_LT(TurnOf(view, 0.f), 0.5f);
  EXPECT_TRUE(Shown(view, DIRECTION::LEFT));
  EXPECT_FALSE(Shown(view, DIRECTION::RIGHT));
  Board* cell = Cell(4, 4);
  EXPECT_EQ(Kind()->GetPrev(cell), nullptr);
  EXPECT_EQ(Kind()->GetNext(cell), Cell(5, 4));
  EXPECT_EQ(ConveyorPanel::GetInPosition(cell), Cell(3, 4)->Position());

  // An END cell whose Out points past the edge: no next cell, but the way out is still one cell on.
  LayCell(8, 2, {TYPE::END, DIRECTION::LEFT, DIRECTION::RIGHT, IMAGE_TYPE::DEFAULT});
  EXPECT_EQ(Kind()->GetNext(Cell(8, 2)), nullptr);
  EXPECT_EQ(Kind()->GetPrev(Cell(8, 2)), Cell(7, 2));
  EXPECT_FLOAT_EQ(ConveyorPanel::GetOutPosition(Cell(8, 2)).x, Cell(8, 2)->Position().x + gm->Size());
  EXPECT_TRUE(Shown(ViewAt(8, 2), DIRECTION::RIGHT));
  EXPECT_FALSE(Shown(ViewAt(8, 2), DIRECTION::LEFT));
}

struct Corner {
  DIRECTION in, out;
  bool mirrored;
};
constexpr Corner kCorners[] = {
    {DIRECTION::LEFT, DIRECTION::DOWN, false}, {DIRECTION::LEFT, DIRECTION::UP, true},
    {DIRECTION::DOWN, DIRECTION::LEFT, true},  {DIRECTION::DOWN, DIRECTION::RIGHT, false},
    {DIRECTION::RIGHT, DIRECTION::DOWN, true}, {DIRECTION::RIGHT, DIRECTION::UP, false},
    {DIRECTION::UP, DIRECTION::LEFT, false},   {DIRECTION::UP, DIRECTION::RIGHT, true},
};

TEST_F(ConveyorPanelTest, CornersTurnByTheirInSideAndMirrorTheTurnsOneWay) {
  LayBasicBoard();
  for (const Corner& c : kCorners) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.in)) + " -> " + std::to_string(static_cast<int>(c.out)));
    Conveyor* view = LayCell(4, 4, {TYPE::MIDDLE, c.in, c.out, IMAGE_TYPE::DEFAULT});
    EXPECT_FALSE(view->IsStraight);
    EXPECT_EQ(view->belt->sharedMaterial()->mainTexture, view->belts[1]);
    EXPECT_FLOAT_EQ(view->belt->transform()->localScale().y, c.mirrored ? -1.f : 1.f);
    EXPECT_LT(TurnOf(view, 90.f * static_cast<float>(c.in)), 0.5f);
    for (int d = 0; d < 4; ++d) EXPECT_FALSE(Shown(view, static_cast<DIRECTION>(d)));  // a middle cell
  }
}

TEST_F(ConveyorPanelTest, PlateCellsTakeTheirQuarterAndNeverShowAnEnd) {
  LayBasicBoard();
  // After a mirrored corner, the plate stands upright again.
  Conveyor* view = LayCell(4, 4, {TYPE::MIDDLE, DIRECTION::LEFT, DIRECTION::UP, IMAGE_TYPE::DEFAULT});
  view = LayCell(4, 4, {TYPE::BEGIN, DIRECTION::UP, DIRECTION::RIGHT, IMAGE_TYPE::PLATE_CLOCKWISE});
  EXPECT_EQ(view->belt->sharedMaterial()->mainTexture, view->plateClockwise[static_cast<size_t>(DIRECTION::UP)]);
  EXPECT_LT(TurnOf(view, 0.f), 0.5f);
  EXPECT_FLOAT_EQ(view->belt->transform()->localScale().y, 1.f);
  view = LayCell(4, 4, {TYPE::END, DIRECTION::UP, DIRECTION::RIGHT, IMAGE_TYPE::PLATE_COUNTERCLOCKWISE});
  EXPECT_EQ(view->belt->sharedMaterial()->mainTexture, view->plateCounterclockwise[static_cast<size_t>(DIRECTION::RIGHT)]);
  for (int d = 0; d < 4; ++d) EXPECT_FALSE(Shown(view, static_cast<DIRECTION>(d)));
  view->Move(0.3f);
  EXPECT_FALSE(view->moving);  // plates and corners do not scroll
}

TEST_F(ConveyorPanelTest, TheBeltScrollsHalfItsWidthSnapsBackAndIgnoresAnOverlap) {
  LayBasicBoard();
  Conveyor* view = LayCell(4, 4, {TYPE::MIDDLE, DIRECTION::LEFT, DIRECTION::RIGHT, IMAGE_TYPE::DEFAULT});
  view->Move(0.3f);
  EXPECT_TRUE(view->moving);
  // Each frame scrolls a 36th of the texture (1/60 s of twice 0.3 s) against the belt's x axis.
  const float start = view->Offset().x;
  Frames(9);
  EXPECT_NEAR(view->Offset().x, start - 9.f / 36.f, 1e-3f);
  view->Move(0.3f);  // ignored: the one that plays goes on at its own pace
  Frames(3);
  EXPECT_NEAR(view->Offset().x, start - 12.f / 36.f, 1e-3f);
  Frames(8);
  EXPECT_FALSE(view->moving);
  EXPECT_EQ(view->Offset().x, 0.f);
  EXPECT_EQ(view->Offset().y, 0.f);

  // A corner plays nothing.
  view = LayCell(4, 4, {TYPE::MIDDLE, DIRECTION::LEFT, DIRECTION::UP, IMAGE_TYPE::DEFAULT});
  view->Move(0.3f);
  EXPECT_FALSE(view->moving);
  EXPECT_EQ(view->Offset().x, 0.f);
}

TEST_F(ConveyorPanelTest, InformationThatDoesNotReadLeavesAnOrdinaryCell) {
  for (const char* bad : {"not json", "[]", R"({"Type":"BEGIN","In":"LEFT","Out":"RIGHT"})",
                          R"({"Type":"START","In":"LEFT","Out":"RIGHT","ImageType":"DEFAULT"})",
                          R"({"Type":"BEGIN","In":"SIDEWAYS","Out":"RIGHT","ImageType":"DEFAULT"})",
                          R"({"Type":"BEGIN","In":"LEFT","Out":"RIGHT","ImageType":"ROUND"})",
                          R"({"Type":0,"In":4,"Out":2,"ImageType":0})", R"({"Type":"BEGIN","In":"LEFT","Out":7e30,"ImageType":0})"})
    EXPECT_FALSE(ConveyorPanel::ReadInfo(bad)) << bad;
  // Numbers, as older writers put them, read as their values.
  auto numbered = ConveyorPanel::ReadInfo(R"({"Type":2,"In":1,"Out":3,"ImageType":1})");
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered.value(), (ConveyorPanel::Info{TYPE::END, DIRECTION::DOWN, DIRECTION::UP, IMAGE_TYPE::PLATE_CLOCKWISE}));

  BeltToTheRight(2, 4, 3);
  level->panelInfos[static_cast<size_t>(Data::ArrayIndex(3, 4))] = InfoText("MIDDLE", "LEFT", "SIDEWAYS");
  Belt(6, 6, "BEGIN", "LEFT", "RIGHT");
  level->panelInfos[static_cast<size_t>(Data::ArrayIndex(6, 6))] = "";
  rt::LogCapture capture;
  LayStill();
  EXPECT_EQ(capture.Count(LogType::Error, "ConveyorPanel.ConvertToPanelInfo : the panel information is not usable (unknown \"Out\")"), 1);
  EXPECT_EQ(capture.Count(LogType::Exception), 1);  // the empty text fails the assertion
  EXPECT_EQ(ConveyorPanel::InfoOf(Cell(3, 4)), nullptr);
  EXPECT_EQ(ViewAt(3, 4)->belt->enabled(), false);  // drawn as nothing
  // The belt through the unreadable cell is refused; its cells play as ordinary cells.
  EXPECT_TRUE(Pump()->conveyors.empty());
  EXPECT_EQ(capture.Count(LogType::Error, "the conveyor belt from [2,4] leaves the belt at [3,4]"), 1);
  EXPECT_TRUE(Cell(3, 4)->IsMatchable());
}

// Damaged texts never crash and either read to values of the enumerations or fail with a reason.
TEST_F(ConveyorPanelTest, SeededMutationsOfTheInformationReadSafely) {
  const std::string base = InfoText("MIDDLE", "DOWN", "RIGHT", "PLATE_COUNTERCLOCKWISE");
  nibtest::Mutator mutator(2006);
  int read = 0;
  for (int i = 0; i < 3000; ++i) {
    auto r = ConveyorPanel::ReadInfo(mutator.Mutate(base));
    if (!r) {
      EXPECT_FALSE(r.error().empty());
      continue;
    }
    ++read;
    EXPECT_LE(static_cast<unsigned>(r->Type), 2u);
    EXPECT_LE(static_cast<unsigned>(r->In), 3u);
    EXPECT_LE(static_cast<unsigned>(r->Out), 3u);
    EXPECT_LE(static_cast<unsigned>(r->ImageType), 2u);
  }
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace puzzletest
