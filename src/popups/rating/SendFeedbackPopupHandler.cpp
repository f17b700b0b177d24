/*
 * Puts a yes/no question about sending feedback by mail and closes with the answer as a bool. The
 * sound for closing comes from OnLeavePopup, which the separate closing methods therefore share.
 * Build creates the window through SmallKit::Ask and adds the handler whose methods the buttons
 * name.
 */
#include "popups/rating/SendFeedbackPopupHandler.h"

#include "app/root/Director.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/small/ExternalPages.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(SendFeedbackPopupHandler, {"DoDataExchange", &SendFeedbackPopupHandler::DoDataExchange},
            {"OnEnterPopup", &SendFeedbackPopupHandler::OnEnterPopup},
            {"OnLeavePopup", &SendFeedbackPopupHandler::OnLeavePopup}, {"OnEscape", &SendFeedbackPopupHandler::OnEscape},
            {"OnClickYes", &SendFeedbackPopupHandler::OnClickYes}, {"OnClickNO", &SendFeedbackPopupHandler::OnClickNO});

void SendFeedbackPopupHandler::Awake() { Director::InspectPublicField(this); }

void SendFeedbackPopupHandler::OnEnterPopup(const rt::Any&) { QVSoundHelper::Play("popup"); }

// Covers every way of closing, so the methods below play no closing sound themselves.
void SendFeedbackPopupHandler::OnLeavePopup() { QVSoundHelper::Play("popup"); }

void SendFeedbackPopupHandler::OnEscape() { Scene::ClosePopup(kName, false); }

// Starts the mail before closing. True reports the choice, not that a mail was sent.
void SendFeedbackPopupHandler::OnClickYes(rt::tk::UIItem*) {
  ExternalPages::SendFeedback("SendFeedbackPopupHandler.OnClickYes");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, true);
}

void SendFeedbackPopupHandler::OnClickNO(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, false);
}

rt::GameObject* SendFeedbackPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SmallKit::Question q;
  q.titleKey = "sendfeedback_title";
  q.titleEnglish = "Send feedback";
  q.messageKey = "sendfeedback_message";
  q.messageEnglish = "Would you like to send us\nyour feedback by mail?";
  // The name is matched as text, so the capitals in "OnClickNO" must stay the same here and in the
  // message table.
  q.left = {"btnNo", "btn_orange", "sendfeedback_no", "No", "OnClickNO"};
  q.right = {"btnYes", "btn_green", "sendfeedback_yes", "Yes", "OnClickYes"};
  PopupKit::Frame f = SmallKit::Ask(root, name, position, q);
  f.member->AddComponent<SendFeedbackPopupHandler>();
  // Placed relative to kPictureY, 0.1 above it.
  SmallKit::Sprite(f.form->transform(), "picture", "icon_mail", {0.f, SmallKit::kPictureY + 0.1f, -0.1f}, 1.f);
  return f.member;
}
