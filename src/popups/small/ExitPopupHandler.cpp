/*
 * Asks a yes-or-no question built by SmallKit::Ask and acts on the answer. The message table leads
 * the buttons' method names to the click methods: one saves and quits, the other closes the popup
 * by name, as the back key does.
 */
#include "popups/small/ExitPopupHandler.h"

#include "app/root/Director.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/small/SmallKit.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(ExitPopupHandler, {"DoDataExchange", &ExitPopupHandler::DoDataExchange},
            {"OnEnterPopup", &ExitPopupHandler::OnEnterPopup}, {"OnLeavePopup", &ExitPopupHandler::OnLeavePopup},
            {"OnEscape", &ExitPopupHandler::OnEscape}, {"OnClickQuit", &ExitPopupHandler::OnClickQuit},
            {"OnClickClose", &ExitPopupHandler::OnClickClose});

void ExitPopupHandler::Awake() { Director::InspectPublicField(this); }

void ExitPopupHandler::OnEnterPopup(const rt::Any&) { QVSoundHelper::Play("popup"); }

// Closes as OnClickClose does, but without the click sound that goes with a button.
void ExitPopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName);
}

void ExitPopupHandler::OnClickQuit(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  // Saved now as well as when the program closes: a quit is where a player expects the game kept.
  rt::Prefs::Save();
  rt::Application::Quit();
}

void ExitPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

rt::GameObject* ExitPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SmallKit::Question q;
  q.titleKey = "exit_title";
  q.titleEnglish = "Leaving so soon?";
  q.messageKey = "exit_message";
  q.messageEnglish = "Do you want to quit\nthe game?";
  // With both answers named, Ask sets them side by side, left at x -1.2 and right at 1.2. No
  // closeMethod is given, so there is no corner button, and the "No" answer takes the OnClickClose
  // method instead.
  q.left = {"btnQuit", "btn_green", "exit_yes", "Yes", "OnClickQuit"};
  q.right = {"btnClose", "btn_red", "exit_no", "No", "OnClickClose"};
  PopupKit::Frame f = SmallKit::Ask(root, name, position, q);
  f.member->AddComponent<ExitPopupHandler>();
  SmallKit::Sprite(f.form->transform(), "picture", "icon_door", {0.f, SmallKit::kPictureY + 0.25f, -0.1f}, 0.8f);
  return f.member;
}
