/*
 * Exercises a paged scroll view, and a scroll rect nested in another view, by stepping frames by
 * hand. The fixture builds the whole object tree before anything wakes, then runs one frame so
 * that the pages are laid out. Tests then drive the pager through its drag handlers, injected
 * mouse input or its own methods, and step about two seconds of frames for it to settle. The
 * content's x shows where it stands, as a centred page has the content at minus that page's own x.
 * The last test leaves the pager aside and checks which drags reach an ancestor.
 */
#include <string>
#include <utility>
#include <vector>

#include "WidgetFixture.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Time.h"
#include "runtime/draw/Sprite.h"
#include "runtime/draw/Texture.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Toggle.h"
#include "screens/layout/UScrollPage.h"
#include "screens/layout/UScrollRect.h"

namespace {

using rt::Vector2;
using rt::ui::RectTransform;

// A 300 x 300 pager at the centre of an 800 x 600 overlay canvas (world units are pixels).
class PagerTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    SetScreen(800, 600);
    canvas = rt::GameObject::Create("Canvas");
    canvas->AddComponent<rt::ui::Canvas>();
    rt::GameObject::Create("EventSystem")->AddComponent<rt::ui::EventSystem>();
  }
  // The setup callback runs before the pager wakes, so gaps, callbacks and sprites are there for
  // the first layout. The result is also kept in the pager member, which the helpers below rely
  // on.
  template <class Setup>
  UScrollPage* Build(int pages, Setup setup) {
    rt::BuildThenWake([&] {
      rt::GameObject* view = rt::ui::CreateUIObject("Pager", canvas->transform());
      RectTransform::Of(view)->SetSizeDelta({300, 300});
      view->AddComponent<rt::ui::Image>();
      view->AddComponent<rt::ui::RectMask2D>();
      rt::GameObject* content = rt::ui::CreateUIObject("Content", view->transform());
      for (int i = 0; i < pages; ++i) {
        rt::GameObject* page = rt::ui::CreateUIObject("Page" + std::to_string(i), content->transform());
        RectTransform::Of(page)->SetSizeDelta({300, 300});
        page->AddComponent<rt::ui::Image>();
      }
      auto* scroll = view->AddComponent<rt::ui::ScrollRect>();
      scroll->content = RectTransform::Of(content);
      scroll->vertical = false;
      pager = view->AddComponent<UScrollPage>();
      setup(*pager);
    });
    // Lets the pager start, so callers find the pages already placed.
    Frame();
    return pager;
  }
  UScrollPage* Build(int pages) {
    // With pages 300 wide, a gap of 20 puts page centres 320 apart.
    return Build(pages, [](UScrollPage& p) { p.pageGap = 20; });
  }
  float ContentX() const { return pager->content()->transform()->localPosition().x; }
  // Moves the transform directly, because the pointer data that Swipe passes is empty and would
  // move nothing by itself.
  void MoveContentBy(float dx) {
    rt::Transform* t = pager->content()->transform();
    t->SetLocalPosition(t->localPosition() + rt::Vector3(dx, 0, 0));
  }
  // A drag the event system would report: begin, the content moved by dx over `seconds`, end.
  void Swipe(float dx, float seconds) {
    rt::ui::PointerEventData e;
    pager->OnBeginDrag(e);
    MoveContentBy(dx);
    // Frames run at 60 per second, so 0.2 seconds is 12 frames. Adding 0.5 rounds to the nearest
    // count; a product just under 12 would otherwise be cut to 11.
    Frames(static_cast<int>(seconds * 60.f + 0.5f));
    pager->OnEndDrag(e);
  }

  rt::GameObject* canvas = nullptr;
  UScrollPage* pager = nullptr;
};

TEST_F(PagerTest, PagesSitSideBySideWithTheGap) {
  Build(3);
  ASSERT_EQ(pager->PageCount(), 3);
  EXPECT_EQ(pager->Page(0)->anchoredPosition(), Vector2(150, 0));
  // The first centre is half a page in, at 150, and the next is 150 + 320 = 470. The content's
  // width is 3 * 300 + 2 * 20 = 940, with no gap at the ends.
  EXPECT_EQ(pager->Page(1)->anchoredPosition(), Vector2(470, 0));
  EXPECT_EQ(pager->Page(2)->anchoredPosition(), Vector2(790, 0));
  EXPECT_FLOAT_EQ(pager->content()->width(), 940.f);
  EXPECT_EQ(pager->CurrentIndex(), 0);
  EXPECT_FLOAT_EQ(ContentX(), -150.f) << "page 0 in the middle of the viewport";
}

TEST_F(PagerTest, AFastFlickMovesOnePageASlowOneSettlesBack) {
  Build(3);
  // The distance stays under half the 320 step on purpose: at -300 the content is 150 from page 0
  // and 170 from page 1, so speed alone decides the move.
  Swipe(-150.f, 0.2f);  // v = -150 / 0.2 / 60 = -12.5 units per frame
  Frames(120);
  EXPECT_EQ(pager->CurrentIndex(), 1);
  EXPECT_FLOAT_EQ(ContentX(), -470.f);

  // The same distance at -150 / 0.5 / 60 = -5 units per frame is too slow to count as a flick.
  Swipe(-150.f, 0.5f);
  Frames(120);
  EXPECT_EQ(pager->CurrentIndex(), 1) << "no flick: back to the nearest page";
  EXPECT_FLOAT_EQ(ContentX(), -470.f);

  // 150 / 0.1 / 60 = 25 units per frame to the right. The content is at -320, still nearest to
  // page 1, so again it is the flick that turns the page.
  Swipe(150.f, 0.1f);
  Frames(120);
  EXPECT_EQ(pager->CurrentIndex(), 0) << "a flick to the right goes back a page";
}

TEST_F(PagerTest, ADragThatChangedThePageIsNeverAFlick) {
  Build(3);
  // The content is at -350, 120 from page 1 and 200 from page 0. At about 33 units per frame this
  // is fast enough for a flick, which would have gone on to page 2.
  Swipe(-200.f, 0.1f);  // nearest is now page 1
  Frames(120);
  EXPECT_EQ(pager->CurrentIndex(), 1) << "settles on the nearest page, not one further";
}

TEST_F(PagerTest, ADragThroughTheEventSystemSettlesOnTheNearestPage) {
  Build(3);
  // The press lands at the middle of the 800 x 600 screen, on the pager. The pointer then travels
  // 180 pixels, more than half a step, at an average of 180 / 24 = 7.5 per frame.
  rt::Input::InjectMouseButton(0, true, {400, 300});
  Frame();
  for (float x : {390.f, 340.f, 280.f, 220.f}) {
    rt::Input::InjectMouseMove({x, 300});
    Frames(6);  // slow: no flick
  }
  rt::Input::InjectMouseButton(0, false, {220, 300});
  Frames(120);
  EXPECT_EQ(pager->CurrentIndex(), 1);
  EXPECT_FLOAT_EQ(ContentX(), -470.f);
}

TEST_F(PagerTest, AddingAndRemovingPages) {
  // An empty pager is valid and has no current page, shown as -1.
  Build(0);
  EXPECT_EQ(pager->CurrentIndex(), -1);
  rt::GameObject* first = rt::ui::CreateUIObject("Added");
  RectTransform::Of(first)->SetSizeDelta({300, 300});
  pager->AddPage(RectTransform::Of(first));
  EXPECT_EQ(pager->CurrentIndex(), 0) << "the first page added becomes current";
  EXPECT_FLOAT_EQ(ContentX(), -150.f);
  for (int i = 0; i < 2; ++i) {
    rt::GameObject* more = rt::ui::CreateUIObject("More");
    RectTransform::Of(more)->SetSizeDelta({300, 300});
    pager->AddPage(RectTransform::Of(more));
  }
  EXPECT_EQ(pager->Page(2)->anchoredPosition(), Vector2(790, 0));
  pager->SetCurrentIndex(2);
  // The content stood at -790 for the last page. The two pages left are at 150 and 470, so the
  // nearest is now index 1, the same page under a new index.
  RectTransform* removed = pager->RemovePage(1);
  // The removed page is detached and handed back, not destroyed.
  EXPECT_EQ(removed->transform()->parent(), nullptr);
  EXPECT_EQ(pager->PageCount(), 2);
  EXPECT_EQ(pager->Page(1)->anchoredPosition(), Vector2(470, 0)) << "re-arranged";
  EXPECT_EQ(pager->CurrentIndex(), 1) << "the nearest page stays current";

  rt::LogCapture log;
  EXPECT_EQ(pager->RemovePage(5), nullptr);
  EXPECT_EQ(pager->RemovePage(-1), nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Error, "UScrollPage.RemovePage : Out of index"), 2);
  pager->SetCurrentIndex(7);
  EXPECT_EQ(pager->CurrentIndex(), 1) << "a bad index is ignored";
}

TEST_F(PagerTest, PagesReportComingIntoAndLeavingTheViewport) {
  std::vector<std::pair<char, int>> seen;
  // The callbacks go in through setup because page 0 already appears during the build.
  Build(3, [&](UScrollPage& p) {
    p.pageGap = 20;
    p.onAppearPage = [&](int i, RectTransform*) { seen.emplace_back('+', i); };
    p.onDisappearPage = [&](int i, RectTransform*) { seen.emplace_back('-', i); };
  });
  EXPECT_EQ(seen, (std::vector<std::pair<char, int>>{{'+', 0}}));
  pager->MoveTo(1);
  Frames(120);
  // Page 1 comes in after 20 units of travel, before page 0 leaves after 300. At rest on page 1
  // the viewport ends at 470 + 150 = 620 and page 2 starts at 640, so page 2 is not reported.
  EXPECT_EQ(seen, (std::vector<std::pair<char, int>>{{'+', 0}, {'+', 1}, {'-', 0}}));
}

TEST_F(PagerTest, IndicatorDotsFollowThePages) {
  auto texture = std::make_shared<rt::Texture2D>(32, 32);
  auto dot = rt::Sprite::Create(texture, {0, 0, 20, 20});
  Build(3, [&](UScrollPage& p) {
    p.useIndicator = true;
    p.indicatorSelected = dot;
    p.indicatorUnselected = dot;
  });
  ASSERT_NE(pager->indicatorRoot(), nullptr);
  EXPECT_EQ(pager->indicatorRoot()->gameObject()->name(), "Indicators");
  EXPECT_EQ(RectTransform::Of(pager->indicatorRoot()->gameObject())->anchoredPosition(), Vector2(0, -160));
  ASSERT_EQ(pager->IndicatorCount(), 3);
  EXPECT_EQ(RectTransform::Of(pager->Indicator(0)->gameObject())->anchoredPosition(), Vector2(-30, 0));
  // The dots are 20 apart: -30 + 2 * 20 = 10.
  EXPECT_EQ(RectTransform::Of(pager->Indicator(2)->gameObject())->anchoredPosition(), Vector2(10, 0));
  EXPECT_TRUE(pager->Indicator(0)->isOn());
  // The dots only show the page; the user can't switch them.
  EXPECT_FALSE(pager->Indicator(0)->interactable());
  pager->MoveToNextPage();
  // One frame is enough, so the dots follow the target page and don't wait for the content to
  // arrive.
  Frame();
  EXPECT_FALSE(pager->Indicator(0)->isOn());
  EXPECT_TRUE(pager->Indicator(1)->isOn());
  pager->RemovePage(2);
  EXPECT_EQ(pager->IndicatorCount(), 2);
}

// Builds its own view because Build always supplies a content object. The start error must appear
// once however many frames run, and the index query logs a message of its own, so it has to be
// called before the last check.
TEST_F(PagerTest, WithoutContentItLogsOnceAndDoesNothing) {
  rt::LogCapture log;
  rt::BuildThenWake([&] {
    rt::GameObject* view = rt::ui::CreateUIObject("Pager", canvas->transform());
    view->AddComponent<rt::ui::ScrollRect>();
    pager = view->AddComponent<UScrollPage>();
  });
  Frames(3);
  EXPECT_EQ(log.Count(rt::LogType::Error, "UScrollPage.Start : Content is null."), 1);
  EXPECT_EQ(pager->PageCount(), 0);
  EXPECT_EQ(pager->CurrentIndex(), -1);
  EXPECT_TRUE(log.Contains("UScrollPage.CurrentIndex : Content is null."));
}

TEST_F(PagerTest, ANegativeGapIsRefused) {
  rt::LogCapture log;
  Build(2, [](UScrollPage& p) { p.pageGap = -50; });
  // 150 + 300 = 450 means the gap was taken as 0; with -50 the page would be at 400.
  EXPECT_EQ(pager->Page(1)->anchoredPosition(), Vector2(450, 0));
  EXPECT_TRUE(log.Contains("page gap of -50"));
}

// Records the drags that reach an outer view.
class DragRecorder : public rt::Behaviour,
                     public rt::ui::IInitializePotentialDragHandler,
                     public rt::ui::IBeginDragHandler,
                     public rt::ui::IDragHandler,
                     public rt::ui::IEndDragHandler {
  RT_COMPONENT(DragRecorder, rt::Behaviour, "Tests.DragRecorder")

 public:
  std::vector<std::string> calls;
  void OnInitializePotentialDrag(rt::ui::PointerEventData&) override { calls.push_back("init"); }
  void OnBeginDrag(rt::ui::PointerEventData&) override { calls.push_back("begin"); }
  void OnDrag(rt::ui::PointerEventData&) override { calls.push_back("drag"); }
  void OnEndDrag(rt::ui::PointerEventData&) override { calls.push_back("end"); }
};

TEST_F(PagerTest, ACrossAxisDragGoesToTheAncestors) {
  rt::GameObject* outer = rt::ui::CreateUIObject("Outer", canvas->transform());
  auto* recorder = outer->AddComponent<DragRecorder>();
  rt::GameObject* inner = rt::ui::CreateUIObject("Inner", outer->transform());
  auto* scroll = inner->AddComponent<UScrollRect>();
  scroll->horizontal = false;  // vertical only
  rt::GameObject* content = rt::ui::CreateUIObject("Content", inner->transform());
  scroll->content = RectTransform::Of(content);

  // The larger absolute movement decides. (-10, 9) is handed on because 10 exceeds 9 whatever the
  // sign, while the tie (5, 5) stays with the inner view.
  struct Case {
    Vector2 delta;
    bool routed;
  } cases[] = {{{10, 2}, true}, {{-10, 9}, true}, {{5, 5}, false}, {{2, 10}, false}};
  for (const Case& c : cases) {
    recorder->calls.clear();
    rt::ui::PointerEventData e;
    e.delta = c.delta;
    // The direction isn't judged until the drag begins, so the ancestors get this first call in
    // both outcomes.
    scroll->OnInitializePotentialDrag(e);
    scroll->OnBeginDrag(e);
    EXPECT_EQ(scroll->routeToParent, c.routed) << c.delta.x << "," << c.delta.y;
    scroll->OnDrag(e);
    scroll->OnEndDrag(e);
    // The end clears the flag after passing the call on, so one drag's route doesn't leak into the
    // next.
    EXPECT_FALSE(scroll->routeToParent);
    std::vector<std::string> expected = c.routed ? std::vector<std::string>{"init", "begin", "drag", "end"}
                                                 : std::vector<std::string>{"init"};
    EXPECT_EQ(recorder->calls, expected) << c.delta.x << "," << c.delta.y;
  }
  scroll->horizontal = true;
  scroll->vertical = false;
  rt::ui::PointerEventData up;
  up.delta = {1, 8};
  // The drag is left open here, as ending it would clear the flag being checked.
  scroll->OnBeginDrag(up);
  EXPECT_TRUE(scroll->routeToParent) << "a horizontal view hands a vertical drag on";
}

}  // namespace
