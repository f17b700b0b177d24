/*
 * Shows whichever reward is passed in at entry, using one set of objects made beforehand. Build
 * creates the texts empty and the icon with a first picture, and stores pointers to them in the
 * handler; OnEnterPopup relies on those pointers to write the reward's own texts and count. The
 * picture, icon scale and name come from a constant table indexed by the reward's kind.
 */
#include "popups/small/RewardPopupHandler.h"

#include <array>

#include "app/root/Director.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/sound/QVSoundHelper.h"
#include "popups/small/PopupText.h"
#include "popups/small/SmallKit.h"
#include "runtime/GameObject.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(RewardPopupHandler, {"DoDataExchange", &RewardPopupHandler::DoDataExchange},
            {"OnEnterPopup", &RewardPopupHandler::OnEnterPopup}, {"OnLeavePopup", &RewardPopupHandler::OnLeavePopup},
            {"OnEscape", &RewardPopupHandler::OnEscape}, {"OnClickOK", &RewardPopupHandler::OnClickOK});

using Pallomir::Diagnostics::Debugger;

namespace {

// In the order of REWARD_ITEM_TYPE.
constexpr std::array<RewardPopupHandler::Look, 10> kLooks = {{
    {"line_green", "reward_line", "LINE JEWEL", 2.f},
    {"buy_item_jewelboom", "reward_bomb", "BOMB JEWEL", 1.f},
    {"buy_item_rainbow", "reward_rainbow", "RAINBOW JEWEL", 1.f},
    {"buy_item_time", "reward_time", "ADD TIME", 1.f},
    {"buy_item_move", "reward_move", "ADD MOVES", 1.f},
    {"item_hammer", "reward_hammer", "HAMMER", 1.5f},
    {"buy_item_bomb", "reward_cross", "CROSS BOMB", 1.f},
    {"buy_item_change", "reward_swap", "SWAP", 1.f},
    {"buy_item_magicstick", "reward_magicstick", "MAGIC STICK", 1.f},
    {"coins", "", "", 1.f},
}};

}  // namespace

// Uses the kind's number as the row: HAMMER is 5 and gives "item_hammer" at scale 1.5, while -1 or
// 10 gives null. The pointer leads into constant data, so the caller has nothing to free.
const RewardPopupHandler::Look* RewardPopupHandler::LookOf(REWARD_ITEM_TYPE type) {
  auto i = static_cast<int>(type);
  return i >= 0 && i < static_cast<int>(kLooks.size()) ? &kLooks[static_cast<std::size_t>(i)] : nullptr;
}

void RewardPopupHandler::Awake() { Director::InspectPublicField(this); }

void RewardPopupHandler::OnEnterPopup(const rt::Any& param) {
  const RewardItem* item = rt::AnyAs<RewardItem>(param);
  Debugger::Assert(item != nullptr, "RewardPopupHandler.OnEnterPopup : Param is wrong.");
  // Guards the reads below should the assertion return on a wrong parameter. The sound at the end
  // is outside this block.
  if (item) {
    // The heights 0.46 and 0.32 repeat those given to the two meshes in Build, so change them in
    // pairs. Text wider than 3.1 or 4.5 is shrunk.
    PopupKit::SetTextFit(title, item->Title, 0.46f, 3.1f);
    PopupKit::SetTextFit(description, item->Description, 0.32f, 4.5f);
    std::string count = std::to_string(item->Count);
    // Three hammers read "x 3", 250 coins read "250", and a count of 0 reads "0" for any kind.
    if (item->Type != REWARD_ITEM_TYPE::COIN && item->Count > 0) count = "x " + count;
    PopupKit::SetText(itemCountText, count);
    // The icon is reused, so a kind without a look would otherwise keep the scale of an earlier
    // reward, such as the hammer's 1.5.
    if (icon) icon->SetScale({1.f, 1.f, 1.f});
    if (const Look* look = LookOf(item->Type)) {
      if (icon) {
        icon->SetSprite(SmallKit::Atlas(), look->sprite);
        icon->SetScale({look->scale, look->scale, 1.f});
      }
      // Coins have an empty name key: the name is blanked, which also removes one left by an
      // earlier reward, and the string table is not asked for an empty key.
      PopupKit::SetText(itemName, *look->nameKey ? PopupText::Get(look->nameKey, look->name) : std::string());
    }
  }
  QVSoundHelper::Play("popup");
}

void RewardPopupHandler::OnLeavePopup() { QVSoundHelper::Play("popup"); }

void RewardPopupHandler::OnEscape() { Scene::ClosePopup(kName); }

void RewardPopupHandler::OnClickOK(rt::tk::UIItem*) {
  QVSoundHelper::Play("button_click");
  Scene::ClosePopup(kName);
}

rt::GameObject* RewardPopupHandler::Build(rt::Transform* root, const std::string& name, rt::Vector3 position) {
  PopupKit::Frame f = PopupKit::Member(root, name, position, PopupAnimation::DIRECTION::UP, PopupAnimation::DIRECTION::DOWN);
  auto* h = f.member->AddComponent<RewardPopupHandler>();
  rt::Transform* form = f.form->transform();
  PopupKit::Sliced(form, "panel", "popup_panel", {520.f, 600.f}, {0.f, 0.f, 0.3f});
  PopupKit::Sliced(form, "header", "popup_header", {400.f, 110.f}, {0.f, 2.75f, 0.1f});
  // Plain text, not a SmallKit::Label: the words come from the reward, and a label with a table
  // key would write its own text back each time it is enabled.
  h->title = PopupKit::Text(form, "title", "", {0.f, 2.81f, -0.1f}, 0.46f, PopupKit::kWhite, true, true);
  PopupKit::Sprite(form, "glow", "burst", {0.f, 1.2f, 0.f}, 0.8f);
  h->icon = SmallKit::Sprite(form, "icon", "coins", {0.f, 1.2f, -0.1f}, 1.f);
  h->itemName = PopupKit::Text(form, "itemName", "", {0.f, -0.05f, -0.1f}, 0.4f, PopupKit::kPinkText, true);
  h->itemCountText = PopupKit::Text(form, "itemCountText", "", {0.f, -0.62f, -0.1f}, 0.52f, PopupKit::kInk, true);
  h->description = PopupKit::Text(form, "description", "", {0.f, -1.3f, -0.1f}, 0.32f, PopupKit::kInk, false);
  // The method name must match the message table exactly, with the capital K of "OnClickOK".
  SmallKit::Button(form, "btnOk", "btn_green", {240.f, 120.f}, {0.f, -2.2f, -0.1f}, "popup_ok", "OK", f.member, "OnClickOK");
  return f.member;
}
