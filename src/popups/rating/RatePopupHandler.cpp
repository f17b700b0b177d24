/*
 * Asks for a store rating and closes with true for Rate and false for a refusal. Agreeing first
 * stores the rated mark in the progress record, then opens the store page and closes the popup.
 * Build gets the window from SmallKit::Ask and adds an arch of five stars above the message.
 */
#include "popups/rating/RatePopupHandler.h"

#include "framework/sound/QVSoundHelper.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "popups/small/ExternalPages.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(RatePopupHandler, {"DoDataExchange", &RatePopupHandler::DoDataExchange},
            {"OnEnterPopup", &RatePopupHandler::OnEnterPopup}, {"OnLeavePopup", &RatePopupHandler::OnLeavePopup},
            {"OnEscape", &RatePopupHandler::OnEscape}, {"OnClickSend", &RatePopupHandler::OnClickSend},
            {"OnClickNoThanks", &RatePopupHandler::OnClickNoThanks});

void RatePopupHandler::OnEnterPopup(const rt::Any&) { QVSoundHelper::Play("popup"); }

void RatePopupHandler::OnEscape() {
  QVSoundHelper::Play("popdown");
  Scene::ClosePopup(kName, false);
}

void RatePopupHandler::OnClickSend(rt::tk::UIItem*) {
  // Stored before the trip out, so a player who never comes back is not asked again.
  Data::Root* data = ::Root::Data();
  if (data && data->gameData) {
    // The mark has to be set before SaveContext, which saves the record it belongs to; Prefs::Save
    // comes last.
    data->gameData->record().Rated = true;
    data->gameData->SaveContext();
    rt::Prefs::Save();
  } else {
    // Only the mark is lost in this case: the store still opens and the popup still closes with
    // true.
    rt::Log::Warning("RatePopupHandler.OnClickSend : no progress record to mark as rated");
  }
  ExternalPages::OpenStore("RatePopupHandler.OnClickSend", true);
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, true);
}

// Leaves the Rated mark as it is, so a refusal is not stored as a rating.
void RatePopupHandler::OnClickNoThanks(rt::tk::UIItem*) {
  QVSoundHelper::Play("popdown");
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName, false);
}

rt::GameObject* RatePopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  SmallKit::Question q;
  q.titleKey = "rate_title";
  q.titleEnglish = "Rate us";
  q.messageKey = "rate_message";
  q.messageEnglish = "Would you rate Nibbleton\nin the store?\nIt helps us a lot!";
  q.left = {"btnNoThanks", "btn_orange", "rate_no", "No, thanks", "OnClickNoThanks"};
  q.right = {"btnRate", "btn_green", "rate_yes", "Rate", "OnClickSend"};
  PopupKit::Frame f = SmallKit::Ask(root, name, position, q);
  f.member->AddComponent<RatePopupHandler>();
  rt::Transform* form = f.form->transform();
  rt::GameObject* stars = rt::GameObject::Create("picture", form);
  stars->transform()->SetLocalPosition({0.f, SmallKit::kPictureY + 0.15f, -0.1f});
  // Spaces the stars evenly around the centre: x runs -1.7, -0.85, 0, 0.85, 1.7. The lifts 0,
  // 0.08, 0.18, 0.08, 0 form the arch, with the middle star larger. Each star gets its own depth,
  // from 0 to -0.04, so neighbours that overlap have a fixed order.
  for (int i = 0; i < 5; ++i) {
    const float x = -1.7f + 0.85f * static_cast<float>(i);
    const float lift = (i == 2) ? 0.18f : (i == 1 || i == 3) ? 0.08f : 0.f;
    PopupKit::Sprite(stars->transform(), "star" + std::to_string(i + 1), "star_on", {x, lift, -0.01f * static_cast<float>(i)},
                     i == 2 ? 0.72f : 0.6f);
  }
  // Gives the three-line message its own height. The child is looked up by name, and without it
  // the step is skipped.
  if (rt::Transform* message = form->Find("message")) message->SetLocalPosition({0.f, -0.3f, -0.1f});
  return f.member;
}
