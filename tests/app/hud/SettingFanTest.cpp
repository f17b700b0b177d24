// The in-level settings fan, driven by taps at its buttons' screen positions: unfolding and folding with
// their tween ids, the sound switches and their clicks, the touch catcher.
#include "HudFixture.h"
#include "app/hud/HudKit.h"
#include "app/hud/HudWidgets.h"
#include "app/hud/SettingButton.h"
#include "app/hud/ToggleButton.h"
#include "framework/sound/QVSoundHelper.h"
#include "runtime/Prefs.h"
#include "runtime/input/Input.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Tweens.h"

namespace hudtest {
namespace {

// The play overlay's pause button: it opens the fan while the level is played.
class PauseReceiver : public rt::Behaviour {
  RT_COMPONENT(PauseReceiver, rt::Behaviour, "Tests.PauseReceiver")

 public:
  SettingButton* fan = nullptr;
  void OnClickPause(rt::tk::UIItem*) { fan->ShowUI(); }
};
RT_MESSAGES(PauseReceiver, {"OnClickPause", &PauseReceiver::OnClickPause});

class SettingFanTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    fan = HudWidgets::BuildSettingButton(overlay->transform(), {5.8f, 11.8f, -1.f});
    auto* receiver = overlay->AddComponent<PauseReceiver>();
    receiver->fan = fan;
    HudKit::MakeButton(*fan->gameObject(), {1.f, 1.f}, overlay, "OnClickPause");
    Frame();
  }
  void Tap(rt::GameObject* go) {
    rt::Input::InjectTap(ScreenOf(go));
    Frames(2);
  }
  static float Alpha(const SettingButton* f) { return f->bg->color().a; }
  SettingButton* fan = nullptr;
};

TEST_F(SettingFanTest, ThePauseButtonUnfoldsTheStripWithTheStoredSwitchesAndFoldsItAgain) {
  QVSoundHelper::SetEnableBGM(false);
  EXPECT_FALSE(fan->buttons->activeSelf());
  EXPECT_EQ(Alpha(fan), 0.f);
  const float restZ = fan->transform()->localPosition().z;
  Tap(fan->gameObject());
  EXPECT_TRUE(fan->isShow);
  EXPECT_TRUE(fan->buttons->activeSelf());
  EXPECT_TRUE(fan->touchCurtain->gameObject()->activeSelf());
  EXPECT_FALSE(fan->bgm->IsOn());
  EXPECT_TRUE(fan->sfx->IsOn());
  EXPECT_NEAR(fan->transform()->localPosition().z, restZ - 10.f, 1e-4f);
  EXPECT_TRUE(rt::tw::IsTweening(fan->UnfoldTweenId()));
  Frames(30);
  EXPECT_NEAR(Alpha(fan), 1.f, 1e-4f);
  EXPECT_NEAR(fan->bg->dimensions().x, 458.f, 1e-3f);
  EXPECT_NEAR(fan->exit->transform()->localScale().x, 1.f, 1e-4f);

  Tap(fan->gameObject());  // again: folds
  EXPECT_FALSE(fan->isShow);
  EXPECT_FALSE(fan->touchCurtain->gameObject()->activeSelf());
  EXPECT_TRUE(rt::tw::IsTweening(fan->FoldTweenId()));
  Frames(30);
  EXPECT_FALSE(fan->buttons->activeSelf());
  EXPECT_NEAR(fan->bg->dimensions().x, 120.f, 1e-3f);
  EXPECT_EQ(Alpha(fan), 0.f);
  EXPECT_NEAR(fan->transform()->localPosition().z, restZ, 1e-4f);
}

TEST_F(SettingFanTest, AFoldDuringTheUnfoldingJumpsItToItsEndFirst) {
  const float restZ = fan->transform()->localPosition().z;
  fan->ShowUI();
  Frame();
  EXPECT_TRUE(rt::tw::IsTweening(fan->UnfoldTweenId()));
  fan->ShowUI();  // pressed twice quickly
  EXPECT_FALSE(rt::tw::IsTweening(fan->UnfoldTweenId()));
  EXPECT_TRUE(rt::tw::IsTweening(fan->FoldTweenId()));
  EXPECT_NEAR(fan->bg->dimensions().x, 458.f, 1e-3f) << "the unfolding was completed before the fold began";
  fan->ShowUI();  // and open again while folding
  EXPECT_FALSE(rt::tw::IsTweening(fan->FoldTweenId()));
  Frames(30);
  EXPECT_TRUE(fan->isShow);
  EXPECT_TRUE(fan->buttons->activeSelf());
  EXPECT_NEAR(fan->transform()->localPosition().z, restZ - 10.f, 1e-4f);
}

TEST_F(SettingFanTest, TheSwitchesStoreTheirStateAndClickOnlyWhenEffectsAreHeard) {
  QVSoundHelper::SetEnableSFX(true);
  QVSoundHelper::SetEnableBGM(true);
  Tap(fan->gameObject());
  Frames(30);
  Tap(fan->sfx->gameObject());  // effects off: no click
  EXPECT_FALSE(QVSoundHelper::EnableSFX());
  EXPECT_EQ(rt::Prefs::GetInt("Sound.enableSFX", -1), 0);
  EXPECT_EQ(Playing("button_click"), 0);
  Tap(fan->sfx->gameObject());  // on again: one click
  EXPECT_TRUE(QVSoundHelper::EnableSFX());
  EXPECT_EQ(Playing("button_click"), 1);
  Frames(60);

  Tap(fan->bgm->gameObject());  // music off: the click first, then the switch
  EXPECT_FALSE(QVSoundHelper::EnableBGM());
  EXPECT_EQ(rt::Prefs::GetInt("Sound.enableBGM", -1), 0);
  EXPECT_EQ(Playing("play_bgm"), 0);
  Tap(fan->bgm->gameObject());  // on: the play music starts
  EXPECT_TRUE(QVSoundHelper::EnableBGM());
  EXPECT_EQ(Playing("play_bgm"), 1);
}

TEST_F(SettingFanTest, ATouchOnTheCatcherFoldsTheStrip) {
  Tap(fan->gameObject());
  Frames(30);
  rt::Input::InjectTap({20.f, 20.f});  // the screen's corner, far from the strip
  Frames(2);
  EXPECT_FALSE(fan->isShow);
  EXPECT_EQ(Playing("button_click"), 1);
}

}  // namespace
}  // namespace hudtest
