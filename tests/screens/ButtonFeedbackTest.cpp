/*
 * Checks the visual feedback of buttons and small looping animations by sending presses and
 * pointer events and then reading scale, colour, position or rotation. The button tests go through
 * a UI item whose events the component subscribes to while enabled; the pointer test calls the
 * handlers directly. Animations are advanced by hand with frames of 1/60 s, so 18 frames are 0.3
 * s. What is read without a frame in between must have happened inside the call itself.
 */
#include <cmath>

#include "WidgetFixture.h"
#include "runtime/Prefab.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Tweens.h"
#include "runtime/ui/EventData.h"
#include "screens/widgets/AnimateFadeScale.h"
#include "screens/widgets/ButtonTween.h"
#include "screens/widgets/HandIndicator.h"
#include "screens/widgets/JellyButtonTween.h"
#include "screens/widgets/TweenAnim.h"
#include "screens/widgets/UButton.h"

namespace {

using rt::Vector3;

class ButtonFeedbackTest : public WidgetTest {
 protected:
  // A button object with a UI item and the feedback component watching it, enabled after set-up.
  template <class Feedback, class Setup>
  Feedback* Button(const char* name, Setup setup) {
    Feedback* fb = nullptr;
    rt::BuildThenWake([&] {
      auto* go = rt::GameObject::Create(name);
      item = go->AddComponent<rt::tk::UIItem>();
      fb = go->AddComponent<Feedback>();
      // The item must be known before the object wakes, since the feedback component subscribes to
      // it on being enabled.
      fb->uiItem = item;
      setup(*fb);
    });
    return fb;
  }
  void Down() { item->Press({0, 0}); }
  void Up() { item->Release(); }
  // Each call of Button replaces this item, so Down and Up drive the button built last.
  rt::tk::UIItem* item = nullptr;
};

TEST_F(ButtonFeedbackTest, ZeroDurationSnapsBetweenTheTwoScales) {
  // With no duration the scale is set within the press itself, so the test needs no frames.
  auto* plain = Button<ButtonTween>("Plain", [](ButtonTween& b) { b.tweenDuration = 0; });
  Down();
  EXPECT_EQ(plain->transform()->localScale(), Vector3(0.9f, 0.9f, 0.9f));
  Up();
  EXPECT_EQ(plain->transform()->localScale(), Vector3(1, 1, 1));

  // The target is a separate root object, not a child of the button. Its scale of 2 is set before
  // the button wakes, and the pressed scale is taken relative to it: 2 * 0.9 = 1.8.
  rt::GameObject* child = rt::GameObject::Create("Face");
  child->transform()->SetLocalScale({2, 2, 2});
  auto* jelly = Button<JellyButtonTween>("Jelly", [&](JellyButtonTween& b) {
    b.tweenDuration = 0;
    b.mode = JellyButtonTween::TWEEN_MODE::CHILD;
    b.target = child->transform();
  });
  Down();
  EXPECT_EQ(child->transform()->localScale(), Vector3(1.8f, 1.8f, 1.8f)) << "the released scale times 0.9";
  Up();
  EXPECT_EQ(child->transform()->localScale(), Vector3(2, 2, 2));
  // A zero duration must not leave a tween behind, not even a finished one.
  EXPECT_EQ(rt::tw::ActiveCount(), 0);
  (void)jelly;
}

TEST_F(ButtonFeedbackTest, AQuickPressAndReleaseReachesThePressedScaleFirst) {
  auto* b = Button<ButtonTween>("Play", [](ButtonTween&) {});
  Down();
  Frame();
  float mid = b->transform()->localScale().x;
  EXPECT_GT(mid, 0.9f) << "the press tween is on its way";
  Up();
  // No frame has passed since the release, so the jump from somewhere above 0.9 to exactly 0.9
  // comes from completing the press tween. The release then starts from the full pressed scale,
  // however short the press was.
  EXPECT_EQ(b->transform()->localScale(), Vector3(0.9f, 0.9f, 0.9f)) << "completed before the release tween";
  EXPECT_TRUE(rt::tw::IsTweening("Play")) << "the release tween runs";
  Frames(90);
  EXPECT_NEAR(b->transform()->localScale().x, 1.f, 1e-4f);
  EXPECT_FALSE(b->internalTweenInProgress);
}

TEST_F(ButtonFeedbackTest, JellySecondDownSnapsBackAndStartsNoTween) {
  auto* b = Button<JellyButtonTween>("Jelly", [](JellyButtonTween&) {});
  b->gameObject()->AddComponent<rt::tk::Sprite>();
  // The sprite was added after the button woke, so the button has to collect its data again to
  // find it.
  b->InitData();  // FENCY: the sprite's own scale
  ASSERT_NE(b->targetSprite, nullptr);
  Down();
  Frames(3);
  EXPECT_EQ(rt::tw::ActiveCount(), 1);
  EXPECT_LT(b->targetSprite->scale().x, 1.f);
  // This calls the handler directly, past the item, to get two downs in a row.
  b->ButtonDown();  // a second down without an up in between
  EXPECT_EQ(b->targetSprite->scale(), Vector3(1, 1, 1)) << "snapped back to the released scale";
  EXPECT_EQ(rt::tw::ActiveCount(), 1) << "no new tween";
  EXPECT_FALSE(b->isTweeningUp);
  Up();
  EXPECT_TRUE(b->isTweeningUp);
  // The tween's id is built from the object's name, so two buttons of the same name would share
  // it.
  EXPECT_TRUE(rt::tw::IsTweening("BUTTON_TWEEN_Jelly"));
}

TEST_F(ButtonFeedbackTest, ReleaseInsteadOfUpListensToTheRelease) {
  auto* b = Button<ButtonTween>("Held", [](ButtonTween& t) {
    t.tweenDuration = 0;
    // Chosen before the component is enabled, because that is when it picks the event to subscribe
    // to.
    t.InternalSetUseOnReleaseInsteadOfOnUp(true);
  });
  Down();
  item->Exit();  // dragged off: up, no release yet
  EXPECT_EQ(b->transform()->localScale(), Vector3(0.9f, 0.9f, 0.9f));
  Up();
  EXPECT_EQ(b->transform()->localScale(), Vector3(1, 1, 1));
  b->SetEnabled(false);
  Down();
  EXPECT_EQ(b->transform()->localScale(), Vector3(1, 1, 1)) << "no subscriptions while disabled";
}

TEST_F(ButtonFeedbackTest, PointerButtonGrowsWhilePressedAndOverIt) {
  UButtonScale* b = rt::GameObject::CreateWith<UButtonScale>("Pointer")->GetComponent<UButtonScale>();
  rt::ui::BaseEventData e;
  auto scale = [&] { return b->transform()->localScale().x; };
  // Growing takes both a press and the pointer over the button. The steps below go through the
  // combinations: over without press, both, outside while pressed, back over it, and released
  // outside.
  b->OnPointerEnter(e);
  EXPECT_FALSE(b->IsTweening()) << "hovering without a press shows nothing";
  b->OnPointerDown(e);
  Frames(10);
  EXPECT_NEAR(scale(), 1.1f, 1e-4f);
  b->OnPointerEnter(e);
  EXPECT_FALSE(b->IsTweening()) << "already at the hover scale";
  b->OnPointerExit(e);
  Frames(10);
  EXPECT_NEAR(scale(), 1.f, 1e-4f);
  b->OnPointerEnter(e);
  Frames(10);
  EXPECT_NEAR(scale(), 1.1f, 1e-4f) << "back over it while still pressed";
  b->OnPointerExit(e);
  Frames(10);
  b->OnPointerUp(e);
  EXPECT_FALSE(b->IsTweening()) << "released outside: nothing more";
  EXPECT_NEAR(scale(), 1.f, 1e-4f);
  // The handlers were called directly above, so this count is the only check on the registered
  // event triggers.
  EXPECT_EQ(b->et->triggers.size(), 4u);
}

TEST_F(ButtonFeedbackTest, FadeScaleRestartsFromTheCapturedScaleAndOpaqueWhite) {
  AnimateFadeScale* a = nullptr;
  rt::BuildThenWake([&] {
    auto* go = rt::GameObject::Create("Pulse");
    go->AddComponent<rt::tk::Sprite>();
    a = go->AddComponent<AnimateFadeScale>();
  });
  // 9 frames are 0.15 s of a 0.3 s pulse. The bounds are loose, as only a clear change of scale
  // and alpha matters here.
  Frames(9);  // half way
  auto* sprite = a->GetComponent<rt::tk::Sprite>();
  EXPECT_GT(a->transform()->localScale().x, 1.2f);
  EXPECT_LT(sprite->color().a, 0.9f);
  a->SetEnabled(false);
  // Enabling again resets scale and colour within the call. Otherwise the next pulse would start
  // from the half-grown, half-faded state.
  a->SetEnabled(true);
  EXPECT_EQ(a->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(sprite->color(), rt::Color::white());
  Frames(19);  // past one pulse: it starts again
  EXPECT_LT(a->transform()->localScale().x, 2.f);
}

TEST_F(ButtonFeedbackTest, TheHandBobsOneUnitAndStartsAgainFromItsPlace) {
  HandIndicator* hand = nullptr;
  rt::BuildThenWake([&] {
    auto* go = rt::GameObject::Create("Hand");
    go->transform()->SetLocalPosition({2, 3, 0});
    hand = go->AddComponent<HandIndicator>();
  });
  EXPECT_TRUE(hand->Showing());
  Frames(18);  // 0.3 s: at the bottom
  EXPECT_NEAR(hand->transform()->localPosition().y, 2.f, 1e-3f);
  // Nine frames into the way back up, so the hand is stopped between its two ends.
  Frames(9);
  float mid = hand->transform()->localPosition().y;
  hand->SetEnabled(false);
  EXPECT_FALSE(hand->Showing());
  Frames(5);
  EXPECT_FLOAT_EQ(hand->transform()->localPosition().y, mid) << "left where it was";
  // The start again is from the place first captured, not from where the hand stopped. Otherwise
  // each interruption would shift it.
  hand->SetEnabled(true);
  EXPECT_EQ(hand->transform()->localPosition(), Vector3(2, 3, 0));
}

TEST_F(ButtonFeedbackTest, TweenAnimTurnsBeyondOneTurnAfterItsDelay) {
  TweenAnim* spin = nullptr;
  rt::BuildThenWake([&] {
    spin = rt::GameObject::Create("Spin")->AddComponent<TweenAnim>();
    spin->tweenType = TweenAnim::TweenType::Rotation;
    // 450 degrees is a full turn and 90 more. A turn by the shortest way would go only to 90 and
    // would stand at 67.5 after three quarters of the time.
    spin->targetValue = {0, 0, 450};
    spin->duration = 1.f;
  });
  Frames(30);
  EXPECT_NEAR(spin->transform()->eulerAngles().z, 0.f, 1e-3f) << "still in its delay";
  // 75 frames are 1.25 s in all. Less the 0.5 s of delay that leaves 0.75 s, and 0.75 * 450 =
  // 337.5, so the turn is linear.
  Frames(45);  // 0.75 s into the turn: 337.5 degrees
  EXPECT_NEAR(spin->transform()->eulerAngles().z, 337.5f, 0.5f);
  Frames(30);
  EXPECT_NEAR(spin->transform()->eulerAngles().z, 90.f, 0.5f) << "a turn and a quarter";
}

}  // namespace
