// The phases of a lesson: the minimum link and the order a phase asks of the controller, which masks pass
// touches on, what completes a phase, the fades, the hand, the outline, the message board's place, and
// what a lesson closed in the middle leaves behind.
#include <cmath>

#include "LessonPlayer.h"
#include "app/records/TutorialGate.h"
#include "engine/DashBound.h"
#include "engine/HintHandler.h"
#include "engine/ITutorial.h"
#include "engine/QKVRelay.h"
#include "engine/Trackers.h"
#include "framework/store/Wallet.h"
#include "pieces/NormalPiece.h"
#include "screens/widgets/TileSlicedSprite.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Screen.h"
#include "services/ads/AdManager.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Sequence.h"
#include "tutorial/overlay/TutorialCurtain.h"
#include "tutorial/overlay/TutorialHooks.h"

namespace tuttest {
namespace {

using namespace TutorialScript;

class PhasesTest : public TutorialTest {
 protected:
  // Runs a lesson of the test's own under a condition of stage 900.
  void RunLesson(std::vector<Step> steps) {
    ScriptRegistry::Add({"test_lesson", std::move(steps)});
    TutorialGate::Get().GetAvailable(900);  // set A exists
    TutorialOverlayHandler::AddNewCondition("test_lesson", 900, true, false);
    TutorialGate::Get().Activate("test_lesson");
    ASSERT_TRUE(WaitForPhase());
  }
  // A board of three red cells in a row at (2..4, 4) and red at (2, 5), the rest random.
  void StartRedRow() {
    level = LayLevel({{2, 4, 0}, {3, 4, 0}, {4, 4, 0}, {2, 5, 0}, {3, 5, 1}, {4, 5, 1}, {2, 3, 1}, {3, 3, 1}, {4, 3, 1}});
    Start(level.get());
  }
  TutorialOverlayHandler::Phase& Current() const { return *Overlay()->current; }
  // Lays red pieces on the cells again (a link cleared them).
  void Red(const std::vector<std::pair<int, int>>& cells) {
    for (auto [x, y] : cells) gm->Item(x, y)->ResetPiece(gm->GetPieceType<NormalPiece>(), 0, -1);
  }
  bool RedLink(const std::vector<std::pair<int, int>>& cells) {
    Red(cells);
    return Link(cells);
  }
  rt::GameObject* MaskOf(size_t i) const { return (*Current().masks)[i].get(); }
  float CurtainAlpha() const { return Overlay()->curtain->GetComponent<rt::MeshRenderer>()->sharedMaterial()->color().a; }
};

TEST_F(PhasesTest, MovableCellsSetTheMinimumLinkAndOnlyTheirMasksPassTouches) {
  StartRedRow();
  RunLesson({Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, std::vector<int>{0, 2}, 0, 1, Then::None, "three, two movable", 3)});
  EXPECT_EQ(gm->TutorialBlksCount, 2);
  ASSERT_EQ(Current().masks->size(), 3u);
  EXPECT_NE(MaskOf(0)->GetComponent<PieceTracker>(), nullptr);
  EXPECT_EQ(MaskOf(1)->GetComponent<PieceTracker>(), nullptr) << "shown, not touchable";
  EXPECT_NE(MaskOf(1)->GetComponent<rt::tk::UIItem>(), nullptr) << "but still clickable";
  EXPECT_NE(MaskOf(2)->GetComponent<PieceTracker>(), nullptr);
  EXPECT_EQ(MaskOf(2)->GetComponent<PieceTracker>()->PT, Point(4, 4));
  // The curtain holds the touches off every other cell: a link outside the phase never starts.
  EXPECT_FALSE(Link({{2, 3}, {3, 3}, {4, 3}}));
  EXPECT_FALSE(Link({{2, 4}, {3, 4}})) << "through the shown cell that passes nothing";
  EXPECT_TRUE(Overlay()->current) << "a refused link does not end a targeted phase";
  TapOverlay(MaskOf(1));
  EXPECT_TRUE(Overlay()->current) << "nor does a tap on one of its several cells";
}

TEST_F(PhasesTest, WithoutAMovableListEveryCellPassesTouchesAndTheMinimumIsThree) {
  StartRedRow();
  RunLesson({Cells(S(0, 4), {2, 4, 3, 4, 4, 4, 2, 5}, kNoMovable, 0, 1, Then::None, "all touchable", 3)});
  EXPECT_EQ(gm->TutorialBlksCount, 3);
  for (size_t i = 0; i < 4; ++i) EXPECT_NE(MaskOf(i)->GetComponent<PieceTracker>(), nullptr);
  EXPECT_TRUE(Link({{2, 5}, {2, 4}, {3, 4}}));
  EXPECT_TRUE(WaitForClose()) << "the targeted phase ends on the accepted link";
}

TEST_F(PhasesTest, AnInOrderPhaseRefusesItsCellsInAnotherOrder) {
  StartRedRow();
  RunLesson({Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 3, Then::InOrder, "in order", 3)});
  EXPECT_EQ(TutorialOverlayHandler::TutorialInOrderBlks(), (std::vector<Point>{{2, 4}, {3, 4}, {4, 4}}));
  EXPECT_EQ(gm->Tutorial()->TutorialInOrderBlks().size(), 3u);
  EXPECT_FALSE(Link({{4, 4}, {3, 4}, {2, 4}}));
  EXPECT_TRUE(Overlay()->current);
  EXPECT_TRUE(Link({{2, 4}, {3, 4}, {4, 4}}));
  EXPECT_TRUE(TutorialOverlayHandler::TutorialInOrderBlks().empty()) << "emptied when the phase is left";
  EXPECT_TRUE(WaitForClose());
}

TEST_F(PhasesTest, WhatCompletesEachKindOfPhase) {
  Pallomir::Wallet::Gain("magicwand", 1, "test", 0.f);  // so the wand's button arms it
  StartRedRow();
  // An untargeted cell phase: any tap on one of its cells.
  RunLesson({Cells(kNoButtons, {2, 4, 3, 4}, kNoMovable, 0, 0, Then::Look, "look", 3),
             Cells(kNoButtons, {3, 4}, kNoMovable, 0, 0, Then::None, "one cell, targeted", 3),
             Focus(kNoButtons, {"ItemB"}, true, Then::None, "tap the wand", 3),
             Focus(kNoButtons, {"missionTarget"}, false, Then::None, "the goal", 9)});
  EXPECT_EQ(gm->TutorialBlksCount, 3) << "a show phase keeps the minimum at three";
  TapOverlay(MaskOf(1));
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Current().text, "one cell, targeted");
  TapOverlay(MaskOf(0));
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Current().text, "tap the wand");
  EXPECT_TRUE(Overlay()->hand->gameObject()->activeSelf()) << "a targeted focus phase points at its object";
  TapOverlay(MaskOf(0));
  EXPECT_EQ(hud->Equipment(), GAME_ITEM::MAGICWAND) << "the tap reaches the magic wand's button";
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Current().text, "the goal");
  EXPECT_EQ(MaskOf(0)->GetComponent<rt::tk::UIItem>(), nullptr) << "its mask takes no tap";
  TapAt({12.f, 948.f});  // anywhere: the curtain
  EXPECT_TRUE(WaitForClose());
}

TEST_F(PhasesTest, TheGoalDisplaysOutlineIsHalfAUnitLargerThanItsBox) {
  StartRedRow();
  RunLesson({Focus(D(5.8f, 4), {"missionTarget"}, false, Then::None, "goal", 9)});
  // The goal display's box, half a unit larger in the overlay's own view, seen through the overlay's
  // camera (the overlay and the play overlay see the screen at different scales).
  rt::Bounds box = Scene::GetRenderBound(missionTarget);
  box.Expand(0.5f);
  rt::Camera* view = Scene::GetCamera(hud->gameObject());
  auto inOverlay = [&](rt::Vector3 p) { return Overlay()->cam->ScreenToWorldPoint(view->WorldToScreenPoint(p)); };
  const rt::Vector3 size = inOverlay(box.max()) - inOverlay(box.min());
  const auto* mask = MaskOf(0)->GetComponent<TutorialMask>();
  EXPECT_NEAR(mask->size.x, size.x - 0.02f, 1e-3f);
  EXPECT_NEAR(mask->size.y, size.y - 0.02f, 1e-3f);
  const rt::Vector3 at = view->WorldToScreenPoint(box.center);
  const rt::Vector3 hole = Overlay()->cam->WorldToScreenPoint(MaskOf(0)->transform()->position());
  EXPECT_NEAR(hole.x, at.x, 1.f);
  EXPECT_NEAR(hole.y, at.y, 1.f);
  EXPECT_EQ(Overlay()->curtain->GetComponent<TutorialCurtain>()->HoleCount(), 1);
}

TEST_F(PhasesTest, CurtainOutlineAndMessageFadeInOverPointThreeSeconds) {
  StartRedRow();
  ScriptRegistry::Add({"test_lesson", {Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 1, Then::None, "fade", 3)}});
  TutorialGate::Get().GetAvailable(900);
  TutorialOverlayHandler::AddNewCondition("test_lesson", 900, true, false);
  TutorialGate::Get().Activate("test_lesson");
  for (int i = 0; i < 120 && !Overlay()->current; ++i) Frame();
  ASSERT_TRUE(Overlay()->current);
  Frames(9);  // 0.15 s: on the way
  EXPECT_GT(CurtainAlpha(), 0.1f);
  EXPECT_LT(CurtainAlpha(), 0.6f);
  EXPECT_GT(Overlay()->msg->color().a, 0.2f);
  EXPECT_LT(Overlay()->msg->color().a, 0.95f);
  Frames(7);  // 0.27 s: not there yet
  EXPECT_LT(CurtainAlpha(), 0.65f - 1e-3f);
  Frames(3);
  EXPECT_NEAR(CurtainAlpha(), 0.65f, 1e-3f);
  EXPECT_NEAR(Overlay()->msg->color().a, 1.f, 1e-3f);
  EXPECT_NEAR(Overlay()->balloonBG->GetColor().a, 1.f, 1e-3f);
  EXPECT_NEAR(Overlay()->character->GetColor().a, 1.f, 1e-3f);
  EXPECT_NEAR(Overlay()->bound->GetComponent<rt::MeshRenderer>()->sharedMaterial()->color().a, 1.f, 1e-3f);
  EXPECT_NE(gm->bound->GetComponent<rt::MeshRenderer>()->sharedMaterial(),
            Overlay()->bound->GetComponent<rt::MeshRenderer>()->sharedMaterial())
      << "fading the lesson's outline leaves the board's own alone";
  // One hole per cell, where the cell shows.
  EXPECT_EQ(Overlay()->curtain->GetComponent<TutorialCurtain>()->HoleCount(), 3);
  for (size_t i = 0; i < 3; ++i) {
    const rt::Vector3 s = Overlay()->cam->WorldToScreenPoint(MaskOf(i)->transform()->position());
    EXPECT_NEAR(s.x, CellPoint(2 + static_cast<int>(i), 4).x, 1.f);
    EXPECT_NEAR(s.y, CellPoint(2 + static_cast<int>(i), 4).y, 1.f);
  }
  // The outline's mesh round the three cells, on screen where they are.
  const rt::Bounds outline = Overlay()->bound->GetComponent<rt::MeshRenderer>()->bounds();
  const rt::Vector3 lo = Overlay()->cam->WorldToScreenPoint(outline.min());
  const rt::Vector3 hi = Overlay()->cam->WorldToScreenPoint(outline.max());
  const float cell = CellPoint(3, 4).x - CellPoint(2, 4).x;
  EXPECT_NEAR((lo.x + hi.x) / 2.f, CellPoint(3, 4).x, 2.f);
  EXPECT_NEAR((lo.y + hi.y) / 2.f, CellPoint(3, 4).y, 2.f);
  EXPECT_NEAR(hi.x - lo.x, 3.f * cell, 0.3f * cell);
  // Left: everything fades out over 0.3 s.
  ASSERT_TRUE(Link({{2, 4}, {3, 4}, {4, 4}}));
  Frames(20);
  EXPECT_NEAR(CurtainAlpha(), 0.f, 1e-3f);
  EXPECT_NEAR(Overlay()->msg->color().a, 0.f, 1e-3f);
}

TEST_F(PhasesTest, TheHandTravelsTheLinkOrBobsOnItsCell) {
  StartRedRow();
  RunLesson({Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 1, Then::None, "travel", 3),
             Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 5, Then::None, "bob", 3),
             Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, kNoMovable, 1, 5, Then::None, "bob on the pivot", 3),
             Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 0, Then::None, "no hand", 3),
             Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 2, Then::Look, "untargeted: no hand", 3)});
  TutorialOverlayHandler* o = Overlay();
  // Codes 1 to 4: the path through the movable cells, one loop of 0.3 + 3 x 0.3 + 0.3 + 0.5 s.
  ASSERT_EQ(o->HandPath().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const rt::Vector3 cell = o->GameToOverlay(gm->Item(2 + static_cast<int>(i), 4)->Position());
    EXPECT_NEAR(o->HandPath()[i].x, cell.x + 0.2f, 1e-3f);
    EXPECT_NEAR(o->HandPath()[i].y, cell.y - 0.5f, 1e-3f);
  }
  ASSERT_NE(o->seq, nullptr);
  EXPECT_NEAR(o->seq->Duration(), 2.0f, 1e-3f);
  Run(0.3 + 0.9 - 0.35);  // into the hand's last step along the path, wherever the loop began
  Run(0.01);
  EXPECT_TRUE(o->hand->gameObject()->activeSelf());
  ASSERT_TRUE(RedLink({{2, 4}, {3, 4}, {4, 4}}));
  ASSERT_TRUE(WaitForPhase());
  // Code 5: a bob from the first path point moved by (+0.3, -0.3).
  const rt::Vector3 start = o->HandPath()[0] + rt::Vector3(0.3f, -0.3f, 0.f);
  Frame();
  rt::Vector3 at = o->hand->transform()->position();
  EXPECT_LT(std::hypot(at.x - start.x, at.y - start.y), 0.3f);
  Run(0.25);
  at = o->hand->transform()->position();
  EXPECT_GT(at.x, start.x + 0.05f) << "bobbing down and right";
  EXPECT_LT(at.y, start.y - 0.05f);
  ASSERT_TRUE(RedLink({{2, 4}, {3, 4}, {4, 4}}));
  ASSERT_TRUE(WaitForPhase());
  // Code 5 without a path: on the pivot cell's mask.
  const rt::Vector3 pivot = MaskOf(1)->transform()->position() + rt::Vector3(0.3f, -0.3f, 0.f);
  EXPECT_TRUE(o->HandPath().empty());
  at = o->hand->transform()->position();
  EXPECT_LT(std::hypot(at.x - pivot.x, at.y - pivot.y), 0.3f);
  ASSERT_TRUE(RedLink({{2, 4}, {3, 4}, {4, 4}}));
  ASSERT_TRUE(WaitForPhase());
  EXPECT_FALSE(o->hand->gameObject()->activeSelf()) << "code 0 shows no hand";
  ASSERT_TRUE(RedLink({{2, 4}, {3, 4}, {4, 4}}));
  ASSERT_TRUE(WaitForPhase());
  EXPECT_FALSE(o->hand->gameObject()->activeSelf()) << "an untargeted phase shows no hand";
}

TEST_F(PhasesTest, TheBoardSlidesInFromTheSideItsHeightLiesOn) {
  StartRedRow();
  const float d = TutorialOverlayHandler::dlgBound;
  RunLesson({Cells(S(0, 4), {2, 4}, kNoMovable, 0, 0, Then::Look, "at zero", d + 0.f),
             Cells(S(0, 4), {2, 4}, kNoMovable, 0, 0, Then::Look, "above", d + 1.5f)});
  EXPECT_EQ(Overlay()->board->localPosition(), rt::Vector3(0.f, 0.f, -1.f));
  TapOverlay(ShownButton("skip") ? MaskOf(0) : MaskOf(0));
  // The second phase's board comes down from above.
  for (int i = 0; i < 120 && (!Overlay()->current || Overlay()->current->text != "above"); ++i) Frame();
  Frame();
  EXPECT_GT(Overlay()->board->localPosition().y, 1.5f);
  Run(0.4);
  EXPECT_NEAR(Overlay()->board->localPosition().y, 1.5f, 1e-3f);
  TapOverlay(MaskOf(0));
  Run(0.4);
  EXPECT_NEAR(Overlay()->board->localPosition().y, 8.f, 1e-3f) << "and leaves upwards";
}

// The message line is measured when the overlay is made, over the game's own banner.
TEST_F(PhasesTest, TheMessageLineStandsOnTheGamesBanner) {
  const float bottom = Overlay()->cam->transform()->position().y - 16.f;  // the overlay sees 32 units high
  ASSERT_NE(AdManager::Get(), nullptr);
  const float banner = static_cast<float>(AdManager::Get()->GetBannerHeightInPixel());
  EXPECT_GT(banner, 0.f);
  EXPECT_NEAR(TutorialOverlayHandler::dlgBound, -2.f - bottom - banner * 32.f / static_cast<float>(rt::Screen::height()), 1e-3f);
}

// With a 150-pixel banner at the bottom the whole balloon rises by the banner's height and stays clear
// of it.
class TallBannerTest : public PhasesTest {
 protected:
  void BeforeStart() override {
    TutorialHooks::bannerHeightInPixel() = [] { return 150.f; };
  }
};

TEST_F(TallBannerTest, TheBalloonStandsAboveTheBanner) {
  StartRedRow();
  const float bottom = Overlay()->cam->transform()->position().y - 16.f;
  EXPECT_NEAR(TutorialOverlayHandler::dlgBound, -2.f - bottom - 150.f * 32.f / static_cast<float>(rt::Screen::height()), 1e-3f);
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(1));
  ASSERT_TRUE(WaitForPhase());
  // The first phase of lesson 1 stands at 1.5 - dlgBound: the balloon's lower edge above the banner.
  rt::Bounds balloon = Scene::GetRenderBound(Overlay()->balloonBG->gameObject());
  const float bannerTop = Overlay()->cam->ScreenToWorldPoint({0.f, 150.f, 0.f}).y;
  EXPECT_GT(balloon.min().y, bannerTop);
  rt::Bounds skip = Scene::GetRenderBound(ShownButton("skip"));
  EXPECT_GT(skip.min().y, bannerTop - 0.5f) << "the button row too";
}

// Without a screen camera above it the line falls back on the main camera; without one either it is
// an assertion and 0, so dlgBound is -2.
TEST_F(PhasesTest, TheBannerLineWithoutACamera) {
  TutorialHooks::bannerHeightInPixel() = [] { return 0.f; };
  rt::GameObject* loose = rt::GameObject::Create("loose");
  rt::Camera* main = rt::Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_NEAR(TutorialOverlayHandler::GetBannerPositionYInWorld(loose, 0.f), main->ScreenToWorldPoint({0.f, 0.f, 0.f}).y, 1e-3f);
  const std::string tag = main->gameObject()->tag();
  main->gameObject()->SetTag("Untagged");
  EXPECT_EQ(TutorialOverlayHandler::GetBannerPositionYInWorld(loose, 0.f), 0.f);
  EXPECT_EQ(Asserted("mainCamera is null"), 1);
  main->gameObject()->SetTag(tag);
}

TEST_F(PhasesTest, ClosingInTheMiddleOfAPhaseLeavesNothingBehind) {
  StartRedRow();
  RunLesson({Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 1, Then::InOrder, "closed early", 3)});
  std::vector<rt::Ref<rt::GameObject>> masks = *Current().masks;
  ASSERT_EQ(masks.size(), 3u);
  TapOverlay(ShownButton("skip"));
  EXPECT_FALSE(TutorialOverlayHandler::IsActive());
  EXPECT_FALSE(gm->Tutorial()->IsActive());
  EXPECT_TRUE(TutorialOverlayHandler::TutorialInOrderBlks().empty());
  Run(0.4);
  for (const auto& m : masks) EXPECT_FALSE(m) << "masks destroyed";
  EXPECT_FALSE(Overlay()->hand->gameObject()->activeSelf());
  EXPECT_EQ(Overlay()->current, nullptr);
  // Links of three anywhere are moves again, whatever TutorialBlksCount still holds.
  EXPECT_EQ(gm->TutorialBlksCount, 3);
  gm->TutorialBlksCount = 9;
  EXPECT_TRUE(Link({{2, 3}, {3, 3}, {4, 3}}));
}

TEST_F(PhasesTest, HintsAndShufflesStayOffWhileALessonShows) {
  StartRedRow();
  RunLesson({Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 0, Then::None, "wait", 3),
             Cells(S(0, 4), {2, 4, 3, 4, 4, 4}, Upto(2), 0, 0, Then::None, "wait on a board without a link", 3)});
  bool hinted = false;
  for (int i = 0; i < static_cast<int>((gm->suggestionTimer + 3.f) * 60.f); ++i) {
    Frame();
    hinted = hinted || gm->Hints()->IsPlaying();
  }
  EXPECT_FALSE(hinted) << "no hint while a lesson shows";
  ASSERT_TRUE(RedLink({{2, 4}, {3, 4}, {4, 4}}));
  ASSERT_TRUE(WaitForPhase());
  // A board without a link (no two neighbours alike): still no shuffle while the lesson shows.
  for (Board* b : gm->Boards()) b->ResetPiece(gm->GetPieceType<NormalPiece>(), (b->PT.X + 2 * b->PT.Y) % 4, -1);
  gm->Hints()->StopHint();
  int shuffles = 0;
  const int id = QKVRelay::OnShuffle.Add([&shuffles] { ++shuffles; });
  Run(3.0);
  EXPECT_EQ(shuffles, 0);
  TapOverlay(ShownButton("skip"));
  Run(2.0);
  EXPECT_EQ(shuffles, 1) << "the idle phase is itself again once the lesson closes";
  Settle();
  hinted = false;
  for (int i = 0; i < static_cast<int>((gm->suggestionTimer + 1.f) * 60.f) && !hinted; ++i) {
    Frame();
    hinted = gm->Hints()->IsPlaying();
  }
  EXPECT_TRUE(hinted) << "and shows its hint";
  QKVRelay::OnShuffle.Remove(id);
}

// A circle phase is finished by the link input's own closed loop: the ring drawn back onto its first cell
// is the ring's cells with the first one again at the end. A table of eight cells takes it (nine cells,
// at least eight); a table that lists its first cell again at the end asks for exactly that (nine), and
// an open path of eight is not enough there.
TEST_F(PhasesTest, CirclePhasesAreFinishedByTheEnginesClosedLoop) {
  const std::vector<std::pair<int, int>> ring = {{3, 6}, {2, 5}, {2, 4}, {3, 3}, {4, 3}, {5, 4}, {5, 5}, {4, 6}};
  std::vector<Laid> cells;
  for (auto [x, y] : ring) cells.push_back({x, y, 4});
  for (const char* id : {"zkb_tutorial_18B", "tutorial_20"}) {
    SCOPED_TRACE(id);
    level = LayLevel(cells, 40);
    level->normalProbability = {100, 100, 100, 100, 100, 0};
    level->numToGet = {999, 999, 999, 999, 0, 0};
    Start(level.get());
    TutorialGate::Get().GetAvailable(0);
    TutorialOverlayHandler::AddNewCondition(id, 5000, true, false);
    TutorialGate::Get().Activate(id);
    ASSERT_TRUE(WaitForPhase());
    const bool repeated = std::string_view(id) == "tutorial_20";
    EXPECT_EQ(gm->TutorialBlksCount, repeated ? 9 : 8);
    EXPECT_EQ(Current().masks->size(), repeated ? 9u : 8u) << "one mask per entry, two over a repeated first cell";
    if (repeated) {
      EXPECT_FALSE(Link(ring)) << "the open path is one cell short";
    }
    std::vector<std::pair<int, int>> closed = ring;
    closed.push_back(ring.front());
    EXPECT_TRUE(Link(closed)) << "the closed loop";
    for (int i = 0; i < 240 && Overlay()->current && Overlay()->current->blks; ++i) Frame();
    ASSERT_TRUE(WaitForPhase(30.0)) << "the loop's tokens clear the board again and again before it settles";
    EXPECT_EQ(Current().text.substr(0, 3), repeated ? "Exe" : "Was") << "on to the goal phase";
    TutorialGate::Get().Close();
  }
}

}  // namespace
}  // namespace tuttest
