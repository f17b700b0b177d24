/*
 * Runs the in-level pause menu. Opening copies the current sound settings and the level's number
 * into the widgets; the switches then change the settings at once, while close, restart and quit
 * only close the popup and hand a result to whoever opened it. Buttons and switches reach the
 * handler through method names given as strings when the layout is built, so those strings have to
 * match the message table.
 */
#include "popups/settings/PausePopupHandler.h"

#include "app/root/Director.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/LevelTree.h"
#include "popups/settings/SettingSwitch.h"
#include "popups/settings/SettingsRows.h"
#include "popups/small/ExternalPages.h"
#include "popups/small/PopupText.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "runtime/tk/TextMesh.h"
#include "screens/scene/Scene.h"

// Each name passed to a button or switch in Build has its entry here; OnEscape is listed too,
// though nothing in the layout sends it.
RT_MESSAGES(PausePopupHandler, {"DoDataExchange", &PausePopupHandler::DoDataExchange},
            {"OnEnterPopup", &PausePopupHandler::OnEnterPopup}, {"OnLeavePopup", &PausePopupHandler::OnLeavePopup},
            {"OnEscape", &PausePopupHandler::OnEscape}, {"OnClickClose", &PausePopupHandler::OnClickClose},
            {"OnClickRestart", &PausePopupHandler::OnClickRestart}, {"OnClickHowToPlay", &PausePopupHandler::OnClickHowToPlay},
            {"OnClickSupport", &PausePopupHandler::OnClickSupport}, {"OnClickQuit", &PausePopupHandler::OnClickQuit},
            {"OnToggleSFX", &PausePopupHandler::OnToggleSFX}, {"OnToggleBGM", &PausePopupHandler::OnToggleBGM});

void PausePopupHandler::Awake() { Director::InspectPublicField(this); }

void PausePopupHandler::OnEnterPopup(const rt::Any&) {
  // Show sets the switch without sending its message, so opening the menu neither changes a
  // setting nor clicks.
  if (sfx) sfx->Show(QVSoundHelper::EnableSFX());
  if (bgm) bgm->Show(QVSoundHelper::EnableBGM());
  const GameManager* gm = QKVUtils::GM;
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  std::string label = PopupText::Get("pause_level", "LEVEL");
  // The number is added only when a game manager and a current level exist: with the word "LEVEL"
  // and index 12 the label reads "LEVEL 12", otherwise just "LEVEL".
  if (level) label.append(" ").append(std::to_string(level->GlobalIndex()));
  PopupKit::SetText(levelNumber, label);
  QVSoundHelper::Play("popup");
}

void PausePopupHandler::OnLeavePopup() { QVSoundHelper::Play("popup"); }

void PausePopupHandler::OnToggleSFX(SettingSwitch* toggle) {
  // The switch first: switching effects on clicks, switching them off is silent.
  QVSoundHelper::SetEnableSFX(toggle && toggle->isOn());
  QVSoundHelper::Play("button_click");
}

void PausePopupHandler::OnToggleBGM(SettingSwitch* toggle) {
  QVSoundHelper::Play("button_click");
  // A null toggle counts as off.
  const bool on = toggle && toggle->isOn();
  QVSoundHelper::SetEnableBGM(on);
  // Runs after music has been enabled, and only when switching on; switching off leaves the rest
  // to SetEnableBGM.
  if (on) QVSoundHelper::PlayBGM("play_bgm", 0, true, true);
}

void PausePopupHandler::OnClickHowToPlay() {
  QVSoundHelper::Play("button_click");
  // The pause popup is not closed here, so no result goes to the opener and the player's choice is
  // still to be made.
  Scene::ShowPopup("HowToPlayPopup");
}

void PausePopupHandler::OnClickSupport() {
  QVSoundHelper::Play("button_click");
  ExternalPages::SendFeedback("PausePopupHandler.OnClickSupport");
}

void PausePopupHandler::OnClickClose() {
  QVSoundHelper::Play("button_click");
  // The three closing buttons differ only in the result they pass. RESUME is also what the escape
  // handler sends, so leaving by either way means the same to the opener.
  Scene::ClosePopup(kName, PAUSE_RESULT::RESUME);
}

void PausePopupHandler::OnClickRestart() {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, PAUSE_RESULT::RESTART);
}

void PausePopupHandler::OnClickQuit() {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, PAUSE_RESULT::QUIT);
}

// Same result as the close button, but without the button click.
void PausePopupHandler::OnEscape() { Scene::ClosePopup(kName, PAUSE_RESULT::RESUME); }

rt::GameObject* PausePopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<PausePopupHandler>();
  rt::Transform* form = f.form->transform();
  // Messages go to the member object, because the handler component sits there and not on the
  // form.
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 700.f}, {0.f, -0.05f, 0.3f});
  SmallKit::Header(form, "pause_title", "Paused", 3.15f);
  PopupKit::IconButton(form, "close", "btn_close", {2.3f, 2.9f, -0.2f}, 0.9f, target, "OnClickClose");
  // "LEVEL" is a placeholder; the text is set again each time the popup is entered.
  h->levelNumber = PopupKit::Text(form, "levelNumber", "LEVEL", {0.f, 2.2f, -0.1f}, 0.44f, PopupKit::kPinkText, true);

  // The rows are kept in the handler so that entering can show the stored settings in them. Each
  // toggle handler gets the flipped switch as its argument and does not read these fields.
  h->sfx = SettingsRows::SwitchRow(form, "sfx", "icon_sound", "settings_sound", "Sound", 1.2f, target, "OnToggleSFX");
  h->bgm = SettingsRows::SwitchRow(form, "bgm", "icon_music", "settings_music", "Music", 0.1f, target, "OnToggleBGM");

  // The buttons form two columns at x -1.16 and 1.16: help and support above, quit and restart
  // below.
  SmallKit::Button(form, "btnHowToPlay", "btn_blue", {228.f, 112.f}, {-1.16f, -1.1f, -0.1f}, "settings_howtoplay",
                   "How to Play", target, "OnClickHowToPlay", 0.34f);
  SmallKit::Button(form, "btnSupport", "btn_purple", {228.f, 112.f}, {1.16f, -1.1f, -0.1f}, "settings_support", "Support",
                   target, "OnClickSupport", 0.36f);
  SmallKit::Button(form, "btnQuit", "btn_red", {228.f, 120.f}, {-1.16f, -2.4f, -0.1f}, "pause_quit", "Quit", target,
                   "OnClickQuit", 0.42f);
  SmallKit::Button(form, "btnRestart", "btn_orange", {228.f, 120.f}, {1.16f, -2.4f, -0.1f}, "pause_restart", "Restart",
                   target, "OnClickRestart", 0.4f);
  return f.member;
}
