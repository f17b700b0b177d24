/*
 * Asks the player for feedback and closes with a bool that tells the opener what was chosen. Build
 * describes the question as data, lets SmallKit::Ask create the window from it, then adds this
 * handler and a picture. The two buttons name their handlers as strings, which the message table
 * resolves.
 */
#include "popups/rating/GiveUsFeedbackPopupHandler.h"

#include "app/root/Director.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/small/ExternalPages.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(GiveUsFeedbackPopupHandler, {"DoDataExchange", &GiveUsFeedbackPopupHandler::DoDataExchange},
            {"OnEnterPopup", &GiveUsFeedbackPopupHandler::OnEnterPopup},
            {"OnLeavePopup", &GiveUsFeedbackPopupHandler::OnLeavePopup},
            {"OnEscape", &GiveUsFeedbackPopupHandler::OnEscape}, {"OnClickSend", &GiveUsFeedbackPopupHandler::OnClickSend},
            {"OnClickNoThanks", &GiveUsFeedbackPopupHandler::OnClickNoThanks});

void GiveUsFeedbackPopupHandler::Awake() { Director::InspectPublicField(this); }

void GiveUsFeedbackPopupHandler::OnEnterPopup(const rt::Any&) { QVSoundHelper::Play("popup"); }

void GiveUsFeedbackPopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, false);
}

// The mail is started before the popup closes. The true result means that Send was pressed;
// whether a mail was really sent is not checked.
void GiveUsFeedbackPopupHandler::OnClickSend(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  ExternalPages::SendFeedback("GiveUsFeedbackPopupHandler.OnClickSend");
  Scene::ClosePopup(kName, true);
}

void GiveUsFeedbackPopupHandler::OnClickNoThanks(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, false);
}

rt::GameObject* GiveUsFeedbackPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SmallKit::Question q;
  // Each text is given as a key together with its English wording.
  q.titleKey = "feedback_title";
  q.titleEnglish = "Feedback";
  q.messageKey = "feedback_message";
  q.messageEnglish = "Tell us how we can make\nNibbleton better for you!";
  // The last string names the method the button calls and must have an entry in RT_MESSAGES.
  q.left = {"btnNoThanks", "btn_orange", "feedback_no", "No, thanks", "OnClickNoThanks"};
  q.right = {"btnSend", "btn_green", "feedback_yes", "Send", "OnClickSend"};
  PopupKit::Frame f = SmallKit::Ask(root, name, position, q);
  // Added to the member that Ask returns; this component holds the methods the buttons name.
  f.member->AddComponent<GiveUsFeedbackPopupHandler>();
  SmallKit::Sprite(f.form->transform(), "picture", "icon_letter", {0.f, SmallKit::kPictureY + 0.1f, -0.1f}, 1.f);
  return f.member;
}
