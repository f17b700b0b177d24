/*
 * Builds a one-answer question through SmallKit::Ask and adds a picture to it. The buttons send
 * messages by method name, so the names given in Build must match entries of the message table,
 * which leads them to the methods. Both click methods end in Scene::ClosePopup under the popup's
 * name.
 */
#include "popups/small/ConnectionErrorPopupHandler.h"

#include "framework/sound/QVSoundHelper.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(ConnectionErrorPopupHandler, {"DoDataExchange", &ConnectionErrorPopupHandler::DoDataExchange},
            {"OnEnterPopup", &ConnectionErrorPopupHandler::OnEnterPopup},
            {"OnLeavePopup", &ConnectionErrorPopupHandler::OnLeavePopup},
            {"OnEscape", &ConnectionErrorPopupHandler::OnEscape}, {"OnClickOk", &ConnectionErrorPopupHandler::OnClickOk},
            {"OnClickClose", &ConnectionErrorPopupHandler::OnClickClose});

void ConnectionErrorPopupHandler::OnClickOk(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

void ConnectionErrorPopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

rt::GameObject* ConnectionErrorPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SmallKit::Question q;
  q.titleKey = "connection_title";
  q.titleEnglish = "Oops!";
  q.messageKey = "connection_message";
  q.messageEnglish = "Connection failed.\nPlease check your network\nand try again.";
  // Only the right answer is filled in; with no left name, Ask centres this button at x 0.
  q.right = {"btnOk", "btn_green", "popup_ok", "OK", "OnClickOk"};
  q.closeMethod = "OnClickClose";
  PopupKit::Frame f = SmallKit::Ask(root, name, position, q);
  f.member->AddComponent<ConnectionErrorPopupHandler>();
  rt::Transform* form = f.form->transform();
  SmallKit::Sprite(form, "picture", "icon_wifi_off", {0.f, SmallKit::kPictureY + 0.15f, -0.1f}, 0.95f);
  // Ask puts the message at y -0.25; it moves down by 0.1 here, below the picture. The lookup
  // depends on the name "message" that Ask gives the label.
  if (rt::Transform* message = form->Find("message")) message->SetLocalPosition({0.f, -0.35f, -0.1f});
  return f.member;
}
