/*
 * Runs the tween helpers for scene objects against a stepped clock and checks what they leave on
 * colours, scales, positions, rotations and active flags. A test starts a helper, looks at what it
 * sets at once, then steps frames of a hundredth of a second and looks again. Most runs last one
 * frame longer than the tween, so that the end values and the completion callback have certainly
 * arrived. A counter raised by the callbacks shows that each ran once. Tweens are found again by
 * an id, which may be the target, its name, a prefix with the instance id, or a text given by the
 * caller.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FrameworkFixture.h"
#include "framework/util/SceneObjectExt2.h"
#include "framework/util/SceneObjectTweenExt.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tween/Tweens.h"

using QVCommon::SceneObjectExt2;
using rt::Color;
using rt::GameObject;
using rt::Vector3;
namespace tw = rt::tw;

namespace {

// An empty component whose registered name, Tests.Widget, is what a temporary object made for it
// should be called.
class Widget : public rt::Behaviour {
  RT_COMPONENT(Widget, rt::Behaviour, "Tests.Widget")
};

class SceneObjectExt2Test : public FrameworkTest {
 protected:
  void TearDown() override {
    FrameworkTest::TearDown();
  }
  // A white toolkit sprite drawn by a renderer.
  static GameObject* SpriteObject(const char* name = "sprite", rt::Transform* parent = nullptr,
                                  Color color = Color(1, 1, 1, 1)) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<rt::MeshRenderer>();
    go->AddComponent<rt::tk::Sprite>()->SetColor(color);
    return go;
  }
  static rt::tk::Sprite* SpriteOf(GameObject* go) { return go->GetComponent<rt::tk::Sprite>(); }
  // Steps the frames of `seconds` in 1/100 s steps.
  static void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds * 100)), 0.01); }
};

TEST_F(SceneObjectExt2Test, FadeInShowsAtTheStartAndEndsAtItsAlpha) {
  GameObject* go = SpriteObject();
  auto* renderer = go->GetComponent<rt::Renderer>();
  renderer->SetEnabled(false);
  int done = 0;
  ASSERT_NE(SceneObjectExt2::FadeIn(go, 0.3f, 0.65f, [&] { ++done; }), nullptr);
  EXPECT_FLOAT_EQ(SpriteOf(go)->color().a, 0.f);  // transparent at once
  // Only the colour is prepared by the call itself. The renderer is switched on by the tween's
  // start, which needs a frame.
  EXPECT_FALSE(renderer->enabled());
  Run(0.01);
  EXPECT_TRUE(renderer->enabled());  // visible once the tween starts
  Run(0.3);
  EXPECT_FLOAT_EQ(SpriteOf(go)->color().a, 0.65f);
  // The fade changes alpha alone and leaves the other channels as they were.
  EXPECT_FLOAT_EQ(SpriteOf(go)->color().r, 1.f);
  EXPECT_EQ(done, 1);

  // Fading out with deActivate false disables the renderer and runs the callback once.
  SceneObjectExt2::FadeOut(go, 0.3f, false, [&] { ++done; });
  Run(0.31);
  EXPECT_FLOAT_EQ(SpriteOf(go)->color().a, 0.f);
  EXPECT_FALSE(renderer->enabled());
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(done, 2);
}

TEST_F(SceneObjectExt2Test, BlinkSwingsEndlesslyAndStopBlinkStopsIt) {
  GameObject* go = SpriteObject();
  // The rate is in blinks a second: 0.3 blinks take 1 s, so one rise or one fall takes 1 / (2 ×
  // 0.3) = 1.67 s. The two runs below end at the top and back at the bottom.
  tw::Tween* t = SceneObjectExt2::Blink(go, 0.3f);
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->Duration(), 1.f / 0.6f, 1e-4f);  // half a blink
  EXPECT_FLOAT_EQ(SpriteOf(go)->color().a, 0.f);
  Run(1.67);
  EXPECT_NEAR(SpriteOf(go)->color().a, 1.f, 0.01f);
  Run(1.66);
  EXPECT_NEAR(SpriteOf(go)->color().a, 0.f, 0.01f);
  Run(20);
  EXPECT_TRUE(tw::IsTweening(tw::TweenId(SpriteOf(go))));

  // By now 23.33 s have passed, seven full swings of 3.33 s, so the sprite is close to
  // transparent. Finding it opaque white afterwards shows that StopBlink also puts the colour
  // back, and the empty tween list shows that nothing keeps running.
  EXPECT_TRUE(SceneObjectExt2::StopBlink(go));
  Run(0.5);
  EXPECT_EQ(SpriteOf(go)->color(), Color(1, 1, 1, 1));  // stays white: the blink is gone
  EXPECT_EQ(tw::ActiveCount(), 0);

  // Blink2: count blinks, ending transparent.
  tw::Tween* b2 = SceneObjectExt2::Blink2(go, 2, 0.4f, 0.8f);
  EXPECT_FLOAT_EQ(b2->FullDuration(), 0.8f);
  Run(0.1);
  EXPECT_NEAR(SpriteOf(go)->color().a, 0.8f * (1 - (1 - 0.5f) * (1 - 0.5f)), 0.02f);  // out-quad half-way up
  Run(0.75);
  EXPECT_FLOAT_EQ(SpriteOf(go)->color().a, 0.f);
}

TEST_F(SceneObjectExt2Test, RoundTurnsAtConstantSpeedBeyond360) {
  GameObject* go = GameObject::Create("spinner");
  // 28 turns are 10080 degrees in 60 s, or 168 degrees a second. A rotation reduced to the
  // shortest way would not move at all, since the end angle equals the start.
  tw::Tween* t = SceneObjectExt2::Round(go, 28, 60.f, false);
  EXPECT_FLOAT_EQ(t->Duration(), 60.f);
  Run(1);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 168.f, 0.1f);  // 10080 / 60 per second
  Run(1);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 336.f, 0.1f);
  EXPECT_TRUE(t->IsPlaying());

  GameObject* cw = GameObject::Create("clockwise");
  // One turn in 4 s makes 90 degrees in the first second. Clockwise is negative, and -90 reads
  // back as 270.
  SceneObjectExt2::Round(cw, 1, 4.f, true);
  Run(1);
  EXPECT_NEAR(cw->transform()->localEulerAngles().z, 270.f, 0.1f);  // -90

  GameObject* endless = GameObject::Create("endless");
  // A negative time asks for a spin without end, which shows as an infinite full duration.
  tw::Tween* e = SceneObjectExt2::Round(endless, 1, -2.f, false);
  EXPECT_TRUE(std::isinf(e->FullDuration()));
}

TEST_F(SceneObjectExt2Test, ShakeStartsOffsetAndSettlesBack) {
  GameObject* boss = GameObject::Create("boss");
  tw::Tween* t = SceneObjectExt2::Shake(boss, 0.5f, {0, 10});
  EXPECT_FLOAT_EQ(t->Duration(), 0.5f);
  Run(0.01);
  // One frame is enough to be more than a degree away from rest, so the shake starts with a jump
  // and not with a slow build-up.
  EXPECT_GT(std::fabs(boss->transform()->localEulerAngles().y), 1.f);
  Run(0.5);
  EXPECT_NEAR(boss->transform()->localRotation().eulerAngles().y, 0.f, 1e-3f);
  EXPECT_FALSE(tw::IsTweening(boss->transform()));
}

TEST_F(SceneObjectExt2Test, PopoutThenPopup) {
  GameObject* go = SpriteObject();
  // The last argument also deactivates the object at the end. Popup therefore has to activate it
  // again before it can grow.
  SceneObjectExt2::Popout(go, 0.4f, true);
  Run(0.41);
  EXPECT_EQ(go->transform()->localScale(), Vector3(0, 0, 0));
  EXPECT_FALSE(go->activeSelf());
  SceneObjectExt2::Popup(go, 0.4f);
  float peak = 0;
  // The scale ends at exactly 1, so the overshoot can be seen only on the way. Each of the 42
  // frames is sampled, which covers the 0.4 s and a little more.
  for (int i = 0; i < 42; ++i) {
    Run(0.01);
    peak = std::max(peak, go->transform()->localScale().x);
  }
  EXPECT_TRUE(go->activeSelf());
  EXPECT_GT(peak, 1.05f);  // overshoots on the way
  EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));

  GameObject* star = SpriteObject("star");
  SceneObjectExt2::PopupFadeIn(star, 0.3f);
  // The doubled scale is set by the call itself, before any frame; the tween then shrinks it to 1
  // while the sprite fades in.
  EXPECT_EQ(star->transform()->localScale(), Vector3(2, 2, 2));
  Run(0.31);
  EXPECT_EQ(star->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_FLOAT_EQ(SpriteOf(star)->color().a, 1.f);
}

TEST_F(SceneObjectExt2Test, WithoutColourSourceNothingIsMadeOrCalled) {
  GameObject* bare = GameObject::Create("bare");
  int done = 0;
  // An object with neither sprite nor renderer has no colour to tween. The helpers return null and
  // drop the callback, so callers can't rely on it to continue their flow.
  EXPECT_EQ(SceneObjectExt2::FadeOut(bare, 0.3f, true, [&] { ++done; }), nullptr);
  EXPECT_EQ(SceneObjectExt2::FadeIn(bare, 0.3f, 1.f, [&] { ++done; }), nullptr);
  EXPECT_EQ(SceneObjectExt2::Blink(bare, 1.f), nullptr);
  EXPECT_FALSE(SceneObjectExt2::StopBlink(bare));
  Run(0.5);
  EXPECT_EQ(done, 0);
  // A null object is accepted too, and its callback is likewise not run.
  SceneObjectExt2::Deactivate(nullptr, true, [&] { ++done; });
  SceneObjectExt2::Activate(nullptr);
  EXPECT_EQ(done, 0);

  // A plain renderer: its own copy of the material is faded, the shared one stays as it is.
  GameObject* plain = GameObject::Create("plain");
  auto* r = plain->AddComponent<rt::MeshRenderer>();
  auto material = std::make_shared<rt::Material>("flat");
  r->SetSharedMaterial(material);
  ASSERT_NE(SceneObjectExt2::FadeIn(plain, 0.3f, 0.5f), nullptr);
  Run(0.31);
  EXPECT_FLOAT_EQ(r->material()->color().a, 0.5f);
  EXPECT_FLOAT_EQ(material->color().a, 1.f);

  // A destroyed sprite ends its colour tween quietly.
  GameObject* go = SpriteObject();
  SceneObjectExt2::FadeIn(go, 1.f, 1.f);
  rt::Destroy(go);
  // The run goes past the tween's full second, so a tween that still wrote to the destroyed sprite
  // would show up here.
  Run(1.1);
}

TEST_F(SceneObjectExt2Test, StampFadesAndTracedIdsUseTheInstanceId) {
  GameObject* parent = GameObject::Create("stamp");
  GameObject* a = SpriteObject("a", parent->transform(), Color(1, 0, 0, 1));
  GameObject* b = SpriteObject("b", parent->transform(), Color(0, 0, 1, 0.5f));
  // The stamp starts away from its target, at (1, 6, 0) and double size with transparent children,
  // and lands on the target. The two children differ in colour and alpha so that a common end
  // colour would be noticed.
  tw::Sequence* seq = Pallomir::SceneObjectTweenExt::DOStamp(parent, Vector3::zero());
  // Using the instance id keeps objects that share a name from sharing a tween id.
  EXPECT_EQ(seq->id().text(), "stamp_" + std::to_string(parent->GetInstanceID()));
  EXPECT_EQ(parent->transform()->localPosition(), Vector3(1, 6, 0));
  EXPECT_EQ(parent->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_FLOAT_EQ(SpriteOf(a)->color().a, 0.f);
  Run(0.41);
  EXPECT_EQ(parent->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(parent->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(SpriteOf(a)->color(), Color(1, 0, 0, 1));  // each back to its own colour
  EXPECT_EQ(SpriteOf(b)->color(), Color(0, 0, 1, 0.5f));

  int done = 0;
  tw::Sequence* out = Pallomir::SceneObjectTweenExt::DOFadeOut(parent, 0.2f, tw::Ease::Linear, [&] { ++done; });
  EXPECT_EQ(out->id().text(), "fadeout_" + std::to_string(parent->GetInstanceID()));
  Run(0.21);
  EXPECT_FLOAT_EQ(SpriteOf(b)->color().a, 0.f);
  EXPECT_EQ(done, 1);

  tw::Sequence* trace = Pallomir::SceneObjectTweenExt::DOTrace(a, Vector3(3, 0, 0), [&] { ++done; });
  // The duration is accepted anywhere from 0.9 to 1.1 s, and the run of 1.2 s covers the longest.
  EXPECT_GE(trace->Duration(), 0.9f);
  EXPECT_LE(trace->Duration(), 1.1f);
  Run(1.2);
  EXPECT_EQ(done, 2);
  EXPECT_NEAR(a->transform()->localPosition().x, 3.f, 1e-4f);

  tw::Sequence* shake = Pallomir::SceneObjectTweenExt::DOShake(b, [&] { ++done; });
  EXPECT_FLOAT_EQ(shake->Duration(), 0.7f);
  Run(0.71);
  EXPECT_EQ(done, 3);
  // The shake ends where it began, at the local origin, without leaving an offset.
  EXPECT_EQ(b->transform()->localPosition(), Vector3(0, 0, 0));
}

TEST_F(SceneObjectExt2Test, RecursiveFadesPopRotateAndBounce) {
  GameObject* panel = SpriteObject("panel");
  GameObject* icon = SpriteObject("icon", panel->transform(), Color(1, 1, 0, 1));
  int done = 0;
  // The alpha of 0.5 applies to the panel and its child alike, while the yellow of the icon is
  // kept. This sequence takes the plain object name as its id.
  tw::Sequence* in = SceneObjectExt2::FadeInRecursively(panel, 0.3f, 0.5f, [&] { ++done; });
  EXPECT_EQ(in->id().text(), "panel");
  Run(0.31);
  EXPECT_FLOAT_EQ(SpriteOf(panel)->color().a, 0.5f);
  EXPECT_EQ(SpriteOf(icon)->color(), Color(1, 1, 0, 0.5f));
  EXPECT_EQ(done, 1);
  SceneObjectExt2::FadeOutRecursively(panel, 0.3f, true, [&] { ++done; });
  Run(0.31);
  EXPECT_FLOAT_EQ(SpriteOf(icon)->color().a, 0.f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_EQ(done, 2);  // the outer callback once

  GameObject* medal = GameObject::Create("medal");
  // The medal grows to 1.2 in 0.2 s, makes one turn in the next second and then shrinks back.
  // After 0.9 s it has turned 0.7 × 360 = 252 degrees clockwise, which reads as 360 - 252 = 108.
  SceneObjectExt2::PopRotate(medal);
  Run(0.2);
  EXPECT_NEAR(medal->transform()->localScale().x, 1.2f, 1e-4f);
  Run(0.7);
  EXPECT_NEAR(medal->transform()->localEulerAngles().z, 108.f, 0.5f);  // clockwise, 0.7 of the turn: -252
  Run(0.61);
  EXPECT_NEAR(medal->transform()->localScale().x, 1.f, 1e-4f);
  EXPECT_FALSE(tw::IsTweening("medal"));  // 1.5 s in all

  GameObject* ball = GameObject::Create("ball");
  ball->transform()->SetPosition({1, 0, 0});
  // Two bounces of 0.5 s give the full second, and the ball is back at its starting height
  // afterwards.
  tw::Tween* bounce = SceneObjectExt2::Bounce(ball, 2.f, 2, 0.5f, "BOUNCE");
  EXPECT_TRUE(tw::IsTweening("BOUNCE"));
  EXPECT_FLOAT_EQ(bounce->FullDuration(), 1.f);
  Run(1.01);
  EXPECT_NEAR(ball->transform()->position().y, 0.f, 1e-4f);
  EXPECT_FALSE(tw::IsTweening("BOUNCE"));
}

TEST_F(SceneObjectExt2Test, SlidesAndNamedObjects) {
  GameObject* hand = GameObject::Create("hand");
  Pallomir::SceneObjectTweenExt::DOSlideLocal(hand, {0.2f, -0.2f, 0}, 0.5f, tw::Ease::OutQuad, 1.7f);
  Run(0.51);
  EXPECT_NEAR(hand->transform()->localPosition().x, 0.2f, 1e-5f);
  SceneObjectExt2::SlideY(hand, 1.f, 0.5f, tw::Ease::Linear, 0);
  Run(0.25);
  // The slide started at -0.2, where the previous one ended. Half of its distance of 1 has been
  // covered: -0.2 + 0.5 = 0.3.
  EXPECT_NEAR(hand->transform()->localPosition().y, 0.3f, 1e-4f);  // relative, linear
  SceneObjectExt2::SlideXAbs(hand, 5.f, 0.1f, tw::Ease::Linear, 0);  // completes the running slide first
  Run(0.11);
  EXPECT_NEAR(hand->transform()->localPosition().x, 5.f, 1e-5f);
  // Completing the interrupted slide takes y to its end, -0.2 + 1 = 0.8, and the new slide leaves
  // that value alone.
  EXPECT_NEAR(hand->transform()->localPosition().y, 0.8f, 1e-4f);

  auto* widget = Pallomir::SceneObjectExt::CreateTemporaryObjectWithComponent<Widget>();
  EXPECT_EQ(widget->gameObject()->name(), "Tests.Widget");
  GameObject* child = Pallomir::SceneObjectExt::GetOrCreateObjectWithName(hand, "tip");
  EXPECT_EQ(child->transform()->parent(), hand->transform());
  EXPECT_EQ(child->transform()->localPosition(), Vector3(0, 0, 0));
  // A second call with the same name finds the child made by the first and creates no other.
  EXPECT_EQ(Pallomir::SceneObjectExt::GetOrCreateObjectWithName(hand, "tip"), child);
}

}  // namespace
