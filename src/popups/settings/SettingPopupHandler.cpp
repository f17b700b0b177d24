/*
 * Runs the settings popup: it shows the stored notification and sound settings, applies each
 * change as soon as a switch is flipped, and opens help, mail and the ads opt-out. The opt-out
 * line and the version are shown only under certain conditions, so on each opening their
 * visibility is decided first and the panel is then sized to the lowest line that shows. Closing
 * passes no result, since the changes have already been made.
 */
#include "popups/settings/SettingPopupHandler.h"

#include "app/root/Director.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/platform/Profile.h"
#include "framework/platform/TaffolinAlarm.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/settings/SettingSwitch.h"
#include "popups/settings/SettingsRows.h"
#include "popups/small/ExternalPages.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"
#include "services/consent/QVConsent.h"

// The strings given to the rows, the buttons and the opt-out line in Build have to match these
// names.
RT_MESSAGES(SettingPopupHandler, {"DoDataExchange", &SettingPopupHandler::DoDataExchange},
            {"OnEnterPopup", &SettingPopupHandler::OnEnterPopup}, {"OnLeavePopup", &SettingPopupHandler::OnLeavePopup},
            {"OnEscape", &SettingPopupHandler::OnEscape}, {"OnClickClose", &SettingPopupHandler::OnClickClose},
            {"OnToggleSFX", &SettingPopupHandler::OnToggleSFX}, {"OnToggleBGM", &SettingPopupHandler::OnToggleBGM},
            {"OnToggleNoti", &SettingPopupHandler::OnToggleNoti}, {"OnClickMail", &SettingPopupHandler::OnClickMail},
            {"OnClickHowToPlay", &SettingPopupHandler::OnClickHowToPlay},
            {"OnClickPrivacyNotice", &SettingPopupHandler::OnClickPrivacyNotice});

void SettingPopupHandler::Awake() { Director::InspectPublicField(this); }

void SettingPopupHandler::OnEnterPopup(const rt::Any&) {
  // Puts the stored states into the switches without sending their messages, so opening does not
  // register or remove alarms.
  if (noti) noti->Show(TaffolinAlarm::ReceiveAlarm());
  if (sfx) sfx->Show(QVSoundHelper::EnableSFX());
  if (bgm) bgm->Show(QVSoundHelper::EnableBGM());
  QVSoundHelper::Play("popup");
  ShowCurrentVersion();
  if (privacyNotice) privacyNotice->gameObject()->SetActive(Pallomir::Platform::IsEU());
  // Has to come last: it reads which of the two optional lines are active, and both are switched
  // on or off just above.
  FitPanel();
}

namespace {
// The form's lines (form units): the panel's top edge, the header's top, the lower edges of the
// buttons, the opt-out line and the version, and the margin the panel keeps below the lowest.
constexpr float kPanelTop = 3.5f, kHeaderTop = 3.76f;
constexpr float kButtonsBottom = -1.96f, kPrivacyBottom = -2.75f, kVersionBottom = -3.3f, kMargin = 0.45f;
// The panel's lower edge when the version shows: -3.3 - 0.45 = -3.75. The form sits at y 0 for
// this size, and smaller panels are shifted relative to it.
constexpr float kFullBottom = kVersionBottom - kMargin;
}  // namespace

void SettingPopupHandler::FitPanel() {
  if (!panel) return;
  // The checks run from top to bottom, so the lowest active line wins. If the version shows
  // without the opt-out line, the panel still reaches down to the version.
  float lowest = kButtonsBottom;
  if (privacyNotice && privacyNotice->gameObject()->activeSelf()) lowest = kPrivacyBottom;
  if (currentVersionLabel && currentVersionLabel->gameObject()->activeSelf()) lowest = kVersionBottom;
  const float bottom = lowest - kMargin;
  // Form units become pixels at 100 to one. With only the buttons, bottom is -1.96 - 0.45 = -2.41
  // and the height (3.5 + 2.41) * 100 = 591; with the version it is 725.
  panel->SetDimensions({kPanelWidth, (kPanelTop - bottom) * 100.f});
  // The position is the panel's middle, halfway between its edges, so the top edge stays at 3.5
  // whatever the height: with only the buttons the middle is at 0.545.
  panel->transform()->SetLocalPosition({0.f, 0.5f * (kPanelTop + bottom), 0.3f});
  // A shorter panel moves the form down by half what it lost, so the popup stays in the middle.
  if (rt::Transform* form = panel->transform()->parent()) {
    rt::Vector3 at = form->localPosition();
    // With only the buttons this gives 0.5 * (-3.75 + 2.41) = -0.67, half of the 1.34 units the
    // panel lost. The value is set rather than added to the old one, so opening the popup again
    // does not make it drift.
    at.y = 0.5f * (kFullBottom - bottom);
    form->SetLocalPosition(at);
  }
}

void SettingPopupHandler::ShowCurrentVersion() {
  if (!currentVersionLabel) return;
  const bool cheat = Pallomir::Profile::IsEnableCheat();
  // Set on each call in both directions, as FitPanel relies on this flag to leave room for the
  // line.
  currentVersionLabel->gameObject()->SetActive(cheat);
  if (!cheat) return;
  std::string text = "v";
  text.append(Pallomir::NativeInterface::GetBundleVersion());
  PopupKit::SetText(currentVersionLabel, text);
}

// The pause popup's switch uses the opposite order, setting first and click second, so the two
// popups differ in which flip can be heard.
void SettingPopupHandler::OnToggleSFX(SettingSwitch* toggle) {
  // The click first: switching effects off still clicks, switching them on is silent.
  QVSoundHelper::Play("button_click");
  QVSoundHelper::SetEnableSFX(toggle && toggle->isOn());
}

void SettingPopupHandler::OnToggleBGM(SettingSwitch* toggle) {
  QVSoundHelper::Play("button_click");
  const bool on = toggle && toggle->isOn();
  QVSoundHelper::SetEnableBGM(on);
  // Starts the track only after music is enabled; a null toggle counts as off and starts nothing.
  if (on) QVSoundHelper::PlayBGM("play_bgm", 0, true, true);
}

// Stores the choice, then brings the alarms in line with it: on registers the comeback alarm, off
// goes through AllUnregister. A null toggle is treated as off.
void SettingPopupHandler::OnToggleNoti(SettingSwitch* toggle) {
  const bool on = toggle && toggle->isOn();
  TaffolinAlarm::SetReceiveAlarm(on);
  if (on)
    TaffolinAlarm::RegisterComebackAlarm();
  else
    TaffolinAlarm::AllUnregister();
  QVSoundHelper::Play("button_click");
}

void SettingPopupHandler::OnClickMail() {
  QVSoundHelper::Play("button_click");
  // The string tells SendFeedback which popup the request came from; the pause popup passes its
  // own.
  ExternalPages::SendFeedback("SettingPopupHandler.OnClickMail");
}

void SettingPopupHandler::OnClickHowToPlay() {
  QVSoundHelper::Play("button_click");
  Scene::ShowPopup("HowToPlayPopup");
}

// Passes an empty argument, so nothing in this handler runs when the opt-out setting is done.
void SettingPopupHandler::OnClickPrivacyNotice() { QVConsent::ShowOptOutAdsSetting({}); }

// Plays the closing sound as well as the click, while escape plays the closing sound alone. The
// item that was clicked is not used.
void SettingPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

void SettingPopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName);
}

rt::GameObject* SettingPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<SettingPopupHandler>();
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  // The height and position are only a start; FitPanel replaces both when the popup is entered.
  h->panel = PopupKit::Sliced(form, "panel", "popup_panel", {kPanelWidth, 720.f}, {0.f, -0.1f, 0.3f});
  SmallKit::Header(form, "settings_title", "Settings", 3.2f);
  PopupKit::IconButton(form, "close", "btn_close", {2.3f, 2.95f, -0.2f}, 0.9f, target, "OnClickClose");

  // The three rows are 1.1 apart, from 2.05 down to -0.15. Moving the buttons or lines below them
  // also means changing the edge constants that FitPanel uses.
  h->noti = SettingsRows::SwitchRow(form, "noti", "icon_bell", "settings_notifications", "Notifications", 2.05f, target, "OnToggleNoti");
  h->sfx = SettingsRows::SwitchRow(form, "sfx", "icon_sound", "settings_sound", "Sound", 0.95f, target, "OnToggleSFX");
  h->bgm = SettingsRows::SwitchRow(form, "bgm", "icon_music", "settings_music", "Music", -0.15f, target, "OnToggleBGM");

  SmallKit::Button(form, "btnHowToPlay", "btn_blue", {228.f, 116.f}, {-1.16f, -1.35f, -0.1f}, "settings_howtoplay",
                   "How to Play", target, "OnClickHowToPlay", 0.34f);
  SmallKit::Button(form, "btnMail", "btn_orange", {228.f, 116.f}, {1.16f, -1.35f, -0.1f}, "settings_support", "Support",
                   target, "OnClickMail", 0.36f);

  // The opt-out entry: a link-blue line with the shield, the whole line a button.
  h->privacyNotice = SmallKit::Label(form, "privacyNotice", "settings_privacy", "Targeted ads settings",
                                     {0.2f, -2.45f, -0.1f}, 0.3f, SmallKit::kLinkBlue, true, false, 3.6f);
  rt::GameObject* notice = h->privacyNotice->gameObject();
  SmallKit::Sprite(notice->transform(), "shield", "icon_shield", {-2.15f, 0.f, 0.f}, 0.5f);
  // In the label's own space the box runs from x -2.5 to 2.1, so it takes in the shield centred at
  // -2.15 as well as the text.
  auto* box = notice->AddComponent<rt::BoxCollider>();
  box->center = {-0.2f, 0.f, 0.f};
  box->size = {4.6f, 0.6f, 0.2f};
  // The line is a plain label, so the click item and its target are attached by hand.
  auto* item = notice->AddComponent<rt::tk::UIItem>();
  item->sendMessageTarget = target;
  item->SendMessageOnClickMethodName = "OnClickPrivacyNotice";

  // Stays empty until ShowCurrentVersion fills it, and is hidden when cheats are not enabled.
  h->currentVersionLabel = PopupKit::Text(form, "currentVersionLabel", "", {0.f, -3.15f, -0.1f}, 0.26f, SmallKit::kMuted, false);
  return f.member;
}
