/*
 * Tells the player that a new version is out and sends them to the store page if they agree. Build
 * lays the popup out through SmallKit::Ask with a general message, then finds that message on the
 * form and keeps it in description. When the popup opens, OnEnterPopup has UpdateDescription
 * replace it with a text naming the store, where the store is one it knows.
 */
#include "popups/small/UpdatePopupHandler.h"

#include "framework/sound/QVSoundHelper.h"
#include "popups/small/ExternalPages.h"
#include "popups/small/PopupText.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "runtime/tk/TextMesh.h"
#include "screens/scene/Scene.h"
#include "services/consent/ConsentLinks.h"

// Build gives the buttons their handlers as strings, so a name changed in this table has to change
// there too.
RT_MESSAGES(UpdatePopupHandler, {"DoDataExchange", &UpdatePopupHandler::DoDataExchange},
            {"OnEnterPopup", &UpdatePopupHandler::OnEnterPopup}, {"OnLeavePopup", &UpdatePopupHandler::OnLeavePopup},
            {"OnEscape", &UpdatePopupHandler::OnEscape}, {"OnClickUpdate", &UpdatePopupHandler::OnClickUpdate},
            {"OnClickClose", &UpdatePopupHandler::OnClickClose});

namespace {
// Used both for the label's own layout in Build and for the text set on entering, so that either
// message is fitted to the same box.
constexpr float kDescriptionHeight = 0.34f;
constexpr float kDescriptionWidth = 4.5f;
}  // namespace

void UpdatePopupHandler::OnEnterPopup(const rt::Any&) { UpdateDescription(); }

void UpdatePopupHandler::OnEscape() { Scene::ClosePopup(kName); }

void UpdatePopupHandler::OnClickUpdate(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  ExternalPages::OpenStore("UpdatePopupHandler.OnClickUpdate", false);
  Scene::ClosePopup(kName);
}

void UpdatePopupHandler::OnClickClose(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

void UpdatePopupHandler::UpdateDescription() {
  const PlatformContext::StoreType store = ExternalPages::Store();
  std::string_view storeName;
  if (store == PlatformContext::StoreType::AppleStore) storeName = "App Store";
  if (store == PlatformContext::StoreType::GoogleStore) storeName = "Google Play";
  // A store other than these two leaves the name empty, and the general message from Build stays.
  if (storeName.empty() || !description) return;
  std::string format = PopupText::Get("update_description", "New version is now available!\nUpdate from {0}\n& enjoy Nibbleton more!");
  // With the English text and the Google store, the second line reads "Update from Google Play".
  PopupKit::SetTextFit(description, ConsentLinks::FormatText(format, {storeName}), kDescriptionHeight, kDescriptionWidth);
}

rt::GameObject* UpdatePopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SmallKit::Question q;
  q.titleKey = "update_title";
  q.titleEnglish = "Update";
  q.messageKey = "update_description_default";
  q.messageEnglish = "New version is now available!\nUpdate now\n& enjoy Nibbleton more!";
  q.left = {"btnLater", "btn_orange", "update_later", "Later", "OnClickClose"};
  q.right = {"btnUpdate", "btn_green", "update_update", "Update", "OnClickUpdate"};
  q.closeMethod = "OnClickClose";
  PopupKit::Frame f = SmallKit::Ask(root, name, position, q);
  auto* h = f.member->AddComponent<UpdatePopupHandler>();
  rt::Transform* form = f.form->transform();
  SmallKit::Sprite(form, "picture", "icon_update", {0.f, SmallKit::kPictureY + 0.1f, -0.1f}, 0.95f);
  if (rt::Transform* message = form->Find("message")) {
    h->description = message->gameObject()->GetComponent<rt::tk::TextMesh>();
    message->SetLocalPosition({0.f, -0.35f, -0.1f});
    // Both limits go in before Refresh, which would otherwise work with the sizes Ask gave the
    // label.
    if (auto* label = message->gameObject()->GetComponent<PopupTextLabel>()) {
      label->height = kDescriptionHeight;
      label->maxWidth = kDescriptionWidth;
      label->Refresh();
    }
  }
  return f.member;
}
