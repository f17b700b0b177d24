/*
 * Checks the scrollbar a scroll area creates for itself: its size and place, the camera it
 * measures with, its fading, and how the thumb shrinks past either end. The fixture builds a list
 * outside any screen, so that bar falls back to the main camera and logs an error; the log capture
 * therefore starts before the list is made. The tests then call the bar's swipe and percent
 * methods or inject a drag, run frames, and read back transforms and the alpha of the bar's
 * material.
 */
#include <cmath>
#include <memory>

#include "ToolkitExtFixture.h"
#include "runtime/Resources.h"
#include "runtime/draw/Material.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tk/UIManager.h"
#include "screens/scene/IHandlerBase.h"
#include "screens/layout/SpriteScrollbarExt.h"

namespace {

using rt::Vector3;

// Does nothing itself; its presence on a parent object is what makes a list count as being inside
// a screen.
class ListScreenHandler : public IHandlerBase {
  RT_COMPONENT(ListScreenHandler, IHandlerBase, "Tests.ListScreenHandler")
 public:
  void DoDataExchange() override {}
};

class SpriteScrollbarExtTest : public ToolkitExtTest {
 protected:
  void SetUp() override {
    ToolkitExtTest::SetUp();
    // Comes before the list, so that whatever the bar loads while it is created is looked up under
    // this root.
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    log = std::make_unique<rt::LogCapture>();
    area = List(nullptr);
    // Gives null if the area made another kind of bar, which the first test asserts against.
    bar = dynamic_cast<SpriteScrollbarExt*>(area->scrollBar.get());
  }
  // A vertical list 10 long in a window 5 long; the area's object is its own background item.
  rt::tk::ScrollableArea* List(rt::Transform* parent) {
    auto* go = rt::GameObject::Create("list", parent);
    go->AddComponent<rt::BoxCollider>()->size = {6, 10, 0.2f};
    auto* bg = go->AddComponent<rt::tk::UIItem>();
    auto* content = rt::GameObject::Create("content", go->transform());
    auto* a = go->AddComponent<rt::tk::ScrollableArea>();
    a->contentContainer = content->transform();
    a->SetBackgroundUIItem(bg);
    a->createAutoScrollbar = true;
    a->SetContentLength(10);
    a->SetVisibleAreaLength(5);
    // The area has made its bar by the end of this frame, so the switch and both lengths have to
    // be set above it.
    Frame();
    return a;
  }
  // A fully shown bar reads 0.5 here, not 1.
  float Alpha() const { return bar->mat->GetColor("Main Color").a; }
  std::unique_ptr<rt::LogCapture> log;
  rt::tk::ScrollableArea* area = nullptr;
  SpriteScrollbarExt* bar = nullptr;
};

TEST_F(SpriteScrollbarExtTest, TheAutomaticBarIsHalfAMillimetreWideAtTheRightEdgeOfTheScreen) {
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->gameObject()->name(), "AutoScrollBar");
  EXPECT_EQ(bar->transform()->parent(), area->transform());
  const float width = 0.5f * PerMillimetre();
  EXPECT_NEAR(bar->SCROLLBAR_WIDTH(), width, 1e-6f);
  // The right edge of the view is at 10 / 3, and the bar sits two of its own widths inside it.
  EXPECT_NEAR(bar->transform()->position().x, 10.f / 3.f - 2 * width, 1e-5f);
  EXPECT_EQ(bar->transform()->localPosition().y, 0.f);
  // Bar 5 long, thumb 5 x 5 / 10, drawn 5 % shorter.
  EXPECT_EQ(bar->scrollBarLength, 5.f);
  EXPECT_NEAR(bar->thumbLength, 2.5f, 1e-6f);
  EXPECT_NEAR(bar->thumbImgLength, 2.375f, 1e-6f);
  EXPECT_NEAR(bar->center->transform()->localScale().x, width, 1e-6f);
  EXPECT_NEAR(bar->top->transform()->localPosition().y, 2.375f / 2, 1e-6f);
  // Half the drawn thumb plus a gap of 2.5 % of its length: 1.1875 + 0.059375, so about 1.247
  // below zero.
  EXPECT_NEAR(bar->pivotPosY, -(2.375f / 2 + 0.025f * 2.375f), 1e-6f);
  EXPECT_EQ(Alpha(), 0.f) << "invisible until a swipe";
  EXPECT_EQ(log->Count(rt::LogType::Error, "the screen camera of 'AutoScrollBar' was not found"), 1)
      << "outside any screen it measures with the main camera";
}

TEST_F(SpriteScrollbarExtTest, InsideAScreenTheBarMeasuresAndPlacesItselfWithTheScreensCamera) {
  // Drops the error logged for the fixture's own list, so the count of 0 below speaks for the
  // inner bar alone.
  log->Clear();
  auto* screen = rt::GameObject::Create("WorldScene");
  screen->AddComponent<ListScreenHandler>();
  auto* screenCam = rt::GameObject::Create("cam", screen->transform());
  // Far from the main camera, so a bar placed with the wrong camera would miss the expected x by
  // about 20 units.
  screenCam->transform()->SetPosition({20, 0, -10});
  screenCam->AddComponent<rt::Camera>()->orthographicSize = 2.5f;
  auto* inner = dynamic_cast<SpriteScrollbarExt*>(List(screen->transform())->scrollBar.get());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->BarCamera(), screenCam->GetComponent<rt::Camera>());
  const float width = 0.25f * PerMillimetre();  // half the height shown: half the world per millimetre
  EXPECT_NEAR(inner->SCROLLBAR_WIDTH(), width, 1e-6f);
  // Half the height is 2.5 here, half of the main camera's, so the right edge is 5 / 3 from the
  // centre at x = 20.
  EXPECT_NEAR(inner->transform()->position().x, 20 + 5.f / 3.f - 2 * width, 1e-5f);
  EXPECT_EQ(log->Count(rt::LogType::Error), 0);
}

TEST_F(SpriteScrollbarExtTest, ItFadesInOverAFifthOfASecondAndOutAfterADelay) {
  bar->OnSwipeScrollStarted();
  Frames(6);  // 0.1 s
  EXPECT_NEAR(Alpha(), 0.25f, 0.01f);
  // 13 frames are about 0.22 s, just past the 0.2 s fade, so the alpha has reached its peak.
  Frames(7);
  EXPECT_NEAR(Alpha(), 0.5f, 1e-6f);
  bar->OnSwipeScrollEnded();
  Frames(20);  // 0.33 s: still waiting
  EXPECT_NEAR(Alpha(), 0.5f, 1e-6f);
  // The figures imply a wait of 0.35 s. At 0.18 of 0.3 s, 60 % of the fade is done, and 0.5 x 0.4
  // leaves 0.2.
  Frames(12);  // 0.53 s: 0.18 s into the 0.3 s fade
  EXPECT_NEAR(Alpha(), 0.2f, 0.02f);
  Frames(12);
  EXPECT_EQ(Alpha(), 0.f);
  // A swipe that starts again during the delay cancels the fade out.
  bar->OnSwipeScrollStarted();
  Frames(13);
  bar->OnSwipeScrollEnded();
  Frames(6);
  bar->OnSwipeScrollStarted();
  // A full second is longer than the wait and the fade together (0.65 s), so a fade out still
  // pending would have reached 0 by now.
  Frames(60);
  EXPECT_NEAR(Alpha(), 0.5f, 1e-6f);
}

TEST_F(SpriteScrollbarExtTest, ADragBeyondTheScrollBeginToleranceShowsTheBar) {
  rt::Input::InjectMouseButton(0, true, At(0, 0));
  Frame();
  rt::Input::InjectMouseMove(At(0, 1));
  Frames(13);
  EXPECT_NEAR(Alpha(), 0.5f, 1e-6f);
  EXPECT_NE(bar->mat, rt::Material::Load("autoScrollMat")) << "each bar fades its own material";
}

TEST_F(SpriteScrollbarExtTest, PulledPastAnEndTheThumbShrinksAgainstThatEndAndComesBack) {
  const float T = bar->thumbImgLength;
  // The ends of the thumb's body are its centre plus or minus half its scale. A squash changes
  // both, so the end that should stay put is computed from the two together.
  auto bodyTop = [&] { return bar->pivot->transform()->localPosition().y + bar->center->transform()->localScale().y / 2; };
  auto bodyBottom = [&] { return bar->pivot->transform()->localPosition().y - bar->center->transform()->localScale().y / 2; };
  const float top = bodyTop(), bottom = bodyBottom();
  bar->SetScrollPercentWithoutEvent(-0.1f);
  Frame();
  // Shorter by 0.1 / (2.5 / 5) = 0.2, still touching the upper end.
  EXPECT_NEAR(bar->center->transform()->localScale().y, T - 0.2f, 1e-5f);
  EXPECT_NEAR(bodyTop(), top, 1e-5f);
  EXPECT_NEAR(bar->top->transform()->localPosition().y, (T - 0.2f) / 2, 1e-5f);
  bar->SetScrollPercentWithoutEvent(1.1f);
  Frame();
  EXPECT_NEAR(bar->center->transform()->localScale().y, T - 0.2f, 1e-5f);
  EXPECT_NEAR(bodyBottom(), bottom, 1e-5f) << "against the lower end";
  bar->SetScrollPercentWithoutEvent(0.5f);
  Frame();
  EXPECT_NEAR(bar->center->transform()->localScale().y, T, 1e-6f);
}

TEST_F(SpriteScrollbarExtTest, NoContentMeansNoThumbToSquashAndNoDivisionByZero) {
  area->SetContentLength(0);
  EXPECT_EQ(bar->thumbLength, 0.f);
  // Reaches the squash by a direct call first, then through the scroll percent and a frame. Both
  // go past the start with a thumb of length 0.
  bar->ResizeThumb(-0.5f);
  bar->SetScrollPercentWithoutEvent(-0.5f);
  Frame();
  float length = bar->center->transform()->localScale().y;
  EXPECT_TRUE(std::isfinite(length));
  EXPECT_TRUE(std::isfinite(bar->pivot->transform()->localPosition().y));
}

}  // namespace
