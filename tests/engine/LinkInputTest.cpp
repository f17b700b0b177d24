// Link input driven through the runtime's pointer events: drag scripts (steps back, loops, cells that
// cannot be taken), the release that accepts or rejects a link, the feedback while drawing, and input
// that must change nothing.
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/ITutorial.h"
#include "pieces/rockets/CoinBag.h"
#include "pieces/specials/LineBreaker.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

using P = PUMP_STATE;
using TYPE = LineBreaker::TYPE;

struct Tutorial : ITutorial {
  bool active = false;
  std::vector<Point> cells;
  bool IsActive() const override { return active; }
  const std::vector<Point>& TutorialInOrderBlks() const override { return cells; }
};

class LinkInputTest : public InputTest {
 protected:
  // A panel that takes links but allows no switching away from it.
  RecordingPanel* Locked() { return AddPanelKind({false, true, true, true, true, false, true, false, true, false}); }
  bool LoopMarkerShown(Point p) const {
    rt::GameObject* marker = gm->Item(p)->RoundMatchView();
    return marker && marker->activeInHierarchy();
  }
};

TEST_F(LinkInputTest, DragScripts) {
  struct Script {
    const char* name;
    std::vector<Point> painted;
    std::vector<Point> path;
    std::vector<Point> link;
    std::vector<Point> enclosed;
    bool marker;  // the first cell shows that the loop can close (or has closed)
  };
  const std::vector<Point> ring = {{2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {2, 3}};
  auto ringThen = [&ring](std::vector<Point> more) {
    std::vector<Point> p = ring;
    p.insert(p.end(), more.begin(), more.end());
    return p;
  };
  const std::vector<Script> scripts = {
      {"the previous cell again steps back one", {{1, 1}, {2, 1}, {3, 1}}, {{1, 1}, {2, 1}, {3, 1}, {2, 1}}, {{1, 1}, {2, 1}}, {}, false},
      {"a two-cell link back on its first cell", {{1, 1}, {2, 1}}, {{1, 1}, {2, 1}, {1, 1}}, {{1, 1}}, {}, false},
      {"three cells back on the first steps back two", {{1, 1}, {2, 1}, {2, 2}}, {{1, 1}, {2, 1}, {2, 2}, {1, 1}}, {{1, 1}}, {}, false},
      {"a 2x2 square encloses nothing", {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}},
       {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {}, false},
      {"a diamond closes round its centre", {{4, 5}, {5, 4}, {4, 3}, {3, 4}}, {{4, 5}, {5, 4}, {4, 3}, {3, 4}, {4, 5}},
       {{4, 5}, {5, 4}, {4, 3}, {3, 4}, {4, 5}}, {{4, 4}}, true},
      {"a closed loop reopens by the way back", {{4, 5}, {5, 4}, {4, 3}, {3, 4}}, {{4, 5}, {5, 4}, {4, 3}, {3, 4}, {4, 5}, {3, 4}},
       {{4, 5}, {5, 4}, {4, 3}, {3, 4}}, {}, true},
      {"a closed loop takes no new cell", {{4, 5}, {5, 4}, {4, 3}, {3, 4}, {5, 5}}, {{4, 5}, {5, 4}, {4, 3}, {3, 4}, {4, 5}, {5, 5}},
       {{4, 5}, {5, 4}, {4, 3}, {3, 4}, {4, 5}}, {{4, 4}}, true},
      {"a ring shows its marker before it closes", ring, ring, ring, {}, true},
      {"an earlier neighbour beyond the last three changes nothing and hides the marker", ring, ringThen({{3, 2}}), ring, {}, false},
      {"another colour is not taken", {{1, 1}, {2, 1}}, {{1, 1}, {2, 1}, {3, 1}}, {{1, 1}, {2, 1}}, {}, false},
      {"a cell that is not a neighbour is not taken", {{1, 1}, {2, 1}, {4, 1}}, {{1, 1}, {2, 1}, {4, 1}}, {{1, 1}, {2, 1}}, {}, false},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    Ready(s.painted);
    Drag(s.path, false);
    EXPECT_EQ(Link(), s.link);
    std::vector<Point> enclosed;
    for (const Board* b : gm->RoundMatchBoards()) enclosed.push_back(b->PT);
    EXPECT_EQ(enclosed, s.enclosed);
    EXPECT_EQ(LoopMarkerShown(s.path.front()), s.marker);
    EXPECT_EQ(Segments(), static_cast<int>(s.link.size()) - 1);
    Release(s.path.back());
    gm->EndGame(GAMEOVER_REASON::RESTART);
  }
}

TEST_F(LinkInputTest, ALastCellThatAllowsNoSwitchingEndsTheLinkButCanBeReleased) {
  Ready({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
  Cell(3, 1)->ResetPanel(Locked(), -1, {});
  Drag({{1, 1}, {2, 1}, {3, 1}, {4, 1}}, false);
  EXPECT_EQ(Link(), (std::vector<Point>{{1, 1}, {2, 1}, {3, 1}}));
  MoveTo({2, 1});  // the way back stays open
  EXPECT_EQ(Link(), (std::vector<Point>{{1, 1}, {2, 1}}));
  MoveTo({3, 1});
  Release({3, 1});
  EXPECT_EQ(gm->Moves(), 1);
  for (Point p : {Point(1, 1), Point(2, 1), Point(3, 1)}) EXPECT_TRUE(gm->Item(p)->IsSelected);
}

TEST_F(LinkInputTest, AnEdgeBlockerCutsTheStepItLiesOn) {
  Ready({{1, 1}, {1, 2}, {2, 1}});
  Cell(1, 1)->ResetStickBlocker(0, -1);
  Drag({{1, 1}, {1, 2}}, false);
  EXPECT_EQ(Link(), (std::vector<Point>{{1, 1}}));
  MoveTo({2, 1});
  EXPECT_EQ(Link(), (std::vector<Point>{{1, 1}, {2, 1}}));
}

TEST_F(LinkInputTest, TheReleaseAcceptsALinkAsAMoveOrThrowsItAway) {
  Tutorial tutorial;
  gm->tutorial = &tutorial;
  struct Row {
    const char* name;
    std::vector<Point> path;
    bool packages;
    bool tutorial;
    bool accepted;
  };
  const std::vector<Row> rows = {
      {"three cells", {{1, 1}, {2, 1}, {3, 1}}, false, false, true},
      {"two cells", {{1, 1}, {2, 1}}, false, false, false},
      {"three packages", {{1, 1}, {2, 1}, {3, 1}}, true, false, false},
      {"the tutorial's cells", {{1, 1}, {2, 1}, {3, 1}}, false, true, true},
      {"off the tutorial's cells", {{3, 1}, {2, 1}, {1, 1}}, false, true, false},
  };
  RecordingPiece* package = AddPieceKind("PackagePiece");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tutorial.active = r.tutorial;
    tutorial.cells = r.tutorial ? std::vector<Point>{{1, 1}, {2, 1}, {3, 1}} : std::vector<Point>{};
    gm->TutorialBlksCount = 3;
    Ready(r.path);
    if (r.packages)
      for (Point p : r.path) gm->Item(p)->ResetPiece(package, 0, 1);
    int moves = 0;
    const int id = QKVRelay::OnPlayerMove.Add([&moves] { ++moves; });
    Drag(r.path);
    QKVRelay::OnPlayerMove.Remove(id);
    EXPECT_EQ(gm->Moves(), r.accepted ? 1 : 0);
    EXPECT_EQ(moves, r.accepted ? 1 : 0);
    EXPECT_EQ(gm->mouseState, GameManager::INPUT_STATE::UP);
    EXPECT_EQ(Segments(), 0);
    EXPECT_EQ(gm->breakerGuide, nullptr);
    if (r.accepted) {
      EXPECT_EQ(Link(), r.path);
      for (Point p : r.path) EXPECT_TRUE(gm->Item(p)->IsSelected);
      EXPECT_TRUE(gm->PlayMoved);
      EXPECT_EQ(gm->LastColorIndex, kLinkColor);
    } else {
      EXPECT_TRUE(Link().empty());
      for (Point p : r.path) EXPECT_FALSE(gm->Item(p)->IsSelected);
    }
    gm->EndGame(GAMEOVER_REASON::RESTART);
  }
  gm->tutorial = nullptr;
}

TEST_F(LinkInputTest, AfterARejectedClosedLoopTheNextLinkIsDrawnNormally) {
  RecordingPiece* package = AddPieceKind("PackagePiece");
  Ready({{4, 5}, {5, 4}, {4, 3}, {3, 4}, {1, 1}, {2, 1}, {3, 1}});
  for (Point p : {Point(4, 5), Point(5, 4), Point(4, 3), Point(3, 4)}) gm->Item(p)->ResetPiece(package, 0, 1);
  Drag({{4, 5}, {5, 4}, {4, 3}, {3, 4}, {4, 5}});
  EXPECT_EQ(gm->Moves(), 0);  // packages only, even closed
  EXPECT_TRUE(gm->RoundMatchBoards().empty());
  Drag({{1, 1}, {2, 1}, {3, 1}});
  EXPECT_EQ(gm->Moves(), 1);
}

TEST_F(LinkInputTest, FeedbackWhileDrawingGuideLinesFromThreeCellsThePreviewFromFiveAndTheFlashAtFiveSevenAndTen) {
  std::vector<Point> row;
  for (int x = 0; x < 9; ++x) row.push_back({x, 1});
  row.push_back({8, 2});
  row.push_back({7, 2});
  Ready(row);
  Cell(0, 1)->ResetBreaker(TYPE::Horizontal, false);
  Cell(1, 1)->ResetBreaker(TYPE::Cross, false);
  auto flashes = [] { return static_cast<int>(QVPool::GetUsingItems("SpecialBlockAppear").size()); };
  Press(row[0]);
  EXPECT_EQ(gm->LineEffects().size(), 0u);
  std::vector<int> flashesAt;
  for (size_t i = 1; i < row.size(); ++i) {
    const int before = flashes();
    MoveTo(row[i]);
    const size_t n = i + 1;
    if (flashes() > before) flashesAt.push_back(static_cast<int>(n));
    EXPECT_EQ(gm->LineEffects().size(), n >= 3 ? 3u : 0u) << n;  // one for the line, two for the cross
    EXPECT_EQ(gm->breakerGuide != nullptr, n >= 5) << n;
    EXPECT_EQ(Segments(), static_cast<int>(n) - 1);
  }
  EXPECT_EQ(flashesAt, (std::vector<int>{5, 7, 10}));
  EXPECT_EQ(gm->breakerGuide->Type(), TYPE::All);
  EXPECT_EQ(gm->breakerGuide->Owner(), Cell(7, 2));
  // Stepping back to seven and five cells flashes nothing.
  Frames(60);
  const int before = flashes();
  MoveTo({8, 2});
  MoveTo({8, 1});
  MoveTo({7, 1});
  MoveTo({6, 1});
  MoveTo({5, 1});
  EXPECT_EQ(Link().size(), 6u);
  MoveTo({4, 1});
  EXPECT_EQ(Link().size(), 5u);
  EXPECT_EQ(flashes(), before);
  EXPECT_EQ(gm->breakerGuide->Type(), TYPE::Horizontal);
}

TEST_F(LinkInputTest, OtherColoursDimWhileALinkIsDrawnAndComeBackAfterwards) {
  Ready({{1, 1}, {2, 1}, {6, 6}});
  auto tint = [this](Point p) { return gm->Item(p)->Piece()->GO()->GetComponent<rt::SpriteRenderer>()->color.r; };
  Press({1, 1});
  Run(0.2);
  EXPECT_FLOAT_EQ(tint({6, 6}), 1.f);  // could join the link
  EXPECT_NEAR(tint({5, 5}), 0.5f, 1e-3f);
  Release({1, 1});
  Run(0.2);
  EXPECT_FLOAT_EQ(tint({5, 5}), 1.f);
}

TEST_F(LinkInputTest, AReleaseWhileTheBoardSettlesIsKeptAndDecidedOnceItIsStable) {
  Ready({{1, 1}, {2, 1}, {3, 1}});
  Drag({{1, 1}, {2, 1}, {3, 1}}, false);
  Cell(7, 7)->Hit(0.3f);  // something else is still happening on the board
  Release({3, 1});
  EXPECT_TRUE(gm->HasPendingRelease());
  EXPECT_EQ(Segments(), 2);  // the link and its line stay meanwhile
  EXPECT_EQ(gm->Moves(), 0);
  MoveTo({4, 1});  // the finger is up: nothing extends the link
  EXPECT_EQ(Link().size(), 3u);
  ASSERT_TRUE(RunUntil(P::MATCH));
  EXPECT_EQ(gm->Moves(), 1);
  EXPECT_FALSE(gm->HasPendingRelease());
  ASSERT_TRUE(RunUntil(P::IDLE));
  EXPECT_TRUE(gm->SelectedBoard().empty());
  for (Point p : {Point(1, 1), Point(2, 1), Point(3, 1)}) EXPECT_FALSE(gm->Item(p)->IsSelected);
}

// A release kept while the board settles is decided on what the cells hold then: when a piece has
// fallen out of the link and another of another colour into it, the link breaks the rules and is
// refused, not played; a link the fall left whole is still played.
TEST_F(LinkInputTest, AKeptReleaseWhoseCellsNoLongerMakeALinkIsRefused) {
  for (bool broken : {true, false}) {
    SCOPED_TRACE(broken ? "a piece of another colour fell into the link" : "the fall left the link whole");
    Ready({{1, 1}, {2, 1}, {3, 1}});
    if (!broken) gm->Item({2, 2})->ResetPiece(Normal(), kLinkColor, -1);
    Drag({{1, 1}, {2, 1}, {3, 1}}, false);
    Cell(2, 0)->Hit(0.3f);  // the column above (2, 0) falls, through the link's middle cell
    Release({3, 1});
    ASSERT_TRUE(gm->HasPendingRelease());
    const int moves = gm->Moves();
    ASSERT_TRUE(RunUntil(P::IDLE, 600));
    for (int i = 0; i < 600 && (gm->HasPendingRelease() || Phase() != P::IDLE); ++i) Frame();
    EXPECT_EQ(gm->Moves(), moves + (broken ? 0 : 1));
    EXPECT_TRUE(Link().empty());
    EXPECT_EQ(Segments(), 0);
    for (Board* b : gm->Boards()) EXPECT_FALSE(b->IsSelected) << b->ToString();
  }
}

TEST_F(LinkInputTest, AReleaseAfterTheLevelLeftPlayCancelsTheLink) {
  Ready({{1, 1}, {2, 1}, {3, 1}});
  Drag({{1, 1}, {2, 1}, {3, 1}}, false);
  gm->Pause();
  Release({3, 1});
  EXPECT_TRUE(Link().empty());
  EXPECT_EQ(Segments(), 0);
  EXPECT_EQ(gm->Moves(), 0);
  gm->Resume();
  Drag({{1, 1}, {2, 1}, {3, 1}});
  EXPECT_EQ(gm->Moves(), 1);
}

TEST_F(LinkInputTest, InputThatMustChangeNothing) {
  Ready({{1, 1}, {2, 1}, {3, 1}});
  const std::int64_t score = gm->Score();
  auto unchanged = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(Link().empty());
    EXPECT_EQ(gm->Moves(), 0);
    EXPECT_EQ(gm->Score(), score);
    EXPECT_EQ(Segments(), 0);
    for (Board* b : gm->Boards()) EXPECT_FALSE(b->IsSelected);
  };
  // Off the board, on an empty cell, on a piece that takes no link.
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, {5.f, 5.f});
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, {5.f, 5.f});
  Frame();
  unchanged("off the board");
  Cell(5, 5)->RemovePiece();
  Drag({{5, 5}, {1, 1}});
  unchanged("an empty cell");
  RecordingPiece* stone = AddPieceKind();
  stone->isMatchable = false;
  Cell(6, 6)->ResetPiece(stone, kLinkColor, -1);
  Drag({{6, 6}, {1, 1}});
  unchanged("a piece that takes no link");
  // A release with no press.
  gm->OnMouseUpEvent({1, 1});
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, At({1, 1}));
  Frame();
  unchanged("a release with no press");
  EXPECT_NE(gm->mouseState, GameManager::INPUT_STATE::DOWN);
  // Drags in every state that is not play.
  for (QKV_GAMESTATE s : {QKV_GAMESTATE::PAUSE, QKV_GAMESTATE::SHUFFLE, QKV_GAMESTATE::FINAL, QKV_GAMESTATE::BONUS,
                          QKV_GAMESTATE::OVER}) {
    gm->SetState(s);
    Drag({{1, 1}, {2, 1}, {3, 1}});
    gm->SetState(QKV_GAMESTATE::PLAY);
    unchanged("a drag out of play");
    // Bonus time runs the loop on to the clear phase (the level counts as won there): back to idle
    // before OVER stops the loop.
    ASSERT_TRUE(RunUntil(P::IDLE));
    Frame();
  }
  // Two fingers: the second is not a pointer of its own.
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, At({1, 1}));
  Frame();
  rt::Input::InjectTouch(1, rt::TouchPhase::Began, At({3, 1}));
  Frame();
  rt::Input::InjectTouch(1, rt::TouchPhase::Moved, At({2, 1}));
  Frame();
  EXPECT_EQ(Link(), (std::vector<Point>{{1, 1}}));
  rt::Input::InjectTouch(1, rt::TouchPhase::Ended, At({2, 1}));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At({2, 1}));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Moved, At({3, 1}));
  Frame();
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, At({3, 1}));
  Frame();
  EXPECT_EQ(gm->Moves(), 1);  // the first finger's link, once
}

TEST_F(LinkInputTest, APressAfterAGestureThatLostItsReleaseStartsAFreshLink) {
  Ready({{1, 1}, {2, 1}, {3, 1}, {6, 6}, {7, 6}, {8, 6}});
  Drag({{1, 1}, {2, 1}}, false);
  gm->OnMouseDownEvent({6, 6});  // the release of the first gesture never came
  EXPECT_EQ(Link(), (std::vector<Point>{{6, 6}}));
  EXPECT_EQ(Segments(), 0);
  gm->OnMouseEnterEvent({7, 6});
  gm->OnMouseEnterEvent({8, 6});
  gm->OnMouseUpEvent({8, 6});
  EXPECT_EQ(gm->Moves(), 1);
}

TEST_F(LinkInputTest, TheCancelAreaDropsTheLinkBeingDrawnButNeverAnAcceptedOne) {
  Ready({{1, 1}, {2, 1}, {3, 1}});
  Drag({{1, 1}, {2, 1}}, false);
  gm->CancelSelect();
  EXPECT_TRUE(Link().empty());
  EXPECT_EQ(gm->mouseState, GameManager::INPUT_STATE::UP);
  EXPECT_EQ(Segments(), 0);
  Release({2, 1});  // the finger lifts over the cancel area: nothing more
  EXPECT_EQ(gm->Moves(), 0);
  Drag({{1, 1}, {2, 1}, {3, 1}});
  gm->CancelSelect();
  EXPECT_EQ(Link().size(), 3u);
  ASSERT_TRUE(RunUntil(P::IDLE, 600));
  EXPECT_EQ(gm->Moves(), 1);
  EXPECT_FALSE(Cell(2, 1)->IsSelected);
}

// A coin from the coin bag lands while a link is drawn. On a cell of the link it changes the link under
// the finger (on the first cell it even takes away the view the release would reach): the link is
// dropped at once and the board takes the next link. On another cell the link goes on.
TEST_F(LinkInputTest, APieceChangedUnderTheLinkBeingDrawnDropsTheLink) {
  struct Case {
    const char* name;
    Point coin;
    bool dropped;
  };
  const std::vector<Point> path = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
  for (const Case& c : {Case{"the first cell", {1, 1}, true}, Case{"a middle cell", {2, 1}, true},
                        Case{"the last cell", {3, 1}, true}, Case{"a cell off the link", {6, 6}, false}}) {
    SCOPED_TRACE(c.name);
    Ready({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 6}});
    const int moves = gm->Moves();
    Drag({path[0], path[1], path[2]}, false);
    CoinBag::ConvertBoard(gm->Item(c.coin));
    if (c.dropped) {
      EXPECT_TRUE(Link().empty());
      EXPECT_EQ(Segments(), 0);
      EXPECT_EQ(gm->mouseState, GameManager::INPUT_STATE::UP);
    }
    MoveTo(path[3]);
    Release(path[3]);
    EXPECT_TRUE(Link().empty() || !c.dropped);
    EXPECT_EQ(gm->Moves(), moves + (c.dropped ? 0 : 1));
    ASSERT_TRUE(RunUntil(P::IDLE, 600));
    EXPECT_TRUE(Link().empty());
    for (Board* b : gm->Boards()) EXPECT_FALSE(b->IsSelected) << b->ToString();
    // The board takes the next link.
    Ready({{5, 3}, {6, 3}, {7, 3}});
    const int next = gm->Moves();
    Drag({{5, 3}, {6, 3}, {7, 3}});
    EXPECT_EQ(gm->Moves(), next + 1);
  }
}

// A hit from outside the match (a splash, a special, a kind's routine) lands on a cell of the link being
// drawn: the link is dropped as a replaced piece drops it, whichever cell it was, so the release that can
// no longer reach the pressed view is not waited for; the board refills and the idle phase hints again.
TEST_F(LinkInputTest, AHitOutsideTheMatchOnACellOfTheLinkBeingDrawnDropsTheLink) {
  const std::vector<Point> path = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
  for (Point hit : {Point{1, 1}, Point{2, 1}, Point{3, 1}}) {
    SCOPED_TRACE("hit on " + hit.ToString());
    Ready(path);
    const int moves = gm->Moves();
    Drag({path[0], path[1], path[2]}, false);
    ASSERT_EQ(gm->mouseState, GameManager::INPUT_STATE::DRAG);
    gm->Item(hit)->Hit();
    EXPECT_TRUE(Link().empty());
    EXPECT_EQ(Segments(), 0);
    EXPECT_EQ(gm->mouseState, GameManager::INPUT_STATE::UP);
    MoveTo(path[3]);
    Release(path[3]);
    EXPECT_EQ(gm->Moves(), moves);
    Run(0.5);
    ASSERT_TRUE(RunUntil(P::IDLE, 600));
    EXPECT_TRUE(gm->Item(hit)->IsFilled());
    const int shows = hints.shows;
    Run(gm->suggestionTimer + 0.5);
    EXPECT_GT(hints.shows, shows);
    // The board takes the next link.
    Ready({{5, 3}, {6, 3}, {7, 3}});
    const int next = gm->Moves();
    Drag({{5, 3}, {6, 3}, {7, 3}});
    EXPECT_EQ(gm->Moves(), next + 1);
  }
}

// The goal is met outside a turn (a jar's jam hits pieces after its turn has ended) while a link is
// drawn, and the link is released before the board has settled: the turn those hits start clears the
// level, so the kept release is never decided in play. The link must not stay drawn and selected through
// bonus time and the end of the level.
TEST_F(LinkInputTest, AKeptReleaseIsDroppedWhenTheLevelClearsBeforeItIsDecided) {
  level->isGetTypesGame = true;
  level->numToGet = {0, 0, 0, 1, 0, 0};  // one piece of colour 3, as (7, 7) is painted
  Ready({{1, 1}, {2, 1}, {3, 1}});
  ASSERT_EQ(Cell(7, 7)->ColorIndex(), 3);
  Drag({{1, 1}, {2, 1}, {3, 1}}, false);
  Cell(7, 7)->Hit(0.3f);
  Release({3, 1});
  ASSERT_TRUE(gm->HasPendingRelease());
  const int moves = gm->Moves();
  for (int i = 0; i < 600 && gm->State() == QKV_GAMESTATE::PLAY; ++i) Frame();
  ASSERT_NE(gm->State(), QKV_GAMESTATE::PLAY);
  EXPECT_EQ(gm->Moves(), moves);  // the link was no move
  auto dropped = [this] {
    EXPECT_FALSE(gm->HasPendingRelease());
    EXPECT_TRUE(Link().empty());
    EXPECT_EQ(Segments(), 0);
    EXPECT_NE(gm->mouseState, GameManager::INPUT_STATE::DRAG);
    for (Board* b : gm->Boards()) EXPECT_FALSE(b->IsSelected) << b->ToString();
  };
  dropped();
  Run(20.0);
  EXPECT_EQ(gm->State(), QKV_GAMESTATE::OVER);
  dropped();
}

// A timed level whose time runs out while the player draws nothing, or holds a link: the input stops at
// 0 s and the level ends as soon as the board is stable, lost (no goal met), once; a link drawn after
// the time is up is no move.
TEST_F(LinkInputTest, ATimedLevelEndsAtZeroSecondsWhetherOrNotTheFingerIsDown) {
  for (bool holding : {false, true}) {
    SCOPED_TRACE(holding ? "a link held as the time runs out" : "no finger on the board");
    level->isTimerGame = true;
    level->givenTime = 3.f;
    int overs = 0;
    const int id = QKVRelay::OnGameOver.Add([&](bool isWin, int, std::int64_t) {
      overs += isWin ? 100 : 1;
      return 0;
    });
    Ready({{1, 1}, {2, 1}, {3, 1}, {5, 5}, {6, 5}, {7, 5}});
    if (holding) Drag({{1, 1}, {2, 1}, {3, 1}}, false);
    for (int i = 0; i < 600 && gm->PlayTime < 3.f; ++i) Frame();
    ASSERT_GE(gm->PlayTime, 3.f);
    EXPECT_FALSE(gm->CanMove());
    // The level waits for no further input: the end decision runs within a few frames.
    Frames(10);
    EXPECT_NE(gm->State(), QKV_GAMESTATE::PLAY);
    if (holding) {
      EXPECT_TRUE(Link().empty());
      EXPECT_EQ(Segments(), 0);
      Release({3, 1});
    }
    Drag({{5, 5}, {6, 5}, {7, 5}});
    Run(3.0);
    EXPECT_EQ(gm->State(), QKV_GAMESTATE::OVER);
    EXPECT_EQ(gm->GameoverReason, GAMEOVER_REASON::TIMER);
    EXPECT_EQ(gm->Moves(), 0);
    EXPECT_EQ(overs, 1);
    QKVRelay::OnGameOver.Remove(id);
  }
}

}  // namespace
}  // namespace puzzletest
