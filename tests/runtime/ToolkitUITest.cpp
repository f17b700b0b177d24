/*
 * Drives the toolkit's UI with injected mouse input and compares the events it raises, in order,
 * with an expected list. Every button made by the fixture writes to one global log, which SetUp
 * empties and tests clear again between steps. Injected input takes effect only when frames are
 * run, so each step is an injection followed by Frame or Frames. A derived fixture adds a
 * scrollable list with a button on it, to test how the two share a press.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/UIManager.h"

namespace {

using rt::Input;
using rt::Vector2;
using rt::Vector3;
using namespace rt::tk;

// Shared by the listeners, the message handler and the tests. It outlives each test, so SetUp has
// to clear it.
std::vector<std::string> g_events;

// A screen handler that receives the item's messages by name.
class ButtonHandler : public rt::Behaviour {
  RT_COMPONENT(ButtonHandler, rt::Behaviour, "Tests.ButtonHandler")
 public:
  void OnClickPlay(UIItem* item) { g_events.push_back("message click " + item->gameObject()->name()); }
};
// Ties the text "OnClickPlay" to the method, since an item names its message by string. The string
// here must equal the one a test puts in SendMessageOnClickMethodName.
RT_MESSAGES(ButtonHandler, {"OnClickPlay", &ButtonHandler::OnClickPlay});

class ToolkitUITest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Screen::SetSize(640, 960);
    rt::Screen::SetDpi(160);
    g_events.clear();
    auto* go = rt::GameObject::Create("cam");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 0, -10});
    cam = go->AddComponent<rt::Camera>();
    cam->orthographicSize = 5;
  }
  // The position is in world space even when a parent is given. The item's own listeners are
  // attached here, so listeners a test adds later come after them.
  UIItem* Button(const char* name, Vector3 pos, Vector3 size = {1, 1, 0.2f}, rt::Transform* parent = nullptr) {
    auto* go = rt::GameObject::Create(name, parent);
    go->transform()->SetPosition(pos);
    go->AddComponent<rt::BoxCollider>()->size = size;
    auto* item = go->AddComponent<UIItem>();
    Record(item);
    return item;
  }
  static void Record(UIItem* item) {
    // The name is copied into each listener, because the listeners live on after this call
    // returns.
    std::string n = item->gameObject()->name();
    item->OnDown.Add([n](UIItem*) { g_events.push_back(n + " down"); });
    item->OnUp.Add([n](UIItem*) { g_events.push_back(n + " up"); });
    item->OnClick.Add([n](UIItem*) { g_events.push_back(n + " click"); });
    item->OnRelease.Add([n](UIItem*) { g_events.push_back(n + " release"); });
  }
  Vector2 At(float x, float y) const { return cam->WorldToScreenPoint({x, y, 0}); }
  rt::Camera* cam = nullptr;
};

TEST_F(ToolkitUITest, ACurtainInFrontSwallowsTheTouchAndWithoutItTheItemGetsDownUpClick) {
  auto* play = Button("play", {0, 0, 0});
  auto* handler = rt::GameObject::Create("screen")->AddComponent<ButtonHandler>();
  play->sendMessageTarget = handler->gameObject();
  play->SendMessageOnClickMethodName = "OnClickPlay";
  auto* curtain = rt::GameObject::Create("curtain");
  // The camera looks along +z from -10. The curtain's front face is at -1 - 0.5 = -1.5, ahead of
  // the button's at -0.1.
  curtain->transform()->SetPosition({0, 0, -1});
  curtain->AddComponent<rt::BoxCollider>()->size = {20, 20, 1};

  // The nearest collider decides, even when it has no UIItem: the curtain stops the ray and the
  // result is null, not the button behind it.
  EXPECT_EQ(UIManager::Instance()->RaycastForUIItem(At(0, 0)), nullptr);
  Input::InjectTap(At(0, 0));
  Frames(3);
  EXPECT_TRUE(g_events.empty());

  curtain->SetActive(false);
  Input::InjectTap(At(0, 0));
  Frames(3);
  // The message goes out after the click listeners and before the release.
  EXPECT_EQ(g_events, (std::vector<std::string>{"play down", "play up", "play click", "message click play", "play release"}));

  // A simulated click runs the same events without a pointer.
  g_events.clear();
  play->SimulateClick();
  EXPECT_EQ(g_events, (std::vector<std::string>{"play down", "play up", "play click", "message click play", "play release"}));

  // A cleared message target sends nothing; setting it again restores the messages.
  g_events.clear();
  play->sendMessageTarget = nullptr;
  Input::InjectTap(At(0, 0));
  Frames(2);
  // Down, up, click and release remain; only the message is gone.
  EXPECT_EQ(g_events.size(), 4u);
  play->sendMessageTarget = handler->gameObject();
  g_events.clear();
  Input::InjectTap(At(0, 0));
  Frames(2);
  EXPECT_EQ(g_events.size(), 5u);
}

TEST_F(ToolkitUITest, TheFrontCameraThatHitsAnythingDecides) {
  // A screen camera and a popup camera in front of it (higher depth) that sees only layer 5.
  cam->gameObject()->AddComponent<UICamera>();
  auto* popGo = rt::GameObject::Create("popupCam");
  popGo->transform()->SetPosition({0, 0, -10});
  auto* pop = popGo->AddComponent<rt::Camera>();
  pop->orthographicSize = 5;
  // The higher depth puts this camera first in line for the ray, and the mask below limits what it
  // can hit to layer 5.
  pop->depth = 1;
  pop->cullingMask = 1 << 5;
  popGo->AddComponent<UICamera>();
  auto* screenButton = Button("screen", {0, 0, 0});
  auto* popupButton = Button("popup", {0, 0, 5});  // farther away, but in the front camera
  popupButton->gameObject()->layer = 5;
  rt::Camera* decided = nullptr;
  // The main camera would meet the screen button first, at z = 0 against z = 5. Getting the popup
  // shows that camera order comes before distance.
  EXPECT_EQ(UIManager::Instance()->RaycastForUIItem(At(0, 0), &decided), popupButton);
  EXPECT_EQ(decided, pop);
  popupButton->gameObject()->SetActive(false);
  // With the popup inactive the front camera hits nothing, as its mask leaves out the screen
  // button, so the ray passes on to the next camera.
  EXPECT_EQ(UIManager::Instance()->RaycastForUIItem(At(0, 0), &decided), screenButton);
  EXPECT_EQ(decided, cam);
}

TEST_F(ToolkitUITest, DraggingOffAnItemLetsItGoWithoutAClick) {
  Button("a", {0, 0, 0});
  Button("b", {2, 0, 0});
  Input::InjectMouseButton(0, true, At(0, 0));
  Frame();
  Input::InjectMouseMove(At(2, 0));
  // The pointer is now over "b", which stays silent: a press belongs to the item it began on.
  Frame();
  Input::InjectMouseMove(At(0, 0));  // coming back does not press it again
  Frame();
  Input::InjectMouseButton(0, false, At(0, 0));
  Frame();
  // "a" gets its up and release but no click, and returning to it adds no second down.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a down", "a up", "a release"}));
}

TEST_F(ToolkitUITest, TolerancesComeFromMillimetresThroughTheMainCamera) {
  auto* m = UIManager::Instance();
  // 10 world units over 960 pixels at 160 dpi.
  float perMm = 10.f / 960.f * 160.f / 25.4f;
  // One millimetre is about 0.0656 units, so the 9 mm expansion is about 0.59 units and the scroll
  // tolerance is one ninth of that.
  EXPECT_NEAR(m->buttonExpandThreshold(), 9 * perMm, 1e-5f);
  EXPECT_NEAR(m->scrollBeginThreshold(), perMm, 1e-6f);
  EXPECT_NEAR(m->millimetersPerPixel(), 25.4f / 160.f, 1e-6f);

  rt::LogCapture log;
  // Without a usable main camera there is no scale from pixels to units. Both tolerances then fall
  // to 0 instead of keeping their old values, and each message is logged once.
  cam->SetEnabled(false);
  m->RecalculateTolerances();
  EXPECT_EQ(m->buttonExpandThreshold(), 0.f);
  EXPECT_EQ(m->scrollBeginThreshold(), 0.f);
  EXPECT_EQ(log.Count(rt::LogType::Error, "buttonExpandThreshold is 0"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Error, "make sure your mainCamera is properly set"), 1);
}

TEST_F(ToolkitUITest, AHoverItemGrowsItsColliderWhileHeldSoAFingerMayDrift) {
  auto* item = Button("hover", {0, 0, 0});
  item->isHoverEnabled = true;
  auto* box = item->GetComponent<rt::BoxCollider>();
  float grow = UIManager::Instance()->buttonExpandThreshold();
  Input::InjectMouseButton(0, true, At(0, 0));
  Frame();
  // The box grows by the threshold on both sides: 1 + 2 * 0.59, about 2.18. Its depth stays as it
  // was.
  EXPECT_NEAR(box->size.x, 1 + 2 * grow, 1e-5f);
  EXPECT_EQ(box->size.z, 0.2f);
  // About 0.97 from the centre: past the item's own edge at 0.5, but short of the grown edge at
  // 1.09.
  Input::InjectMouseMove(At(0.5f + grow * 0.8f, 0));  // off the item itself, inside the grown box
  Frame();
  Input::InjectMouseButton(0, false, At(0.5f + grow * 0.8f, 0));
  Frame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"hover down", "hover up", "hover click", "hover release"}));
  // Letting go puts the original size back, so repeated presses don't add up.
  EXPECT_EQ(box->size, Vector3(1, 1, 0.2f));
}

TEST_F(ToolkitUITest, FirstTouchAndFirstItemPressAreReportedOncePerRun) {
  std::vector<std::string> reported;
  UIManager::trackerEvent = [&](const std::string& e, float) { reported.push_back(e); };
  Button("a", {0, 0, 0});
  UIManager::Instance()->OnInputUpdate.Add([] { g_events.push_back("input"); });
  Input::InjectTap(At(3, 3));  // nothing there
  Frames(2);
  // A touch that hits nothing counts as the first touch, but not as the first press of an item.
  EXPECT_EQ(reported, std::vector<std::string>{"firstTouchTime"});
  Input::InjectTap(At(0, 0));
  Input::InjectTap(At(0, 0));
  Frames(4);
  EXPECT_EQ(reported, (std::vector<std::string>{"firstTouchTime", "firstPressingUIItemTime"}));
  // The input event fires once a frame, with or without touches: 2 + 4 frames make 6.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "input"), 6);
  // The callback is static and holds a reference to the local vector, so it is removed before that
  // vector is destroyed.
  UIManager::trackerEvent = nullptr;
}

// A vertical list 10 long in a 5 long window: the area's own object is its background item, behind a
// button on the content.
class ScrollTest : public ToolkitUITest {
 protected:
  void SetUp() override {
    ToolkitUITest::SetUp();
    background = Button("bg", {0, 0, 1}, {6, 10, 0.2f});
    // Works together with isChildOfAnotherUIItem on the button: with both set, a press on the
    // button also reaches the background, which is what lets a drag begun on the button scroll the
    // list.
    background->registerPressFromChildren = true;
    auto* root = background->gameObject();
    auto* content = rt::GameObject::Create("content", root->transform());
    // The background stands at z = 1, so a local z of -1 brings the content to world z = 0, in
    // front of it.
    content->transform()->SetLocalPosition({0, 0, -1});
    level = Button("level", {0, 0, 0}, {1, 1, 0.2f}, content->transform());
    level->isChildOfAnotherUIItem = true;
    area = root->AddComponent<ScrollableArea>();
    area->contentContainer = content->transform();
    area->SetBackgroundUIItem(background);
    area->SetContentLength(10);
    area->SetVisibleAreaLength(5);
    area->OnSwipeScrollingStart.Add([](ScrollableArea*) { g_events.push_back("swipe start"); });
    area->OnSwipeScrollingEnd.Add([](ScrollableArea*) { g_events.push_back("swipe end"); });
    Frame();
    // Drops whatever the first frame logged, so tests start from an empty log with the list's
    // components running.
    g_events.clear();
    threshold = UIManager::Instance()->scrollBeginThreshold();
  }
  // Press, move and release each get their own frame; merged into one, the drag would not be seen
  // as separate steps.
  void Drag(float dy) {
    Input::InjectMouseButton(0, true, At(0, 0));
    Frame();
    Input::InjectMouseMove(At(0, dy));
    Frame();
    Input::InjectMouseButton(0, false, At(0, dy));
    Frame();
  }
  UIItem* background = nullptr;
  UIItem* level = nullptr;
  ScrollableArea* area = nullptr;
  float threshold = 0;
};

TEST_F(ScrollTest, ADragShorterThanTheScrollBeginToleranceDoesNotScroll) {
  ASSERT_GT(threshold, 0.f);
  Drag(threshold * 0.8f);
  EXPECT_EQ(area->Value(), 0.f);
  EXPECT_FALSE(area->isSwipeScrollingInProgress());
  // The button goes first, then the background. On release the button finishes its whole up, click
  // and release before the background begins.
  EXPECT_EQ(g_events, (std::vector<std::string>{"level down", "bg down", "level up", "level click", "level release",
                                                "bg up", "bg click", "bg release"}))
      << "the button under the finger still clicks";
}

TEST_F(ScrollTest, ALongerDragScrollsAndLetsGoOfTheButtonUnderTheFinger) {
  // Drag the content up by 1 unit: a fifth of the scroll range of 5.
  Input::InjectMouseButton(0, true, At(0, 0));
  Frame();
  Input::InjectMouseMove(At(0, 1));
  Frame();
  EXPECT_TRUE(area->isSwipeScrollingInProgress());
  // One unit of drag over a range of 10 - 5 = 5 is 0.2, and the content moves with the finger one
  // to one.
  EXPECT_NEAR(area->Value(), 0.2f, 1e-3f);
  EXPECT_NEAR(area->contentContainer->localPosition().y, 1.f, 1e-3f);
  Input::InjectMouseButton(0, false, At(0, 1));
  // Long enough for the glide to end, which is when "swipe end" is logged.
  Frames(120);
  EXPECT_FALSE(area->isSwipeScrollingInProgress());
  EXPECT_GE(area->Value(), 0.2f) << "it glides on in the drag's direction";
  // The button gets its up as the swipe starts and its release just after, both while the finger
  // is still down. The background keeps the press to the end and so still gets a click.
  std::vector<std::string> expected{"level down", "bg down",    "level up",   "swipe start", "level release",
                                    "bg up",      "bg click",   "bg release", "swipe end"};
  EXPECT_EQ(g_events, expected) << "the button lets go as the list starts to scroll: no click";
}

TEST_F(ScrollTest, AButtonReturnedToItsPoolMidDragHandsThePressToTheList) {
  Input::InjectMouseButton(0, true, At(0, 0));
  Frame();
  // The pressed item disappears while the finger is down, so it can no longer pass the press on
  // itself.
  level->gameObject()->SetActive(false);
  Input::InjectMouseMove(At(0, 1));
  Frame();
  EXPECT_NEAR(area->Value(), 0.2f, 1e-3f) << "the list still follows the finger";
  Input::InjectMouseButton(0, false, At(0, 1));
  Frame();
  // A press left behind on the background would block the next one, which the tap below then tries
  // out.
  EXPECT_FALSE(background->IsPressed());
  // The next press on the list works.
  g_events.clear();
  // x = 2 lies beside the button, which reaches only to 0.5, but on the background, which reaches
  // to 3.
  Input::InjectTap(At(2, 0));
  Frames(2);
  EXPECT_EQ(g_events, (std::vector<std::string>{"bg down", "bg up", "bg click", "bg release"}));
}

TEST_F(ScrollTest, ContentPulledPastAnEndSpringsBackAndTheBarSeesTheRawValue) {
  auto* barGo = rt::GameObject::Create("bar");
  auto* thumb = rt::GameObject::Create("thumb", barGo->transform());
  auto* bar = barGo->AddComponent<Scrollbar>();
  bar->thumb = thumb->transform();
  bar->scrollBarLength = 4;
  area->scrollBar = bar;
  area->SetContentLength(10);
  // The thumb takes the visible share of the bar: 4 * 5 / 10 = 2.
  EXPECT_NEAR(bar->thumbLength, 2.f, 1e-5f);
  Input::InjectMouseButton(0, true, At(0, 0));
  Frame();
  Input::InjectMouseMove(At(0, -1));  // pulling down at the top
  Frame();
  // The raw value follows the finger below the range, -1 / 5 = -0.2, while Value is held to 0..1.
  // The bar is given the raw one.
  EXPECT_NEAR(area->rawValue(), -0.2f, 1e-3f);
  EXPECT_EQ(area->Value(), 0.f);
  EXPECT_NEAR(bar->rawPercent(), -0.2f, 1e-3f);
  Input::InjectMouseButton(0, false, At(0, -1));
  Frames(60);
  // The spring ends exactly on 0, not merely near it.
  EXPECT_EQ(area->rawValue(), 0.f);
  area->SetValue(0.5f);
  // The thumb can travel 4 - 2 = 2 units downwards, so half way is -1.
  EXPECT_NEAR(thumb->transform()->localPosition().y, -1.f, 1e-5f);
  area->SetValue(7.f);
  // Values set from outside are clamped too: 7 becomes 1.
  EXPECT_EQ(area->Value(), 1.f);
}

}  // namespace
