/*
 * Drives one booster slot, which works either as a toggle for a booster the player owns or as a
 * button that buys one. UpdateBooster picks the mode from the wallet count and the progress
 * record, and runs whenever the slot is enabled and after a purchase. pressId_ holds the
 * subscription that makes a press open the buy popup, and it exists only in buying mode.
 */
#include "popups/ready/BoosterItem.h"

#include "app/records/PopupRecords.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "popups/common/PopupKit.h"
#include "popups/common/PopupToggle.h"
#include "runtime/physics/Collider.h"
#include "runtime/GameObject.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/scene/Scene.h"

RT_MESSAGES(BoosterItem, {"OnToggleBooster", &BoosterItem::OnToggleBooster}, {"OnClickButton", &BoosterItem::OnClickButton});

// These ids are the keys for the wallet's item counts, so changing one would read the count of
// another item.
const char* BoosterItemId(BOOSTER_ITEM_TYPE type) {
  switch (type) {
    case BOOSTER_ITEM_TYPE::SCORE: return "score";
    case BOOSTER_ITEM_TYPE::BOMB: return "bomb";
    case BOOSTER_ITEM_TYPE::MOVE: return "move";
  }
  return "";
}

namespace {

// Without loaded progress data the booster counts as locked.
bool Unlocked(BOOSTER_ITEM_TYPE type) {
  Data::Root* root = Root::Data();
  if (!root || !root->gameData) return false;
  const Data::GameDataRecord& r = root->gameData->record();
  switch (type) {
    case BOOSTER_ITEM_TYPE::SCORE: return r.ScoreUnlocked;
    case BOOSTER_ITEM_TYPE::BOMB: return r.BombUnlocked;
    case BOOSTER_ITEM_TYPE::MOVE: return r.MoveUnlocked;
  }
  return false;
}

BUY_ITEM_TYPE BuyTypeOf(BOOSTER_ITEM_TYPE type) {
  switch (type) {
    case BOOSTER_ITEM_TYPE::SCORE: return BUY_ITEM_TYPE::SCORE;
    case BOOSTER_ITEM_TYPE::BOMB: return BUY_ITEM_TYPE::BOMB;
    case BOOSTER_ITEM_TYPE::MOVE: return BUY_ITEM_TYPE::MOVE;
  }
  return BUY_ITEM_TYPE::BOMB;
}

rt::tk::UIItem* TouchItem(rt::GameObject* button) { return button ? button->GetComponent<rt::tk::UIItem>() : nullptr; }

}  // namespace

void BoosterItem::OnEnable() { UpdateBooster(); }

void BoosterItem::OnDisable() { Unsubscribe(); }

// Zero in pressId_ means not subscribed, so a repeated call does no harm. OnDisable needs this
// because the subscribed lambda captures this.
void BoosterItem::Unsubscribe() {
  if (rt::tk::UIItem* item = TouchItem(button); item && pressId_) item->OnClick.Remove(pressId_);
  pressId_ = 0;
}

void BoosterItem::UpdateBooster() {
  if (rt::Transform* t = transform()->Find("Item"))
    if (auto* box = t->gameObject()->GetComponent<rt::BoxCollider>(); box && !box->enabled()) box->SetEnabled(true);
  const bool unlocked = Unlocked(type);
  const int count = Pallomir::Wallet::GetItemCount(BoosterItemId(type));
  PopupKit::Show(countBG ? countBG->gameObject() : nullptr, true);
  // A count of 0 turns the toggle off for input and shows the plus sign; a count of 3 enables it
  // and shows "3" instead.
  if (count < 1) {
    if (toggle) toggle->interactable = false;
    // Guards against a second subscription when the slot is refreshed while still empty; otherwise
    // one press would open the buy popup twice.
    if (!pressId_)
      if (rt::tk::UIItem* item = TouchItem(button)) pressId_ = item->OnClick.Add([this](rt::tk::UIItem* i) { OnClickButton(i); });
    PopupKit::Show(plus ? plus->gameObject() : nullptr, true);
    if (countBG) countBG->SetSprite("btn_circle_green");
    PopupKit::Show(countText ? countText->gameObject() : nullptr, false);
  } else {
    if (toggle) toggle->interactable = true;
    // From here a press must work the toggle alone, without opening the buy popup.
    Unsubscribe();
    PopupKit::Show(countText ? countText->gameObject() : nullptr, true);
    PopupKit::SetText(countText, std::to_string(count));
    PopupKit::Show(plus ? plus->gameObject() : nullptr, false);
    if (countBG) countBG->SetSprite("btn_circle_blue");
  }
  PopupKit::Show(button, unlocked);
  PopupKit::Show(locked, !unlocked);
}

void BoosterItem::OnClickButton(rt::tk::UIItem*) {
  PopupKit::Show(countBG ? countBG->gameObject() : nullptr, true);
  // The slot may be destroyed while the buy popup is open, so the callback holds a Ref and tests
  // it instead of using this.
  rt::Ref<BoosterItem> self(this);
  Scene::ShowPopup("BuyPopup", BuyTypeOf(type), Scene::Expect<BUY_RESULT>("BuyPopup", [self](const BUY_RESULT& r) {
    BoosterItem* b = self.get();
    if (!b || r != BUY_RESULT::BUY) return;
    // Refreshing comes first: it reads the new count and makes the toggle usable, but also shows
    // the count badge, which is hidden again last because the booster is now selected.
    b->UpdateBooster();
    if (b->toggle) b->toggle->SetIsOn(true);
    PopupKit::Show(b->countBG ? b->countBG->gameObject() : nullptr, false);
  }));
  QVSoundHelper::Play("button_click");
}

// The badge gives way while the booster is selected; a null toggle is treated as off.
void BoosterItem::OnToggleBooster(PopupToggle* t) {
  QVSoundHelper::Play("button_click");
  PopupKit::Show(countBG ? countBG->gameObject() : nullptr, !(t && t->isOn()));
}
