/*
 * Drives a ScrollView with injected mouse input and checks where its content comes to rest, then
 * checks the grid a PackagePage lays out. The scroll tests build a row of items, press and drag in
 * world units, and read the content root's x, the index and two records: messages sent by name to
 * a listener and a count of the end callback. Input is injected first and takes effect in the
 * frame that follows, so each step is an injection and then a frame. The page tests need no input:
 * they call Reset and read the objects' positions.
 */
#include <cmath>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "screens/layout/PackagePage.h"
#include "screens/layout/ScrollView.h"

namespace {

using rt::Vector2;
using rt::Vector3;

// Receives the scroll view's messages by name.
class ScrollListener : public rt::Behaviour {
  RT_COMPONENT(ScrollListener, rt::Behaviour, "Tests.ScrollListener")

 public:
  std::vector<std::string> heard;
  void Began(rt::GameObject*) { heard.push_back("begin"); }
  void Moved(rt::GameObject*) { heard.push_back("scroll"); }
  void Ended(rt::GameObject*) { heard.push_back("end"); }
};
RT_MESSAGES(ScrollListener, {"Began", &ScrollListener::Began}, {"Moved", &ScrollListener::Moved},
            {"Ended", &ScrollListener::Ended});

// A 1000 x 1000 screen through a camera of half-height 5: 100 pixels per unit, world (0, 0) at the
// screen's centre. Items every 4 units along x.
class ScrollViewTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    SetScreen(1000, 1000);
    MainCamera(5.f);
  }
  ScrollView* Build(int count, float spacing = 4.f) {
    // Items, root and listener are all wired within one build step, so they are in place when
    // Start runs in the first frame.
    rt::BuildThenWake([&] {
      auto* go = rt::GameObject::Create("Scroll");
      go->AddComponent<rt::BoxCollider>()->size = {10, 10, 1};
      view = go->AddComponent<ScrollView>();
      auto* root = rt::GameObject::Create("Items", go->transform());
      view->itemRoot = root;
      for (int i = 0; i < count; ++i) {
        auto* item = rt::GameObject::Create("Item" + std::to_string(i), root->transform());
        item->transform()->SetLocalPosition({spacing * static_cast<float>(i), 0, 0});
        view->items.emplace_back(item);
      }
      listener = rt::GameObject::CreateWith<ScrollListener>("Target")->GetComponent<ScrollListener>();
      view->targetObject = listener->gameObject();
      view->messageScrollBegin = "Began";
      view->messageScroll = "Moved";
      view->messageScrollEnd = "Ended";
      view->onScrollEnd = [this](ScrollView*) { ++ends; };
    });
    Frame();  // Start snaps to item 0
    // Whatever the first snap reported is dropped, so each test counts from nothing.
    listener->heard.clear();
    ends = 0;
    return view;
  }
  // World (-1.2, 0) becomes pixel (380, 500).
  static Vector2 Pixel(Vector2 world) { return {500.f + world.x * 100.f, 500.f + world.y * 100.f}; }
  // Press at `from`, drag to `to` over one frame, keep holding.
  static void Drag(Vector2 from, Vector2 to) {
    // The press gets a frame of its own, so the view has a starting point before the pointer
    // moves.
    rt::Input::InjectMouseButton(0, true, Pixel(from));
    Frame();
    rt::Input::InjectMouseMove(Pixel(to));
    Frame();
  }
  static void Release(Vector2 at) {
    rt::Input::InjectMouseButton(0, false, Pixel(at));
    Frame();
  }
  float RootX() const { return view->itemRoot->transform()->localPosition().x; }

  ScrollView* view = nullptr;
  ScrollListener* listener = nullptr;
  int ends = 0;
};

TEST_F(ScrollViewTest, ReleasePastAQuarterOfTheSpacingSettlesOnTheNeighbour) {
  Build(3);
  Drag({0, 0}, {-1.2f, 0});  // 30 % of the spacing towards item 1
  EXPECT_NEAR(RootX(), -1.2f, 1e-4f) << "the content follows the finger";
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"begin", "scroll"}));
  Release({-1.2f, 0});
  EXPECT_EQ(view->GetScrollIndex(), 1);
  EXPECT_EQ(listener->heard.back(), "scroll") << "the release moves on: a scroll event";
  EXPECT_EQ(ends, 0) << "the end comes when the settle completes";
  // Settle time: sqrt of the distance still to go (2.8 units) at speed 1.
  Frames(static_cast<int>(std::sqrt(2.8f) * 60.f) + 3);
  EXPECT_NEAR(RootX(), -4.f, 1e-4f);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(listener->heard.back(), "end");
}

TEST_F(ScrollViewTest, ReleaseShortOfAQuarterBouncesBack) {
  Build(3);
  Drag({0, 0}, {-0.8f, 0});  // 20 %
  Release({-0.8f, 0});
  EXPECT_EQ(view->GetScrollIndex(), 0);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"begin", "scroll"})) << "no scroll event on the release";
  // 0.8 units are left to go: the square root is about 0.89 s, or 54 frames, so 70 are enough.
  Frames(70);
  EXPECT_NEAR(RootX(), 0.f, 1e-4f);
  EXPECT_EQ(listener->heard.back(), "end");
  EXPECT_EQ(ends, 1);
}

TEST_F(ScrollViewTest, ADragFarOffTheAxisDoesNotMove) {
  Build(3);
  // 70 degrees away from the x axis. The drag is 1.2 units long, as in the quarter test where the
  // content followed, so the direction alone makes the difference.
  const float a = 70.f * 3.14159265f / 180.f;
  Drag({0, 0}, {-1.2f * std::cos(a), 1.2f * std::sin(a)});
  EXPECT_FLOAT_EQ(RootX(), 0.f);
  EXPECT_FLOAT_EQ(view->itemRoot->transform()->localPosition().y, 0.f);
}

TEST_F(ScrollViewTest, DraggingAgainstTheAxisMovesAtHalfSpeedAndReturns) {
  Build(2);
  Drag({0, 0}, {1.f, 0});  // away from item 1
  // There is no item on that side, so a drag of 1 unit moves the content only 0.5.
  EXPECT_NEAR(RootX(), 0.5f, 1e-4f);
  Release({1.f, 0});
  Frames(90);
  EXPECT_EQ(view->GetScrollIndex(), 0);
  EXPECT_NEAR(RootX(), 0.f, 1e-4f);
}

TEST_F(ScrollViewTest, AFreshTouchMustPassTheMarginThenDragsFreely) {
  Build(3);
  view->margin = 0.5f;
  Drag({0, 0}, {-0.45f, 0});
  EXPECT_FLOAT_EQ(RootX(), 0.f) << "within the margin";
  EXPECT_EQ(listener->heard, std::vector<std::string>{"begin"});
  rt::Input::InjectMouseMove(Pixel({-0.7f, 0}));
  Frame();
  // Once the margin is passed the content takes the whole 0.7, not just the 0.2 beyond the margin.
  EXPECT_NEAR(RootX(), -0.7f, 1e-4f);
  rt::Input::InjectMouseMove(Pixel({-0.3f, 0}));
  Frame();
  // 0.3 is less than the margin of 0.5, but the margin applies only once per touch.
  EXPECT_NEAR(RootX(), -0.3f, 1e-4f) << "once passed, short drags move";
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"begin", "scroll"})) << "the scroll event once";
}

TEST_F(ScrollViewTest, DraggingPastAWholeItemStepsAtOnce) {
  Build(3, 2.f);
  // With a spacing of 2, a drag of 2.5 passes item 1. The content lands exactly on that item at
  // -2, and the extra 0.5 is dropped.
  Drag({0, 0}, {-2.5f, 0});
  EXPECT_EQ(view->GetScrollIndex(), 1);
  EXPECT_EQ(ends, 1) << "the step settles at once";
  // The second "scroll" and the "end" come from the step, while the button is still held.
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"begin", "scroll", "scroll", "end"}));
  EXPECT_NEAR(RootX(), -2.f, 1e-4f);
  rt::Input::InjectMouseMove(Pixel({-3.5f, 0}));
  Frame();
  EXPECT_EQ(view->targetIndex, 2) << "from the middle, a drag towards the first item heads for the third";
  // The pointer moved on by 1, from -2.5 to -3.5, and that is added to the -2 of the new item.
  EXPECT_NEAR(RootX(), -3.f, 1e-4f) << "the drag goes on from the new item";
}

TEST_F(ScrollViewTest, AViewWithoutItemsIgnoresTouchesAndSetsMinusOne) {
  Build(0);
  EXPECT_EQ(view->GetScrollIndex(), -1);
  EXPECT_EQ(view->targetIndex, -1);
  Drag({0, 0}, {-2.f, 0});
  Release({-2.f, 0});
  EXPECT_FLOAT_EQ(RootX(), 0.f);
  // With items present the index would be clamped into their range; with none it stays at -1.
  view->SetScrollIndex(5, 0);
  EXPECT_EQ(view->GetScrollIndex(), -1);
}

TEST_F(ScrollViewTest, SetScrollIndexClampsAndMisplacedContainersWarn) {
  Build(3);
  view->SetScrollIndex(9, 0);
  // Index 9 is clamped to the last of the three items, which lies at 2 * 4 = 8 units. No frame
  // runs before the check, so a time of 0 moves the content within the call.
  EXPECT_EQ(view->GetScrollIndex(), 2);
  EXPECT_NEAR(RootX(), -8.f, 1e-4f);

  // Captured from here on, so only the loose view below adds to the counts.
  rt::LogCapture log;
  rt::BuildThenWake([] {
    auto* go = rt::GameObject::Create("Loose");
    auto* sv = go->AddComponent<ScrollView>();
    auto* root = rt::GameObject::Create("Root");  // not under the view
    // The third cause for a warning, beside the root outside the view and the item outside the
    // root.
    root->transform()->SetLocalScale({2, 2, 2});
    sv->itemRoot = root;
    sv->items.emplace_back(rt::GameObject::Create("Stray"));
  });
  EXPECT_TRUE(log.Contains("Item Root's Parent must be ScrollView!!!"));
  EXPECT_EQ(log.Count("Scroll Items Root's Parent must be ItemRoot!!!"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Warning), 3) << "the scale warning as well";
}

class PackagePageTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The template adds nothing to its object; only the number of objects and their places matter
    // here.
    rt::Prefabs::Register("Tests.Level", [](rt::GameObject&) {});
  }
  void TearDown() override {
    // The registration is made by name outside the fixture, so it is taken back before the next
    // test.
    rt::Prefabs::Unregister("Tests.Level");
    WidgetTest::TearDown();
  }
};

// Stands for the paged scroll area: the page reads its grid settings by name.
struct FakeScrollArea {
  // The struct has no base class: Reset takes it because the member names match.
  int packageWidth = 3, packageHeight = 2;
  Vector2 packageMargin{10, 20}, levelSize{100, 120}, packageOffset{};
  std::string levelTemplate = "Tests.Level";
};

TEST_F(PackagePageTest, ResetLaysTheGridOutCentredRowZeroOnTop) {
  auto* page = rt::GameObject::CreateWith<PackagePage>("Page")->GetComponent<PackagePage>();
  page->Reset(FakeScrollArea{});
  ASSERT_EQ(page->levels.size(), 6u);
  // One cell is size plus margin: 100 + 10 = 110 wide and 120 + 20 = 140 high. Three columns stand
  // at -110, 0 and 110, two rows at 70 and -70. Index 5 is the last column of the lower row.
  EXPECT_EQ((*page)[0]->transform()->localPosition(), Vector3(-110, 70, -1));
  EXPECT_EQ((*page)[5]->transform()->localPosition(), Vector3(110, -70, -1));
  EXPECT_EQ((*page)[0]->transform()->parent(), page->transform());
  // An index past the end gives null, so callers can probe without knowing the count.
  EXPECT_EQ((*page)[6], nullptr);

  FakeScrollArea smaller;
  smaller.packageWidth = 2;
  smaller.packageHeight = 1;
  smaller.packageOffset = {5, 5};
  page->Reset(smaller);
  EXPECT_EQ(page->levels.size(), 6u) << "surplus objects stay";
  // Two columns centred on zero stand at -55 and 55. The offset of 5 moves the second to 60 and
  // the single row to y = 5.
  EXPECT_EQ((*page)[1]->transform()->localPosition(), Vector3(60, 5, -1));
}

TEST_F(PackagePageTest, BadGridsAreRefusedWithAnError) {
  auto* page = rt::GameObject::CreateWith<PackagePage>("Page")->GetComponent<PackagePage>();
  EXPECT_EQ((*page)[0], nullptr) << "an empty page";
  rt::LogCapture log;
  // The last pair is valid side by side, but the product, 2 to the power of 40, does not fit in a
  // 32-bit int.
  for (auto [w, h] : {std::pair{-3, 2}, std::pair{3, -2}, std::pair{1 << 20, 1 << 20}}) {
    FakeScrollArea bad;
    bad.packageWidth = w;
    bad.packageHeight = h;
    page->Reset(bad);
  }
  EXPECT_EQ(log.Count(rt::LogType::Error, "PackagePage.Reset"), 3);
  EXPECT_TRUE(page->levels.empty());
  FakeScrollArea missing;
  missing.levelTemplate = "Tests.NoSuchLevel";
  page->Reset(missing);
  EXPECT_TRUE(page->levels.empty()) << "no template, no objects";
}

}  // namespace
