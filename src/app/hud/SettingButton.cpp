/*
 * Runs the fold-out strip as two tween sequences, with isShow deciding which way the next ShowUI
 * goes. ShowUI copies the stored sound settings into the toggles, moves the menu along z and
 * starts the unfolding; HideUI starts the folding, whose completion hides the buttons and takes
 * the z move back. The toggle handlers write the settings through QVSoundHelper, and the exit and
 * catcher handlers both fold the strip.
 */
#include "app/hud/SettingButton.h"

#include "app/hud/ToggleButton.h"
#include "framework/sound/QVSoundHelper.h"
#include "runtime/GameObject.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tween/Tweens.h"
#include "app/play/PlaySceneHandler.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(SettingButton, {"OnToggleSFX", &SettingButton::OnToggleSFX}, {"OnToggleBGM", &SettingButton::OnToggleBGM},
            {"OnClickExit", &SettingButton::OnClickExit},
            {"OnClickSettingCurtain", &SettingButton::OnClickSettingCurtain});

namespace {

rt::Color Transparent() {
  rt::Color c = SettingButton::kStripColor;
  c.a = 0.f;
  return c;
}

rt::tw::Tween* Dimensions(rt::tk::SlicedSprite* bg, rt::Vector2 to) {
  return rt::tw::ToVector2([bg] { return bg->dimensions(); }, [bg](rt::Vector2 v) { bg->SetDimensions(v); }, to, 0.2f, bg);
}

// A button pops: up to 1.1, down to 0.9, settling at 1.
rt::tw::Sequence* Pop(rt::Transform* t) {
  return rt::tw::NewSequence()
      ->Append(rt::tw::DOScale(t, 1.1f, 0.1f)->SetEase(rt::tw::Ease::OutCubic))
      ->Append(rt::tw::DOScale(t, 0.9f, 0.1f)->SetEase(rt::tw::Ease::Linear))
      ->Append(rt::tw::DOScale(t, 1.f, 0.1f)->SetEase(rt::tw::Ease::Linear));
}

// Turns a control that is not set into a null transform, which the loops below skip.
rt::Transform* Of(rt::Component* c) { return c ? c->transform() : nullptr; }

}  // namespace

void SettingButton::Init() {
  if (bg) bg->SetColor(Transparent());
  if (buttons) buttons->SetActive(false);
  if (touchCurtain) touchCurtain->gameObject()->SetActive(false);
}

// The move is relative, so an opening's 10 must be matched by one -10: z goes from 0 to -10 and
// back to 0.
void SettingButton::MoveForward(float dz) {
  for (rt::Transform* t : {settingExpansions, transform()}) {
    if (!t) continue;
    rt::Vector3 p = t->localPosition();
    p.z -= dz;
    t->SetLocalPosition(p);
  }
}

void SettingButton::ShowUI() {
  if (isShow) {
    HideUI();
    return;
  }
  if (bgm) bgm->SetIsOn(QVSoundHelper::EnableBGM());
  if (sfx) sfx->SetIsOn(QVSoundHelper::EnableSFX());
  // When reopened during a fold, z goes from -10 to -20 here; completing that fold in
  // AnimateSettingButtons then brings it back to -10.
  MoveForward(10.f);
  AnimateSettingButtons();
}

void SettingButton::AnimateSettingButtons() {
  // Must come before the buttons are shown, because the end of a running fold hides them.
  rt::tw::Complete(UnfoldTweenId());
  rt::tw::Complete(FoldTweenId());
  isShow = true;
  if (buttons) buttons->SetActive(true);
  rt::tw::Sequence* seq = rt::tw::NewSequence();
  seq->SetId(UnfoldTweenId());
  if (bg) {
    bg->transform()->SetLocalScale({0.7f, 0.7f, 0.7f});
    bg->SetColor(Transparent());
    seq->Insert(0.f, rt::tw::DOColor(bg, kStripColor, 0.2f));
    seq->Insert(0.f, rt::tw::DOScale(bg->transform(), 1.f, 0.2f));
    seq->Insert(0.f, Dimensions(bg, kOpenSize));
  }
  float at = 0.f;
  for (rt::Transform* t : {Of(bgm), Of(sfx), Of(exit)}) {
    if (t) {
      // Starts at zero so that a button waiting for its turn is not seen at full size.
      t->SetLocalScale({0, 0, 0});
      seq->Insert(at, Pop(t));
    }
    // The step is added for a missing button too, so the others keep their times: 0, 0.03 and 0.06
    // s.
    at += 0.03f;
  }
  if (touchCurtain) touchCurtain->gameObject()->SetActive(true);
}

void SettingButton::HideUI() {
  rt::tw::Complete(UnfoldTweenId());
  rt::tw::Complete(FoldTweenId());
  isShow = false;
  rt::tw::Sequence* seq = rt::tw::NewSequence();
  seq->SetId(FoldTweenId());
  if (bg) {
    seq->Insert(0.f, rt::tw::DOColor(bg, Transparent(), 0.2f));
    seq->Insert(0.f, Dimensions(bg, kFoldedSize));
  }
  float at = 0.f;
  // Reverse order of the unfolding; the last button is gone at 0.16 s, before the strip ends at
  // 0.2 s.
  for (rt::Transform* t : {Of(exit), Of(sfx), Of(bgm)}) {
    if (t) seq->Insert(at, rt::tw::DOScale(t, 0.f, 0.1f));
    at += 0.03f;
  }
  // Waits for the end, since hiding the buttons at once would cut off their shrinking.
  seq->OnComplete([this] {
    if (buttons) buttons->SetActive(false);
    MoveForward(-10.f);
  });
  if (touchCurtain) touchCurtain->gameObject()->SetActive(false);
}

void SettingButton::OnToggleSFX(ToggleButton* toggle) {
  if (toggle) QVSoundHelper::SetEnableSFX(toggle->IsOn());
  QVSoundHelper::Play("button_click", false, 1.f);
}

void SettingButton::OnToggleBGM(ToggleButton* toggle) {
  QVSoundHelper::Play("button_click", false, 1.f);
  if (toggle) QVSoundHelper::SetEnableBGM(toggle->IsOn());
  // Asks the stored setting, not the toggle, so a null toggle still starts the music if it was on.
  if (QVSoundHelper::EnableBGM()) QVSoundHelper::PlayBGM("play_bgm", 0, true, true);
}

void SettingButton::OnClickExit(rt::tk::UIItem*) {
  HideUI();
  Scene::SendMessage<PlaySceneHandler>("OnEscape");
}

void SettingButton::OnClickSettingCurtain(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click", false, 1.f);
  HideUI();
}
