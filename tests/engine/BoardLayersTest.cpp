// The cell's own layers: shaded floor, sticks and their blocking rules, portal, picture, markers and the
// loop-enclosure test.
#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "engine/Puzzle.h"
#include "engine/Trackers.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/physics/Collider.h"
#include "support/Mutations.h"

namespace puzzletest {
namespace {

using LogType = rt::LogType;

// The helpers find views and effects by their template names, which is how these tests tell one
// skin or step from another. Durabilities read the same way for floor and sticks: -1 is nothing, 0
// is the last layer, and higher numbers are further layers above it.
class BoardLayersTest : public PuzzleTest {
 protected:
  // The particle player most recently taken under that template name.
  ParticlePlayer* LastParticles(const char* name) {
    // Relies on the pool listing items in the order they were taken, so the last one is the
    // newest. With none in use the answer is null.
    auto using_ = QVPool::GetUsingItems(name);
    return using_.empty() ? nullptr : using_.back()->GetComponent<ParticlePlayer>();
  }
  std::string ShadedName(Board* b) {
    rt::GameObject* v = b->ShadedView();
    // A missing view gives an empty name, so a comparison fails cleanly instead of reading through
    // null.
    return v ? v->name() : "";
  }
};

TEST_F(BoardLayersTest, LoweringTheShadedFloorInPlayShowsAndSoundsEachStep) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeRemainShade, "shade");
  Board* b = Cell(2, 2);
  b->SetShadedDurability(1);  // level set-up: event only
  EXPECT_EQ(ShadedName(b), "Shaded2");
  EXPECT_FALSE(Played("destroy_shaded"));
  EXPECT_EQ(InUse("CottonCandyCrash"), 0);

  // Sounds and particles belong to play. The same setter was silent in the set-up above.
  gm->SetState(QKV_GAMESTATE::PLAY);
  b->SetShadedDurability(0);
  EXPECT_EQ(ShadedName(b), "Shaded1");
  EXPECT_TRUE(Played("destroy_shaded"));
  // The player is looked up again after each step, since each lowering takes its own from the
  // pool.
  ParticlePlayer* p = LastParticles("CottonCandyCrash");
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->particleSystems[0]->startColor.color().a, 1.f);
  EXPECT_FLOAT_EQ(p->subParticleSystems[0]->startColor.color().a, 1.f);

  b->SetShadedDurability(-1);  // the last layer: paler particles, no view
  EXPECT_EQ(b->ShadedView(), nullptr);
  EXPECT_FALSE(b->IsShaded());
  p = LastParticles("CottonCandyCrash");
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->particleSystems[0]->startColor.color().a, 0.7f);

  b->SetShadedDurability(-5);  // floored to -1: no change, no event
  EXPECT_EQ(b->ShadedDurability(), -1);
  // Three events for the steps to 1, 0 and -1, and none for the call with -5.
  EXPECT_EQ(events, (std::vector<std::string>{"shade", "shade", "shade"}));
}

TEST_F(BoardLayersTest, APermanentStickSurvivesTheResetAndOnlyTheLevelReplacesIt) {
  Board* b = Cell(4, 4);
  b->ResetStickBlocker(Board::kPermanentStick, 1);
  // The view's number is the durability plus one: the permanent stick reads as 3 and shows
  // Blocker4, and an ordinary one at 0 shows Blocker1.
  EXPECT_EQ(b->BlockerView(0)->name(), "Blocker4");
  gm->SetState(QKV_GAMESTATE::PLAY);
  // Neither call may change the permanent stick, and the missing sound shows that they were not
  // treated as a loss either.
  b->SetBlockerHDurability(0);
  b->SetBlockerHDurability(-1);
  EXPECT_EQ(b->BlockerHDurability(), 3);
  EXPECT_FALSE(Played("destroy_stick"));

  b->SetBlockerVDurability(0);  // an ordinary stick loses a step with sound and chips
  EXPECT_TRUE(Played("destroy_stick"));
  EXPECT_EQ(InUse("CandyStickCrash2"), 1);
  EXPECT_EQ(b->BlockerView(1)->name(), "Blocker1");

  gm->SetState(QKV_GAMESTATE::PENDING);
  b->ResetBoard();
  // The reset clears the ordinary stick on the right edge and leaves the permanent one. Laying the
  // sticks again with -1, as level set-up does, is what removes it.
  EXPECT_EQ(b->BlockerHDurability(), 3);
  EXPECT_EQ(b->BlockerVDurability(), -1);
  b->ResetStickBlocker(-1, -1);
  EXPECT_EQ(b->BlockerHDurability(), -1);
  EXPECT_EQ(b->BlockerView(0), nullptr);
}

TEST_F(BoardLayersTest, StickViewsSitOnTheirEdgeAndReportTapsToTheCell) {
  Board* b = Cell(3, 6);
  b->ResetStickBlocker(0, 0);
  rt::GameObject* top = b->BlockerView(0);
  rt::GameObject* right = b->BlockerView(1);
  ASSERT_TRUE(top && right);
  // Cells are one Size apart and positions are their centres, so an edge lies half a Size away:
  // the top stick is shifted in y only, the right stick in x only.
  const float half = gm->Size() / 2;
  const rt::Vector3 topImage = top->FindInChildren("Image")->transform()->position();
  const rt::Vector3 rightImage = right->FindInChildren("Image")->transform()->position();
  EXPECT_NEAR(topImage.y - b->Position().y, half, 0.01f);
  EXPECT_NEAR(topImage.x - b->Position().x, 0.f, 0.01f);
  EXPECT_NEAR(rightImage.x - b->Position().x, half, 0.01f);
  EXPECT_NEAR(rightImage.y - b->Position().y, 0.f, 0.01f);
  // The tracker carries the owning cell's coordinates, so a tap on a stick can be traced to the
  // cell at (3, 6).
  EXPECT_EQ(top->GetComponent<PanelTracker>()->PT, Point(3, 6));
}

TEST_F(BoardLayersTest, DestroyBlockerLowersTheSticksOfTheSidesItNames) {
  // Both slots of each cell are filled, so a stick lowered by mistake anywhere will be noticed.
  auto stickAll = [this] {
    for (Board* b : gm->Boards()) b->ResetStickBlocker(0, 0);
  };
  stickAll();
  Cell(4, 4)->DestroyBlocker(QKV_DIRECTION::NONE);
  EXPECT_EQ(Cell(4, 4)->BlockerHDurability(), -1);
  EXPECT_EQ(Cell(4, 4)->BlockerVDurability(), -1);
  EXPECT_EQ(Cell(4, 3)->BlockerHDurability(), -1);  // the bottom edge is the lower cell's top stick
  EXPECT_EQ(Cell(3, 4)->BlockerVDurability(), -1);  // the left edge is the left cell's right stick
  // The neighbours lose only the stick on the shared edge; their other one stands.
  EXPECT_EQ(Cell(4, 3)->BlockerVDurability(), 0);
  EXPECT_EQ(Cell(3, 4)->BlockerHDurability(), 0);

  stickAll();
  // The cell is in the bottom row, so there is no lower neighbour to reach for and three sticks
  // are left to check.
  Cell(5, 0)->DestroyBlocker(QKV_DIRECTION::UPLEFT);  // a diagonal counts as all four sides
  EXPECT_EQ(Cell(5, 0)->BlockerHDurability(), -1);
  EXPECT_EQ(Cell(5, 0)->BlockerVDurability(), -1);
  EXPECT_EQ(Cell(4, 0)->BlockerVDurability(), -1);

  // For each side, the cell that owns its stick and the slot there: 0 is the top edge, 1 the right
  // edge. DOWN and LEFT therefore name a neighbour.
  const struct {
    QKV_DIRECTION dir;
    Point cell;
    int slot;
  } sides[] = {{QKV_DIRECTION::UP, {4, 4}, 0},
               {QKV_DIRECTION::DOWN, {4, 3}, 0},
               {QKV_DIRECTION::RIGHT, {4, 4}, 1},
               {QKV_DIRECTION::LEFT, {3, 4}, 1}};
  for (const auto& s : sides) {
    // The sticks are laid again for each direction, so the count below starts from a full board.
    stickAll();
    Cell(4, 4)->DestroyBlocker(s.dir);
    int lowered = 0;
    for (Board* b : gm->Boards()) lowered += (b->BlockerHDurability() < 0) + (b->BlockerVDurability() < 0);
    // Exactly one lowered stick on the whole board, together with the check of the named slot,
    // proves that the right one and no other was hit.
    EXPECT_EQ(lowered, 1);
    Board* c = gm->Item(s.cell);
    EXPECT_EQ(s.slot == 0 ? c->BlockerHDurability() : c->BlockerVDurability(), -1);
  }
}

TEST_F(BoardLayersTest, HitBlockerWaitsItsDelay) {
  Cell(4, 4)->ResetStickBlocker(0, -1);
  Cell(4, 4)->HitBlocker(QKV_DIRECTION::UP, 0.5f);
  // The delay is 0.5, so the stick still stands at 0.4 and is gone at 0.6.
  Run(0.4);
  EXPECT_EQ(Cell(4, 4)->BlockerHDurability(), 0);
  Run(0.2);
  EXPECT_EQ(Cell(4, 4)->BlockerHDurability(), -1);
}

// Sticks by cell: H on the top edge, V on the right edge.
struct Stick {
  Point cell;
  // True for the stick on the top edge, false for the one on the right edge.
  bool h;
};
// The sticks to lay, the diagonal step to try from (3, 3), and whether that step should be
// blocked.
struct DiagonalCase {
  const char* name;
  std::vector<Stick> sticks;
  QKV_DIRECTION step;
  bool blocked;
};

class DiagonalBlockingTest : public BoardLayersTest, public ::testing::WithParamInterface<DiagonalCase> {};

// A diagonal step can go round the corner two ways. From (3, 3) to the upper right, one way
// crosses the top edge of (3, 3) and the right edge of (3, 4); the other crosses the right edge of
// (3, 3) and the top edge of (4, 3). One stick on each way blocks the step, while two sticks on
// the same way, as in UpRightOneSideOnly, leave the other open.
TEST_P(DiagonalBlockingTest, BothDetoursRoundTheCornerMustBeCut) {
  const DiagonalCase& c = GetParam();
  for (const Stick& s : c.sticks) {
    Board* b = gm->Item(s.cell);
    // ResetStickBlocker sets both slots at once, so the current value of the other slot is passed
    // back in. Otherwise a second stick on the same cell would wipe out the first.
    b->ResetStickBlocker(s.h ? 0 : b->BlockerHDurability(), s.h ? b->BlockerVDurability() : 0);
  }
  Board* from = Cell(3, 3);
  bool blocked = false;
  switch (c.step) {
    case QKV_DIRECTION::UPRIGHT: blocked = from->IsBlockedUpRight(); break;
    case QKV_DIRECTION::UPLEFT: blocked = from->IsBlockedUpLeft(); break;
    case QKV_DIRECTION::DOWNRIGHT: blocked = from->IsBlockedDownRight(); break;
    case QKV_DIRECTION::DOWNLEFT: blocked = from->IsBlockedDownLeft(); break;
    default: break;
  }
  EXPECT_EQ(blocked, c.blocked);
}

// The corner of (3, 3) towards each diagonal, and the four segments that meet there.
INSTANTIATE_TEST_SUITE_P(
    Corners, DiagonalBlockingTest,
    ::testing::Values(
        DiagonalCase{"UpRightOpenWithOneSegment", {{{3, 3}, true}}, QKV_DIRECTION::UPRIGHT, false},
        DiagonalCase{"UpRightHorizontalWall", {{{3, 3}, true}, {{4, 3}, true}}, QKV_DIRECTION::UPRIGHT, true},
        DiagonalCase{"UpRightVerticalWall", {{{3, 3}, false}, {{3, 4}, false}}, QKV_DIRECTION::UPRIGHT, true},
        DiagonalCase{"UpRightElbow", {{{3, 4}, false}, {{4, 3}, true}}, QKV_DIRECTION::UPRIGHT, true},
        DiagonalCase{"UpRightOneSideOnly", {{{3, 4}, false}, {{3, 3}, true}}, QKV_DIRECTION::UPRIGHT, false},
        DiagonalCase{"UpLeftHorizontalWall", {{{3, 3}, true}, {{2, 3}, true}}, QKV_DIRECTION::UPLEFT, true},
        DiagonalCase{"UpLeftVerticalWall", {{{2, 4}, false}, {{2, 3}, false}}, QKV_DIRECTION::UPLEFT, true},
        DiagonalCase{"UpLeftOpen", {{{2, 4}, false}}, QKV_DIRECTION::UPLEFT, false},
        DiagonalCase{"DownRightHorizontalWall", {{{3, 2}, true}, {{4, 2}, true}}, QKV_DIRECTION::DOWNRIGHT, true},
        DiagonalCase{"DownRightVerticalWall", {{{3, 3}, false}, {{3, 2}, false}}, QKV_DIRECTION::DOWNRIGHT, true},
        DiagonalCase{"DownRightOpen", {{{4, 2}, true}}, QKV_DIRECTION::DOWNRIGHT, false},
        DiagonalCase{"DownLeftHorizontalWall", {{{3, 2}, true}, {{2, 2}, true}}, QKV_DIRECTION::DOWNLEFT, true},
        DiagonalCase{"DownLeftVerticalWall", {{{2, 3}, false}, {{2, 2}, false}}, QKV_DIRECTION::DOWNLEFT, true},
        DiagonalCase{"DownLeftOpen", {{{2, 2}, false}}, QKV_DIRECTION::DOWNLEFT, false}),
    [](const ::testing::TestParamInfo<DiagonalCase>& info) { return std::string(info.param.name); });

TEST_F(BoardLayersTest, OrthogonalBlockingReadsTheNeighbourForBottomAndLeft) {
  // The top edge of (3, 2) is the bottom edge of (3, 3), and the right edge of (2, 3) is its left
  // edge. The cell itself has no sticks, so up and right stay open.
  Cell(3, 2)->ResetStickBlocker(0, -1);
  Cell(2, 3)->ResetStickBlocker(-1, 0);
  EXPECT_TRUE(Cell(3, 3)->IsBlockedDown());
  EXPECT_TRUE(Cell(3, 3)->IsBlockedLeft());
  EXPECT_FALSE(Cell(3, 3)->IsBlockedUp());
  EXPECT_FALSE(Cell(3, 3)->IsBlockedRight());
  EXPECT_FALSE(Cell(0, 0)->IsBlockedDown());  // no cell below the board
}

TEST_F(BoardLayersTest, ALoopEnclosesACellWithLinkCellsOnAllFourRays) {
  // This has to be a reference: the enclosure test reads the manager's own list, and a copy would
  // leave that list unchanged.
  auto& link = gm->SelectedBoard();
  link = {Cell(4, 8), Cell(4, 0), Cell(0, 4), Cell(8, 4)};  // far away and not a closed shape
  EXPECT_TRUE(Cell(4, 4)->IsSpecialBoardByRoundMatch());
  // Removes (8, 4), the only link cell to the right of (4, 4), so one of the four rays finds
  // nothing.
  link.pop_back();
  EXPECT_FALSE(Cell(4, 4)->IsSpecialBoardByRoundMatch());
  // For (4, 8) these lie to the left, to the right and twice below. The second cell below does not
  // stand in for the ray upwards.
  link = {Cell(3, 8), Cell(5, 8), Cell(4, 7), Cell(4, 6)};
  EXPECT_FALSE(Cell(4, 8)->IsSpecialBoardByRoundMatch());  // nothing can lie above the top row
}

TEST_F(BoardLayersTest, PortalsTakeTheirViewAndNeverTakeTaps) {
  rt::LogCapture capture;
  Board* in = Cell(1, 5);
  in->SetupPortal(PORTAL_TYPE::IN, 2);
  EXPECT_EQ(in->PortalView()->name(), "PortalA");
  EXPECT_EQ(in->PortalIndex, 2);
  // With its collider off the portal cannot catch a tap meant for the cell.
  EXPECT_FALSE(in->PortalView()->GetComponent<rt::BoxCollider>()->enabled());
  EXPECT_FLOAT_EQ(in->PortalView()->transform()->localPosition().z, -1.f);
  Board* none = Cell(2, 5);
  // A portal without a type is reported, yet the cell still gets a view, the one also named
  // PortalB.
  none->SetupPortal(PORTAL_TYPE::NONE, 0);
  EXPECT_EQ(capture.Count(LogType::Exception, "[ASSERT]_Board.SetupPortal_:_Type_is_none."), 1);
  EXPECT_EQ(none->PortalView()->name(), "PortalB");
  in->ResetBoard();
  EXPECT_EQ(in->PortalType, PORTAL_TYPE::NONE);
  EXPECT_EQ(in->PortalIndex, -1);
  EXPECT_EQ(in->PortalView(), nullptr);
}

TEST_F(BoardLayersTest, MarkersAreKeptByTheCellAndOnlyShownOrHidden) {
  Board* b = Cell(6, 1);
  b->ShowReadyBombEffect();
  rt::GameObject* marker = b->ReadyBombView();
  ASSERT_NE(marker, nullptr);
  // The marker sits on the cell's centre, 2 further along z.
  EXPECT_EQ(marker->transform()->position(), b->Position() + rt::Vector3(0, 0, 2));
  b->HideReadyBombEffect();
  EXPECT_FALSE(marker->activeSelf());
  b->ShowReadyBombEffect();
  // The same object comes back, so hiding only switches the marker off and showing it again makes
  // no second one.
  EXPECT_EQ(b->ReadyBombView(), marker);
  EXPECT_TRUE(marker->activeSelf());
  b->ShowRoundMatchEffect();
  EXPECT_EQ(b->RoundMatchView()->name(), "BlockSelectEffect");
  b->ResetBoard();
  // The cell keeps its marker through a reset as well, but hidden.
  EXPECT_FALSE(marker->activeSelf());
}

TEST_F(BoardLayersTest, PicturesSpreadRightAndDownFromTheirAnchor) {
  // Expected scale and offset of the sprite for each type. Positive x moves it right and negative
  // y moves it down, so a wider or taller picture grows away from its anchor cell.
  const struct {
    PuzzleControl::IMAGE_TYPE type;
    float scale, x, y;
  } rows[] = {{PuzzleControl::IMAGE_TYPE::PUZZLE1x1, 1, 0, 0},
              {PuzzleControl::IMAGE_TYPE::PUZZLE2x1, 2, 0.76f, 0},
              {PuzzleControl::IMAGE_TYPE::PUZZLE2x2, 2, 0.76f, -0.76f},
              {PuzzleControl::IMAGE_TYPE::PUZZLE3x2, 3, 2.15f, -1.15f},
              {PuzzleControl::IMAGE_TYPE::PUZZLE2x3, 3, 1.1f, -2.1f}};
  Board* anchor = Cell(6, 8);
  for (const auto& r : rows) {
    // The anchor's index is 6 + 9 * 8 = 78. The cell is not cleared between rows, so each call
    // must also replace the picture before it.
    anchor->SetupPuzzle({r.type, 6 + 9 * 8});
    ::Puzzle* view = anchor->GetPuzzle();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Type, r.type);
    rt::Transform* sprite = view->sprite->transform();
    EXPECT_FLOAT_EQ(sprite->localScale().x, r.scale);
    EXPECT_FLOAT_EQ(sprite->localPosition().x, r.x);
    EXPECT_FLOAT_EQ(sprite->localPosition().y, r.y);
    // The depth is set on the view, while scale and offset are set on the sprite inside it.
    EXPECT_FLOAT_EQ(view->transform()->localPosition().z, 8.f);
  }
  anchor->ResetPuzzle();
  EXPECT_EQ(anchor->GetPuzzle(), nullptr);
  EXPECT_FALSE(anchor->PuzzleInfo().has_value());
}

TEST_F(BoardLayersTest, APictureTypeOutsideTheTableShowsASmallPictureAndIsReported) {
  rt::LogCapture capture;
  // The cast makes a value that no enumerator has; valid types run from 0 to 5. Index 72 is 0 + 9
  // * 8, the cell that is asked.
  Cell(0, 8)->SetupPuzzle({static_cast<PuzzleControl::IMAGE_TYPE>(9), 72});
  ASSERT_NE(Cell(0, 8)->GetPuzzle(), nullptr);
  EXPECT_EQ(Cell(0, 8)->GetPuzzle()->Type, PuzzleControl::IMAGE_TYPE::PUZZLE1x1);
  EXPECT_EQ(capture.Count(LogType::Error, "picture type 9"), 1);
}

TEST_F(BoardLayersTest, PicturePlacementsAreReadByNameOrNumberAndCheckedAgainstTheBoard) {
  auto named = PuzzleControl::ConvertToPuzzleInfo(R"({"ImageType":"PUZZLE3x2","CellIndex":78})");
  ASSERT_TRUE(named) << named.error();
  EXPECT_EQ(named->ImageType, PuzzleControl::IMAGE_TYPE::PUZZLE3x2);
  EXPECT_EQ(named->CellIndex, 78);
  // A type may also be given as its number, and 2 stands for PUZZLE1x2.
  auto numbered = PuzzleControl::ConvertToPuzzleInfo(R"({"ImageType":2,"CellIndex":0})");
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->ImageType, PuzzleControl::IMAGE_TYPE::PUZZLE1x2);
  // In order: no text, no JSON, no object, a missing type, an unknown name, a type one past the
  // last, a cell one past the last, a negative cell, and two numbers too large for an int. The
  // last two must be refused before they are narrowed, or they could turn into some cell on the
  // board.
  for (const char* bad : {"", "not json", "[1,2]", R"({"CellIndex":3})", R"({"ImageType":"PUZZLE9x9","CellIndex":3})",
                          R"({"ImageType":6,"CellIndex":3})", R"({"ImageType":0,"CellIndex":81})",
                          R"({"ImageType":0,"CellIndex":-1})", R"({"ImageType":0,"CellIndex":1e30})",
                          R"({"ImageType":0,"CellIndex":99999999999})"})
    EXPECT_FALSE(PuzzleControl::ConvertToPuzzleInfo(bad)) << bad;
  // Deep nesting and very long text must come back as an error too, like the other bad input.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  EXPECT_FALSE(PuzzleControl::ConvertToPuzzleInfo(deep));
  EXPECT_FALSE(PuzzleControl::ConvertToPuzzleInfo(std::string(5000, ' ') + "{}"));
}

// Damaged placements never crash and either decode to a cell on the board or fail with a reason.
TEST_F(BoardLayersTest, SeededMutationsOfAPlacementDecodeSafely) {
  const std::string base = R"({"ImageType":"PUZZLE2x2","CellIndex":40})";
  // The fixed seed gives the same 3000 texts on each run, so a failure can be repeated.
  nibtest::Mutator mutator(1601);
  int decoded = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = mutator.Mutate(base);
    auto r = PuzzleControl::ConvertToPuzzleInfo(text);
    if (!r) {
      // A refusal must say why. The loop then moves on, since there is no placement to read.
      EXPECT_FALSE(r.error().empty());
      continue;
    }
    ++decoded;
    // What decodes must be usable as it is: a cell from 0 to 80 and a type from 0 to 5.
    EXPECT_GE(r->CellIndex, 0);
    EXPECT_LT(r->CellIndex, 81);
    EXPECT_GE(static_cast<int>(r->ImageType), 0);
    EXPECT_LT(static_cast<int>(r->ImageType), 6);
  }
  // At least one damaged text has to decode, or the range checks above would never have run.
  EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace puzzletest
