/*
 * Builds a paged scroll area with a listener and checks the page index, scroll value, tween and
 * callbacks after swipes, direct page changes and new page counts. The listener writes page
 * callbacks and swipe completions as strings into one global list, so tests can check both their
 * content and their order. Make has to run before Swipe, because it sets the area whose value
 * Swipe moves. Further tests cover icons, recycled level packages, designed pages, set-ups that
 * stop early, and a drag made of injected mouse input.
 */
#include <cmath>
#include <string>
#include <vector>

#include "ToolkitExtFixture.h"
#include "runtime/Prefab.h"
#include "runtime/Time.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/UIItem.h"
#include "screens/layout/PackagePage.h"
#include "screens/layout/SpriteScrollPage.h"

namespace {

using rt::GameObject;

// Global, so it outlives each fixture: SetUp empties it before a test, and Make empties it again
// after building a page.
std::vector<std::string> g_heard;

// Hears everything; shows the level objects whose index is in `shown`, and leaves `enable` alone for
// odd indices not in it.
class Listener : public rt::Behaviour, public IScrollLevel {
  RT_COMPONENT(Listener, rt::Behaviour, "Tests.PageListener")
 public:
  void OnChangedPage(SpriteScrollPage*, GameObject*, int pageIndex) override {
    g_heard.push_back("changed " + std::to_string(pageIndex));
  }
  void OnUpdatePage(SpriteScrollPage*, GameObject*, int pageIndex) override {
    g_heard.push_back("update " + std::to_string(pageIndex));
  }
  void OnUpdateLevel(SpriteScrollPage*, GameObject*, int, int levelIndex, bool& enable) override {
    // Odd indices keep whatever the caller put into enable, so the page's own starting value shows
    // through them. With maxShown at 6, level 4 is switched on and level 6 off.
    if (levelIndex % 2 == 0) enable = levelIndex < maxShown;
  }
  void OnCompleteSwipe(int previous) { g_heard.push_back("complete " + std::to_string(previous)); }
  int maxShown = 1000;
};
// OnCompleteSwipe overrides nothing; it is reached as a message under this string, so the string
// has to change together with whatever sends it.
RT_MESSAGES(Listener, {"OnCompleteSwipe", &Listener::OnCompleteSwipe});

// A horizontal paged area over the whole screen, its pages as wide as the screen (6.4 units).
class SpriteScrollPageTest : public ToolkitExtTest {
 protected:
  void SetUp() override {
    ToolkitExtTest::SetUp();
    g_heard.clear();
    // cam comes from the base fixture, which is why the base SetUp runs first.
    toolkitCamera = cam->gameObject()->AddComponent<rt::tk::Camera>();
    // Pages refer to prefabs by these names in their icon and template fields. The registration is
    // not tied to the fixture's lifetime, so TearDown has to remove the same three names.
    rt::Prefabs::Register("dot_on", [](GameObject& g) { g.SetName("on"); });
    rt::Prefabs::Register("dot_off", [](GameObject& g) { g.SetName("off"); });
    rt::Prefabs::Register("level", [](GameObject&) {});
  }
  void TearDown() override {
    rt::Prefabs::Unregister("dot_on");
    rt::Prefabs::Unregister("dot_off");
    rt::Prefabs::Unregister("level");
    ToolkitExtTest::TearDown();
  }
  // Configured before it wakes, as a screen asset is; `configure` adds to the defaults. A page count
  // below 0 leaves the count to the set-up.
  SpriteScrollPage* Make(int pages, const std::function<void(SpriteScrollPage&)>& configure = {}) {
    SpriteScrollPage* page = nullptr;
    rt::BuildThenWake([&] {
      auto* go = GameObject::Create("levels");
      go->AddComponent<rt::BoxCollider>()->size = {6.4f, 9.6f, 0.2f};
      auto* bg = go->AddComponent<rt::tk::UIItem>();
      auto* content = GameObject::Create("content", go->transform());
      area = go->AddComponent<rt::tk::ScrollableArea>();
      area->scrollAxes = rt::tk::ScrollAxes::XAxis;
      area->contentContainer = content->transform();
      area->SetBackgroundUIItem(bg);
      listener = GameObject::Create("handler")->AddComponent<Listener>();
      page = go->AddComponent<SpriteScrollPage>();
      page->pageCamera = toolkitCamera;
      page->eventListener = listener->gameObject();
      page->designInEditor = false;
      // Runs after the defaults, so a test can replace any of them, for instance clear pageCamera
      // or swap the listener.
      if (configure) configure(*page);
    });
    if (pages >= 0) page->SetPageCount(pages);
    Frame();
    // Drops what the set-up itself reported, so a test sees just the effects of its own calls.
    g_heard.clear();
    return page;
  }
  // A release `delta` of scroll value away from the press, `seconds` of real time after it.
  void Swipe(SpriteScrollPage* page, float delta, float seconds) {
    page->OnButtonDown();
    // The value moves between press and release, and the frame then advances the clock, so the
    // release has both a distance and a duration to judge. A delta of 0.02 in 0.1 s is a speed of
    // 0.2 per second.
    area->SetValue(area->Value() + delta);
    Frame(seconds);
    page->OnButtonRelease();
  }
  rt::tk::Camera* toolkitCamera = nullptr;
  // Belongs to the page built last; after a second Make, Swipe no longer moves the earlier page's
  // content.
  rt::tk::ScrollableArea* area = nullptr;
  Listener* listener = nullptr;
};

TEST_F(SpriteScrollPageTest, FivePagesGiveAQuarterPerPageAndAThresholdOfAFifthOfIt) {
  SpriteScrollPage* page = Make(5);
  ASSERT_TRUE(page->IsReady());
  // The scroll value runs from 0 to 1 while the content moves by all pages but one, so five pages
  // take four steps: 1 / 4 = 0.25 per page, and a fifth of that is 0.05.
  EXPECT_FLOAT_EQ(page->valuePerPage, 0.25f);
  EXPECT_FLOAT_EQ(page->threshold, 0.05f);
  EXPECT_NEAR(page->PageLength(), 6.4f, 1e-5f);
  EXPECT_NEAR(area->ContentLength(), 5 * 6.4f, 1e-4f);
  EXPECT_NEAR(area->VisibleAreaLength(), 6.4f, 1e-5f);
  // Moves off page 0 first; otherwise the return to the start would not show.
  page->ChangePage(3, false, 0);
  page->SetPageCount(4);
  EXPECT_EQ(page->PageIndex(), 0) << "a new count starts over";
  EXPECT_EQ(area->Value(), 0.f);
}

TEST_F(SpriteScrollPageTest, SlowDragsUnderTheThresholdReturnAndOverItMoveAPage) {
  SpriteScrollPage* page = Make(5);
  // 0.08 per second is faster than the 0.025 a short flick has to beat, yet this drag returns: at
  // half a second it is judged by distance, and 0.04 is under 0.05.
  Swipe(page, 0.04f, 0.5f);
  EXPECT_EQ(page->PageIndex(), 0);
  EXPECT_TRUE(page->IsTweening());
  // The tween time is half a second less the share of a page already dragged, here 0.04 / 0.25 =
  // 0.16, even though the content goes back. The two frames land at 0.41 s and 0.43 s, either side
  // of the 0.42 s end.
  Frame(0.41f);
  EXPECT_TRUE(page->IsTweening()) << "0.5 x (1 - 0.16) = 0.42 s";
  Frame(0.02f);
  EXPECT_FALSE(page->IsTweening());
  EXPECT_EQ(area->Value(), 0.f);

  g_heard.clear();
  Swipe(page, 0.06f, 0.5f);
  EXPECT_EQ(page->PageIndex(), 1) << "chosen at the release";
  EXPECT_EQ(g_heard.back(), "changed 1");
  // Now 0.06 / 0.25 = 0.24 of a page is already covered, so the checks at 0.37 s and 0.39 s
  // enclose the end at 0.38 s.
  Frame(0.37f);
  EXPECT_TRUE(page->IsTweening()) << "0.5 x (1 - 0.24) = 0.38 s";
  Frame(0.02f);
  EXPECT_FLOAT_EQ(area->Value(), 0.25f);
  // The message carries the page that was left, while prevPageIndex has already caught up with the
  // new one.
  EXPECT_EQ(g_heard.back(), "complete 0");
  EXPECT_EQ(page->prevPageIndex, 1);
}

TEST_F(SpriteScrollPageTest, FlicksMoveOnePageInTheirDirectionAndNeverPastTheEnds) {
  struct Case {
    int from;
    float delta;
    float seconds;
    int to;
  };
  // The 0.05 in the first remark is the threshold for five pages. The fourth row is a slow drag
  // whose distance is past that threshold, so it is the lower end of the range that keeps it on
  // page 0; the last row does the same for a flick at the upper end.
  const Case cases[] = {
      {0, 0.02f, 0.1f, 1},    // 0.2 per second beats 0.05 x 0.5
      {0, 0.002f, 0.1f, 0},   // 0.02 per second does not
      {2, -0.02f, 0.1f, 1},   // backwards
      {0, -0.06f, 0.5f, 0},   // at the first page towards the start
      {4, 0.02f, 0.1f, 4},    // at the last towards the end
  };
  for (const Case& c : cases) {
    SpriteScrollPage* page = Make(5);
    page->ChangePage(c.from, false, 0);
    Swipe(page, c.delta, c.seconds);
    EXPECT_EQ(page->PageIndex(), c.to) << c.from << " by " << c.delta;
    // Removes the page before the next case builds its own, so no index or scroll value carries
    // over. The handler is not a child of the page and is not destroyed with it.
    rt::DestroyImmediate(page->gameObject());
  }
}

TEST_F(SpriteScrollPageTest, WithoutScreenLengthPagesTheGapDecidesAndFlicksGoToTheNearestPage) {
  struct Case {
    float startValue;  // where the content was pressed
    float delta;
    float seconds;
    int to;
  };
  // With five pages, the value times 4 is the position in pages: 0.35 gives 1.4 and 0.02 gives
  // 0.08. The last row ends at (0.5 + 0.1) x 4 = 2.4, nearest to page 2 where it began, so it
  // stays although 0.1 is more than a fifth of a page step.
  const Case cases[] = {
      {0.f, 0.35f, 0.1f, 1},   // a flick that left the content nearest page 1 (1.4 pages in)
      {0.f, 0.02f, 0.1f, 1},   // nearest is still the current page: one step in the flick's direction
      {0.f, 0.6f, 0.1f, 2},    // nearest page 2 (2.4 pages in)
      {0.5f, 0.1f, 0.5f, 2},   // slow: the nearest page, even when it is the current one
  };
  for (const Case& c : cases) {
    SpriteScrollPage* page = Make(5, [](SpriteScrollPage& p) { p.pageLengthIsScreen = false; });
    // The gap serves as page length and visible length at once: five pages of 5 units make 25,
    // with 5 in view.
    page->SetPageGap(5.f);
    EXPECT_FLOAT_EQ(area->ContentLength(), 25.f);
    EXPECT_FLOAT_EQ(area->VisibleAreaLength(), 5.f);
    // ChangePage takes an index, so the start value is converted: 0.5 x 4 is page 2.
    page->ChangePage(rt::Mathf::RoundToInt(c.startValue * 4), false, 0);
    Swipe(page, c.delta, c.seconds);
    EXPECT_EQ(page->PageIndex(), c.to) << c.startValue << " by " << c.delta;
    rt::DestroyImmediate(page->gameObject());
  }
  rt::LogCapture log;
  SpriteScrollPage* page = Make(2);
  // A negative gap is reported as an error and reads back as 0, not as -1.
  page->SetPageGap(-1.f);
  EXPECT_EQ(page->PageGap(), 0.f);
  EXPECT_EQ(log.Count(rt::LogType::Error, "is no page length"), 1);
}

TEST_F(SpriteScrollPageTest, ADragOfMoreThanAPageJumpsWithoutATweenAndNeverLeavesTheRange) {
  SpriteScrollPage* page = Make(5);
  // 0.3 / 0.25 is 1.2 pages, which would make the tween time negative. The page moves by one, its
  // value is in place by the next frame, and the completion is still reported.
  Swipe(page, 0.3f, 0.5f);  // 0.5 x (1 - 1.2) < 0
  EXPECT_EQ(page->PageIndex(), 1);
  Frame();
  EXPECT_FLOAT_EQ(area->Value(), 0.25f);
  EXPECT_FALSE(page->IsTweening());
  EXPECT_EQ(g_heard.back(), "complete 0");
}

TEST_F(SpriteScrollPageTest, NextPageOnTheLastPageOnlyRefreshesIt) {
  SpriteScrollPage* page = Make(3);
  page->ChangePage(2, false, 0);
  g_heard.clear();
  page->GoToNextPage();
  EXPECT_EQ(page->PageIndex(), 2);
  // No move starts, but the current page and its one neighbour are updated again, the current page
  // first.
  EXPECT_EQ(g_heard, (std::vector<std::string>{"update 2", "update 1"}));
  page->GoToPrevPage();
  EXPECT_EQ(page->PageIndex(), 1);
  EXPECT_TRUE(page->IsTweening());
}

TEST_F(SpriteScrollPageTest, IconsForFourPagesAreCentredAndTheCurrentOneSitsAtItsIndex) {
  SpriteScrollPage* page = Make(0, [](SpriteScrollPage& p) {
    p.pageIconAlign = PAGE_ICON_ALIGN::BOTTOM;
    p.activePageIcon = "dot_on";
    p.deactivePageIcon = "dot_off";
    p.useLevelPackage = true;
    p.levelTemplate = "level";
    p.packageHeight = 2;
    p.levelSize = {1, 1.2f};
    p.packageMargin = {0.1f, 0.2f};
  });
  page->SetPageCount(4);
  ASSERT_EQ(page->pageIcons.size(), 4u);
  auto xs = [&] {
    std::vector<float> out;
    for (auto& icon : page->pageIcons) out.push_back(icon->transform()->localPosition().x);
    return out;
  };
  // Neighbouring icons are 0.5 apart: four of them span 1.5, so the first sits at -0.75.
  EXPECT_EQ(xs(), (std::vector<float>{-0.75f, -0.25f, 0.25f, 0.75f}));
  EXPECT_EQ(page->pageIcons[0], page->activeIcon);
  // Below the package: the icon margin plus half of 2 x 1.2 + 0.2.
  EXPECT_NEAR(page->iconsParent->transform()->localPosition().y, -(1.f + 1.3f), 1e-5f);
  page->ChangePage(2, false, 0);
  // The entry at index 2 is now the active icon, while the x positions read in list order stay as
  // they were.
  EXPECT_EQ(page->pageIcons[2], page->activeIcon);
  EXPECT_EQ(xs(), (std::vector<float>{-0.75f, -0.25f, 0.25f, 0.75f}));
  // Fewer pages do not shorten the icon list, so index 3 can still be read below.
  page->SetPageCount(2);
  EXPECT_FALSE(page->pageIcons[3]->activeSelf()) << "spare icons are hidden";
}

TEST_F(SpriteScrollPageTest, RecycledPackagesShowThePagesAroundTheCurrentOneAndAskForEveryLevel) {
  SpriteScrollPage* page = Make(0, [](SpriteScrollPage& p) {
    p.useLevelPackage = true;
    p.levelTemplate = "level";
    p.packageWidth = 2;
    p.packageHeight = 2;
    p.levelSize = {1, 1};
  });
  // Set before the count and the page change, since the listener is asked for level states during
  // those.
  listener->maxShown = 6;
  page->SetPageCount(5);
  page->ChangePage(1, false, 0);
  // Slots are relative to the current page, not page numbers: slot 0 holds the page before it and
  // slot 1 the page itself.
  rt::GameObject* prev = page->pages[0].get();
  rt::GameObject* current = page->pages[1].get();
  EXPECT_EQ(current->name(), "Page1");
  EXPECT_NEAR(current->transform()->localPosition().x, 6.4f, 1e-5f);
  EXPECT_EQ(prev->name(), "Page0");
  // Index 3 is the lower right cell of the 2 x 2 grid. Cells of 1 unit centred on the page put its
  // middle at 0.5, -0.5.
  EXPECT_EQ(current->GetComponent<PackagePage>()->levels[3]->transform()->localPosition(), rt::Vector3(0.5f, -0.5f, -1))
      << "laid out by the page from the area's grid";
  auto shown = [](rt::GameObject* p) {
    std::vector<bool> out;
    for (auto& l : p->GetComponent<PackagePage>()->levels) out.push_back(l->activeSelf());
    return out;
  };
  // Levels 4..7 on page 1: 4 shown; 5 and 7 left unset, so hidden; 6 not below 6.
  EXPECT_EQ(shown(current), (std::vector<bool>{true, false, false, false}));
  // Page 0 holds levels 0..3: 0 and 2 are even and below 6, while 1 and 3 get no answer.
  EXPECT_EQ(shown(prev), (std::vector<bool>{true, false, true, false}));
  page->ChangePage(0, false, 0);
  EXPECT_FALSE(page->pages[0]->activeSelf()) << "no page before the first";
  // The slot is still named after the current index minus one, even where no such page exists.
  EXPECT_EQ(page->pages[0]->name(), "Page-1");
}

TEST_F(SpriteScrollPageTest, DesignedPagesAreHiddenExceptTheCurrentOneAndItsNeighbours) {
  std::vector<rt::Ref<GameObject>> designed;
  for (int i = 0; i < 5; ++i) designed.emplace_back(GameObject::Create("designed" + std::to_string(i)));
  // With -1 Make does not call SetPageCount, so the count of 5 has to come from customPages.
  SpriteScrollPage* page = Make(-1, [&](SpriteScrollPage& p) {
    p.designInEditor = true;
    p.customPages = designed;
  });
  EXPECT_EQ(page->PageCount(), 5);
  page->ChangePage(3, false, 0);
  std::vector<bool> active;
  for (auto& d : designed) active.push_back(d->activeSelf());
  EXPECT_EQ(active, (std::vector<bool>{false, false, true, true, true}));
  EXPECT_EQ(designed[3]->name(), "Page3");
}

TEST_F(SpriteScrollPageTest, AMissingCameraOrAListenerWithoutLevelsStopsTheSetUpWithAWarning) {
  rt::LogCapture log;
  // Make(0) goes on to call SetPageCount, so that call also runs on a page whose set-up has
  // stopped.
  SpriteScrollPage* noCamera = Make(0, [](SpriteScrollPage& p) { p.pageCamera = nullptr; });
  EXPECT_FALSE(noCamera->IsReady());
  EXPECT_EQ(log.Count(rt::LogType::Warning, "'Page Camera' must be set."), 1);
  // Built by hand, because Make adds the ScrollableArea whose absence is tested here.
  rt::BuildThenWake([&] {
    auto* go = GameObject::Create("bare");
    go->AddComponent<SpriteScrollPage>();
  });
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Toolkit.ScrollableArea"), 1);
  SpriteScrollPage* noLevels = Make(0, [](SpriteScrollPage& p) {
    p.useLevelPackage = true;
    // A plain object has no component that implements IScrollLevel, which a page with
    // useLevelPackage asks of its listener.
    p.eventListener = GameObject::Create("plain");
  });
  EXPECT_FALSE(noLevels->IsReady());
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Event Listener must inherit 'IScrollLevel'"), 1);
  SpriteScrollPage* page = Make(3);
  page->SetPageCount(-2);
  EXPECT_EQ(page->PageCount(), 0);
  EXPECT_EQ(log.Count(rt::LogType::Error, "-2 pages"), 1);
  // Called directly and not through Swipe, because area now belongs to the page made last.
  noCamera->OnButtonDown();
  noCamera->OnButtonRelease();  // inert, no crash
}

TEST_F(SpriteScrollPageTest, ASlowFingerDragAcrossAThirdOfThePageTurnsIt) {
  SpriteScrollPage* page = Make(3);
  rt::Input::InjectMouseButton(0, true, At(1, 0));
  Frame();
  // 2.2 of 6.4 units is about 0.34 of a page, well past the threshold of a fifth. Half a second
  // also makes this a slow drag, so distance decides.
  for (int i = 1; i <= 30; ++i) {  // half a second to drag 2.2 units to the left
    rt::Input::InjectMouseMove(At(1 - 2.2f * i / 30, 0));
    Frame();
  }
  rt::Input::InjectMouseButton(0, false, At(-1.2f, 0));
  Frame();
  EXPECT_EQ(page->PageIndex(), 1);
  EXPECT_FALSE(area->isSwipeScrollingInProgress()) << "no glide after the release";
  Frames(30);
  // Three pages take two steps, so page 1 lies at 1 / 2.
  EXPECT_FLOAT_EQ(area->Value(), 0.5f);
  EXPECT_EQ(g_heard.back(), "complete 0");
}

}  // namespace
