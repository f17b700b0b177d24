/*
 * Asks whether the player enjoys the game and reports one of three outcomes: true, false, or no
 * result at all. The opener picks the next question from that. Build has SmallKit::Ask create the
 * window from a description, then adds the handler and two pictures.
 */
#include "popups/rating/HavingFunPopupHandler.h"

#include "framework/sound/QVSoundHelper.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(HavingFunPopupHandler, {"DoDataExchange", &HavingFunPopupHandler::DoDataExchange},
            {"OnEnterPopup", &HavingFunPopupHandler::OnEnterPopup}, {"OnLeavePopup", &HavingFunPopupHandler::OnLeavePopup},
            {"OnEscape", &HavingFunPopupHandler::OnEscape}, {"OnClickYes", &HavingFunPopupHandler::OnClickYes},
            {"OnClickNotReally", &HavingFunPopupHandler::OnClickNotReally});

void HavingFunPopupHandler::OnEnterPopup(const rt::Any&) { QVSoundHelper::Play("popup"); }

// Passes no second argument on purpose of the result: a false here would count as "Not really" and
// lead on to the feedback question.
void HavingFunPopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName);
}

void HavingFunPopupHandler::OnClickYes(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, true);
}

void HavingFunPopupHandler::OnClickNotReally(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, false);
}

rt::GameObject* HavingFunPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SmallKit::Question q;
  q.titleKey = "havingfun_title";
  q.titleEnglish = "Having fun?";
  q.messageKey = "havingfun_message";
  q.messageEnglish = "Are you enjoying\nNibbleton?";
  // The left button answers false and the right one true; the handler names must match the message
  // table.
  q.left = {"btnNotReally", "btn_orange", "havingfun_no", "Not really", "OnClickNotReally"};
  q.right = {"btnYes", "btn_green", "havingfun_yes", "Yes!", "OnClickYes"};
  PopupKit::Frame f = SmallKit::Ask(root, name, position, q);
  f.member->AddComponent<HavingFunPopupHandler>();
  rt::Transform* form = f.form->transform();
  // The portrait stands left of centre and the heart right of it, 0.1 higher (0.15 against 0.05
  // above kPictureY).
  PopupKit::Sprite(form, "picture", "redhood_happy1", {-0.55f, SmallKit::kPictureY + 0.05f, -0.1f}, 0.85f);
  SmallKit::Sprite(form, "heart", "icon_heart", {0.75f, SmallKit::kPictureY + 0.15f, -0.1f}, 0.75f);
  return f.member;
}
