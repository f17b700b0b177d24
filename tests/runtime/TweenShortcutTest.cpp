/*
 * Plays the tween shortcuts for audio sources, line renderers, text meshes and materials against
 * real components, and checks the values that arrive in them. Each test creates its targets,
 * starts tweens on them and steps short fixed frames past the end. The last test covers targets
 * that are destroyed or null. Tweens are reset before the base fixture is torn down.
 */
#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/draw/LineRenderer.h"
#include "runtime/draw/Material.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Shortcuts.h"

namespace {

class TweenShortcutTest : public RuntimeTest {
 protected:
  void TearDown() override {
    rt::tw::ResetForTests();
    RuntimeTest::TearDown();
  }
};

TEST_F(TweenShortcutTest, AudioVolumeAndPitch) {
  auto* source = rt::GameObject::Create("music")->AddComponent<rt::AudioSource>();
  source->volume = 1.f;
  rt::tw::DOFade(source, 0.f, 0.5f)->SetEase(rt::tw::Ease::Linear);
  rt::tw::DOPitch(source, 2.f, 0.5f)->SetEase(rt::tw::Ease::Linear);
  // 0.26 s of 0.5 s is 0.52 of the way: volume 1 - 0.52 = 0.48, pitch 1 + 0.52 = 1.52. A frame
  // moves either by 0.04, so the 0.02 tolerance catches a slip of one frame.
  Frames(13, 0.02);  // 0.26 s
  EXPECT_NEAR(source->volume, 0.48f, 0.02f);
  EXPECT_NEAR(source->pitch, 1.52f, 0.02f);
  Frames(20, 0.02);
  EXPECT_FLOAT_EQ(source->volume, 0.f);
  EXPECT_FLOAT_EQ(source->pitch, 2.f);
}

TEST_F(TweenShortcutTest, LineEndsTextGradientAndMaterialColours) {
  auto* line = rt::GameObject::Create("line")->AddComponent<rt::LineRenderer>();
  line->SetColors(rt::Color::black(), rt::Color::white());
  rt::tw::DOColor(line, rt::Color::red(), rt::Color::blue(), 0.2f);
  auto* text = rt::GameObject::Create("text")->AddComponent<rt::tk::TextMesh>();
  rt::tw::DOColor2(text, rt::Color::green(), 0.2f);
  auto material = std::make_shared<rt::Material>();
  rt::tw::DOColor(material, rt::Color(0, 0, 0, 0.5f), "Main Color", 0.2f);
  // 0.3 s, past the 0.2 s every tween here lasts, so the exact end colours can be compared.
  Frames(15, 0.02);
  EXPECT_EQ(line->startColor, rt::Color::red());
  EXPECT_EQ(line->endColor, rt::Color::blue());
  EXPECT_EQ(text->color2(), rt::Color::green());
  EXPECT_EQ(material->GetColor("_Color"), rt::Color(0, 0, 0, 0.5f)) << "the two names are one colour";
}

TEST_F(TweenShortcutTest, ADestroyedTargetEndsItsTweenAndNullIsRefused) {
  auto* source = rt::GameObject::Create("music")->AddComponent<rt::AudioSource>();
  rt::tw::DOFade(source, 0.f, 1.f);
  rt::Destroy(source->gameObject());
  Frames(60, 0.02);
  EXPECT_EQ(rt::tw::PlayingCount(), 0);
  rt::LogCapture log;
  bool completed = false;
  rt::tw::Tween* inert = rt::tw::DOFade(static_cast<rt::AudioSource*>(nullptr), 0.f, 0.1f);
  ASSERT_NE(inert, nullptr) << "a chain on bad input stays safe";
  inert->SetEase(rt::tw::Ease::Linear)->OnComplete([&] { completed = true; });
  // 0.2 s is twice the requested duration, so a working tween would have completed by now.
  Frames(10, 0.02);
  EXPECT_FALSE(completed) << "an inert tween never calls back";
  EXPECT_EQ(log.Count(rt::LogType::Warning, "null target"), 1);
}

}  // namespace
