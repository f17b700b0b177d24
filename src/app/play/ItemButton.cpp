#include "app/play/ItemButton.h"

#include <string>

#include "framework/platform/Profile.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/TextMesh.h"

const char* ItemButton::ItemId(PLAY_ITEM_TYPE type) {
  switch (type) {
    case PLAY_ITEM_TYPE::HAMMER: return "hammer";
    case PLAY_ITEM_TYPE::MAGICWAND: return "magicwand";
    case PLAY_ITEM_TYPE::HONEYBRUSH: return "honeybrush";
  }
  return "";
}

void ItemButton::Awake() {
  if (!boxCollider) boxCollider = GetComponent<rt::BoxCollider>();
}

void ItemButton::Reset() {
  bool unlocked = false;
  // The overlay is built, and its buttons reset, before the loader has chosen a data set: there is no
  // tree to read yet (reading would look for, and log the lack of, a set without a name). The overlay
  // resets them again as it opens on a level.
  Data::Root* root = Root::GetPostfix().empty() ? Root::Held() : Root::Data();
  if (root && root->gameData) {
    const Data::GameDataRecord& r = root->gameData->record();
    switch (itemType) {
      case PLAY_ITEM_TYPE::HAMMER: unlocked = r.HammerUnlocked; break;
      case PLAY_ITEM_TYPE::MAGICWAND: unlocked = r.MagicWandUnlocked; break;
      case PLAY_ITEM_TYPE::HONEYBRUSH: unlocked = r.HoneyBrushUnlocked; break;
    }
  }
  isLocked = !unlocked;
  if (Pallomir::Profile::IsEnableCheat()) isLocked = false;
  if (contents) contents->SetActive(!isLocked);
  if (boxCollider) boxCollider->SetEnabled(!isLocked);
  if (lockIcon) lockIcon->SetActive(isLocked);
}

void ItemButton::UpdateItem() {
  if (isLocked) return;
  const int count = Pallomir::Wallet::GetItemCount(ItemId(itemType));
  if (itemCount) {
    itemCount->SetText(count > 0 ? std::to_string(count) : std::string());
    itemCount->Commit();
    itemCount->gameObject()->SetActive(count > 0);
  }
  if (plusIcon) plusIcon->SetActive(count <= 0);
}
