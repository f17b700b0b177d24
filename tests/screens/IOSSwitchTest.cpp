/*
 * Checks a sliding on/off switch: where its knob goes, how taps and drags flip it, and how it
 * animates. The fixture builds the switch from a back plate, a front plate and a knob with its own
 * UI item; a tap reaches the switch as a message from that item, while a drag is followed by the
 * switch itself through a camera. Several tests call ButtonDown and ButtonUp directly in place of
 * the item's events. Time moves only with frames of 1/60 s, so slides, colours and widths are
 * checked after a counted number of them.
 */
#include <cmath>

#include "WidgetFixture.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/UIManager.h"
#include "runtime/tween/Tweens.h"
#include "screens/widgets/IOSSwitch.h"
#include "screens/scene/Scene.h"

namespace {

using rt::Vector2;
using rt::Vector3;

// A 2-unit plate and a 1-unit knob at the centre of a 1000 x 1000 screen of 100 pixels per unit.
class IOSSwitchTest : public WidgetTest {
 protected:
  // A camera size of 5 shows 10 units over 1000 pixels, which gives the 100 pixels per unit that
  // Pixel relies on.
  void SetUp() override {
    WidgetTest::SetUp();
    SetScreen(1000, 1000);
    MainCamera(5.f);
  }
  template <class Setup>
  IOSSwitch* Build(Setup setup, rt::Transform* parent = nullptr) {
    rt::BuildThenWake([&] {
      auto* go = rt::GameObject::Create("Switch", parent);
      auto* back = rt::GameObject::Create("Back", go->transform())->AddComponent<rt::tk::Sprite>();
      back->SetSprite(Boxes(), 0);
      back->SetScale({2, 1, 1});
      auto* front = rt::GameObject::Create("Front", go->transform())->AddComponent<rt::tk::Sprite>();
      front->SetSprite(Boxes(), 0);
      auto* knobObject = rt::GameObject::Create("Knob", go->transform());
      // The plate reaches from -1 to 1. The knob is anchored at its left edge, so at -0.9 it
      // covers -0.9 to 0.1 and leaves a gap of 0.1.
      knobObject->transform()->SetLocalPosition({-0.9f, 0, -0.1f});
      auto* knob = knobObject->AddComponent<rt::tk::SlicedSprite>();
      knob->SetSprite(Boxes(), 0);
      knob->SetDimensions({100, 100});
      knob->SetAnchor(rt::tk::Anchor::MiddleLeft);
      knobObject->AddComponent<rt::BoxCollider>()->size = {1, 1, 0.2f};
      auto* item = knobObject->AddComponent<rt::tk::UIItem>();
      // A click on the knob calls Switch on the parent object. The drag test below watches this
      // target being cleared and put back.
      item->sendMessageTarget = go;
      item->SendMessageOnClickMethodName = "Switch";
      sw = go->AddComponent<IOSSwitch>();
      sw->bgBack = back;
      sw->bgFront = front;
      sw->handler = knob;
      sw->uiItem = item;
      setup(*sw);
    });
    Frame();
    return sw;
  }
  IOSSwitch* Build() {
    return Build([](IOSSwitch&) {});
  }
  // Holds only for the main camera of SetUp at the origin: world x 0.3 is pixel 530.
  static Vector2 Pixel(float worldX) { return {500.f + worldX * 100.f, 500.f}; }
  rt::tk::SlicedSprite* Knob() const { return sw->handler.get(); }
  IOSSwitch* sw = nullptr;
};

TEST_F(IOSSwitchTest, KnobPlacesFollowThePlateAndKnobWidths) {
  Build();
  // The plate's width less the knob's and less the gap is 0.9, the mirror image of the start at
  // -0.9. The wide place comes to -0.2, and the wide knob is a fifth wider at the same height.
  EXPECT_NEAR(sw->handlerSmallPosX, 2.f - 1.f - 0.1f, 1e-5f);
  EXPECT_NEAR(sw->handlerWidePosX, 2.f - 2.f - 0.2f, 1e-5f);
  EXPECT_EQ(sw->handlerSmallSize, Vector2(100, 100));
  EXPECT_EQ(sw->handlerWideSize, Vector2(120, 100));
  EXPECT_FALSE(sw->IsOn());
}

TEST_F(IOSSwitchTest, ADragFlipsOnlyPastThreeTenths) {
  Build();
  // The mouse is already down for a frame when the press is reported, so the drag begins at world
  // x 0.
  rt::Input::InjectMouseButton(0, true, Pixel(0));
  Frame();
  sw->ButtonDown();  // as the knob's item reports the press
  // The limit itself does not count: 30 pixels are 0.30 units and leave the switch off, while one
  // pixel more flips it.
  rt::Input::InjectMouseMove(Pixel(0.30f));
  Frames(2);
  EXPECT_FALSE(sw->IsOn()) << "0.30 is not more than 0.3";
  rt::Input::InjectMouseMove(Pixel(0.31f));
  Frame();
  EXPECT_TRUE(sw->IsOn());
  EXPECT_EQ(sw->handler->GetComponent<rt::tk::UIItem>()->sendMessageTarget, nullptr)
      << "the release after a drag is no tap";
  // The message target is back after the release, or later taps on the knob would no longer reach
  // the switch.
  sw->ButtonUp();
  EXPECT_EQ(sw->handler->GetComponent<rt::tk::UIItem>()->sendMessageTarget, sw->gameObject());
}

TEST_F(IOSSwitchTest, SettingIsOnDuringASlideOrToItsValueChangesNothingButSwitchDoes) {
  Build();
  sw->SetIsOn(false);
  EXPECT_EQ(rt::tw::ActiveCount(), 0);
  // One frame starts the slide, and the assertion makes sure that it is running. Without it the
  // next call would not test the lock.
  sw->SetIsOn(true);
  Frame();
  ASSERT_TRUE(sw->tweener && sw->tweener->IsPlaying());
  sw->SetIsOn(false);
  EXPECT_TRUE(sw->IsOn()) << "ignored while the knob slides";
  sw->Switch();
  EXPECT_FALSE(sw->IsOn()) << "a tap flips even during a slide";
  // The slide back needs time to end. The knob must then be anchored at its left edge again, where
  // it began.
  Frames(30);
  EXPECT_EQ(Knob()->anchor(), rt::tk::Anchor::MiddleLeft);
  EXPECT_NEAR(Knob()->transform()->localPosition().x, -0.9f, 1e-5f);
}

TEST_F(IOSSwitchTest, InitWithOnStateShowsTheKnobAtTheEndAtOnce) {
  Build();
  sw->InitWithOnState(true);
  EXPECT_TRUE(sw->IsOn());
  // At the on end the knob hangs on its right edge, so 0.9 is the mirror of -0.9 and a widening
  // knob grows inwards.
  EXPECT_EQ(Knob()->anchor(), rt::tk::Anchor::MiddleRight);
  EXPECT_NEAR(Knob()->transform()->localPosition().x, 0.9f, 1e-5f);
  auto* back = sw->bgBack.get();
  Frames(3);
  EXPECT_NE(back->color(), sw->bgBackOnColor) << "the back plate is still turning green";
  Frames(9);  // 0.2 s
  EXPECT_EQ(back->color(), sw->bgBackOnColor);
  EXPECT_NEAR(sw->bgFront->transform()->localScale().x, 0.f, 0.2f) << "the front plate shrinks away";
}

TEST_F(IOSSwitchTest, PressWidensTheKnobAndReleaseNarrowsItEightTimesSlower) {
  Build();
  sw->ButtonDown();
  Frames(4);  // 0.05 s of UI time
  EXPECT_EQ(Knob()->dimensions(), Vector2(120, 100));
  sw->ButtonUp();
  // Narrowing from 120 to 100 takes 0.4 s against 0.05 s for widening. Half of that time gives
  // 110, and the 14 further frames bring the total to 0.43 s, just past the end.
  Frames(12);  // 0.2 s: half way through the 0.4 s narrowing
  EXPECT_NEAR(Knob()->dimensions().x, 110.f, 2.f);
  Frames(14);
  EXPECT_EQ(Knob()->dimensions(), Vector2(100, 100));
}

TEST_F(IOSSwitchTest, NotHeldDownWidensAndNarrowsOnEveryPress) {
  Build([](IOSSwitch& s) { s.canButtonBeHeldDown = false; });
  sw->ButtonDown();
  Frames(4);
  EXPECT_GT(Knob()->dimensions().x, 100.f);
  // Ten frames in all are 0.17 s, so in this mode widening and narrowing together take less time
  // than the 0.4 s narrowing after a held press.
  Frames(6);
  EXPECT_EQ(Knob()->dimensions(), Vector2(100, 100)) << "narrowed without waiting for a release";
  EXPECT_FALSE(sw->internalTweenInProgress);
  sw->gameObject()->SetActive(false);
  sw->gameObject()->SetActive(true);
  Knob()->GetComponent<rt::tk::UIItem>()->Press({0, 0});
  Knob()->GetComponent<rt::tk::UIItem>()->Release();
  EXPECT_TRUE(sw->isPressed()) << "no up subscription: the release is not taken";
}

TEST_F(IOSSwitchTest, ATapOnTheKnobFlipsThroughItsItem) {
  Build([](IOSSwitch& s) { s.showOffScaleTween = false; });
  EXPECT_FALSE(sw->bgFront->gameObject()->activeSelf()) << "no front plate at all";
  rt::tk::UIManager::Instance();
  // World x -0.4 is the middle of the knob while off and 0.4 its middle while on. The 30 frames in
  // between let the knob arrive, so that the second tap hits it.
  rt::Input::InjectTap(Pixel(-0.4f));
  Frames(3);
  EXPECT_TRUE(sw->IsOn());
  EXPECT_FALSE(sw->isPressed());
  Frames(30);
  rt::Input::InjectTap(Pixel(0.4f));
  Frames(3);
  EXPECT_FALSE(sw->IsOn());
}

TEST_F(IOSSwitchTest, OnAScreenTheDragIsSeenThroughTheScreensCamera) {
  SceneMember::Layout layout;
  layout.position = {50, 0, 0};  // far from the main camera
  WidgetTestScreenHandler* screen = EnterScreen(layout);
  Build([](IOSSwitch&) {}, screen->transform());
  rt::Camera* screenCam = Scene::SceneCamera();
  ASSERT_NE(screenCam, nullptr);
  EXPECT_EQ(sw->cam.get(), screenCam);
  // Pixel does not fit here, because the screen's camera has its own size. The drag of 0.4 units
  // is converted with that camera instead and lies above the 0.3 limit.
  const float pixelsPerUnit = 1000.f / (2.f * screenCam->orthographicSize);
  rt::Input::InjectMouseButton(0, true, {500, 500});
  Frame();
  sw->ButtonDown();
  rt::Input::InjectMouseMove({500.f + 0.4f * pixelsPerUnit, 500});
  Frame();
  EXPECT_TRUE(sw->IsOn());
}

TEST_F(IOSSwitchTest, WithoutTheOverlayCameraItAssertsAndIgnoresDrags) {
  rt::LogCapture log;
  Build([](IOSSwitch& s) { s.useOnOverlay = true; });
  EXPECT_TRUE(log.Contains("You_don't_have_Overlay_Camera.")) << "the assertion, blanks as underscores";
  EXPECT_EQ(sw->cam.get(), nullptr);
  rt::Input::InjectMouseButton(0, true, Pixel(0));
  Frame();
  sw->ButtonDown();
  // Half a unit would be enough to flip the switch if it had a camera to measure the drag with.
  rt::Input::InjectMouseMove(Pixel(0.5f));
  Frames(2);
  EXPECT_FALSE(sw->IsOn());
  sw->Switch();
  EXPECT_TRUE(sw->IsOn()) << "taps still work";
}

}  // namespace
