/*
 * Asks whether to leave the level and reports the answer to Scene::ClosePopup as a QUIT_RESULT.
 * Entering fills the row of goal icons and leaving clears it, so the row lasts for one showing.
 * Escape, the close button and the resume button all answer RESUME; only the quit button answers
 * QUIT. Build attaches the buttons to these handlers by name.
 */
#include "popups/level/QuitPopupHandler.h"

#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/common/PopupKit.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"

// The "OnClick" names must match the strings given to the buttons in Build, letter for letter.
RT_MESSAGES(QuitPopupHandler, {"DoDataExchange", &QuitPopupHandler::DoDataExchange},
            {"OnEnterPopup", &QuitPopupHandler::OnEnterPopup}, {"OnLeavePopup", &QuitPopupHandler::OnLeavePopup},
            {"OnEscape", &QuitPopupHandler::OnEscape}, {"OnClickClose", &QuitPopupHandler::OnClickClose},
            {"OnClickResume", &QuitPopupHandler::OnClickResume}, {"OnClickQuit", &QuitPopupHandler::OnClickQuit});

void QuitPopupHandler::OnEnterPopup(const rt::Any&) {
  QVSoundHelper::Play("popup");
  ShowRemainMissions();
}

void QuitPopupHandler::OnLeavePopup() { AbandonMissions(); }

void QuitPopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, QUIT_RESULT::RESUME);
}

void QuitPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, QUIT_RESULT::RESUME);
}

// Goes further than the close button and escape, which hand back the same result: it also resumes
// the game manager, before the popup closes. Without a manager the popup still closes normally.
void QuitPopupHandler::OnClickResume(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  QVSoundHelper::Play("popdown");
  if (GameManager* gm = QKVUtils::GM) gm->Resume();
  Scene::ClosePopup(kName, QUIT_RESULT::RESUME);
}

// Leaves the game untouched; ending the attempt is up to whoever receives QUIT.
void QuitPopupHandler::OnClickQuit(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, QUIT_RESULT::QUIT);
}

// Needs the container that Build stores in missionContainer. AbandonMissions is the counterpart,
// called from OnLeavePopup.
void QuitPopupHandler::ShowRemainMissions() { missions.Show(missionContainer, kIconPitch, 0.f, -1.f, kIconScale); }
void QuitPopupHandler::AbandonMissions() { missions.Clear(); }

rt::GameObject* QuitPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  // The handler goes on f.member because the buttons below send their messages to that object.
  auto* h = f.member->AddComponent<QuitPopupHandler>();
  h->cam = SceneMember::CameraOf(f.member);
  rt::Transform* form = f.form->transform();
  rt::GameObject* target = f.member;
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 560.f}, {0.f, 0.f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {400.f, 110.f}, {0.f, 2.7f, 0.1f});
  PopupKit::Text(form, "title", "Quit Level?", {0.f, 2.76f, -0.1f}, 0.46f, PopupKit::kWhite, true, true);
  PopupKit::IconButton(form, "close", "btn_close", {2.3f, 2.45f, -0.2f}, 0.9f, target, "OnClickClose");
  PopupKit::Text(form, "warning", "Goals still to go:", {0.f, 1.75f, -0.1f}, 0.38f, PopupKit::kPinkText, true);
  h->missionContainer = PopupKit::GoalWell(form, 0.65f);
  PopupKit::Button(form, "quit", "btn_orange", {220.f, 130.f}, {-1.2f, -1.2f, -0.1f}, "Quit", target, "OnClickQuit", 0.44f);
  PopupKit::Button(form, "resume", "btn_green", {220.f, 130.f}, {1.2f, -1.2f, -0.1f}, "Resume", target, "OnClickResume", 0.4f);
  return f.member;
}
