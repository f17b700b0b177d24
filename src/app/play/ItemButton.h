#pragma once
// The count, lock and plus display on each of the play overlay's three booster toggles: locked until the
// player record unlocks the item (or the cheat switch is on), then the count owned, or a plus sign when
// none is owned (pressing the toggle then offers to buy it).
#include "runtime/Behaviour.h"
#include "runtime/Object.h"

namespace rt {
class BoxCollider;
namespace tk {
class TextMesh;
}
}  // namespace rt

enum class PLAY_ITEM_TYPE : int { HAMMER = 0, MAGICWAND = 1, HONEYBRUSH = 2 };

class ItemButton : public rt::Behaviour {
  RT_COMPONENT(ItemButton, rt::Behaviour, "ItemButton")

 public:
  ItemButton() = default;

  PLAY_ITEM_TYPE itemType = PLAY_ITEM_TYPE::HAMMER;
  rt::GameObject* contents = nullptr;
  rt::tk::TextMesh* itemCount = nullptr;
  rt::GameObject* lockIcon = nullptr;
  rt::GameObject* plusIcon = nullptr;
  bool isLocked = true;
  rt::BoxCollider* boxCollider = nullptr;

  // The wallet item id of a type ("hammer", "magicwand", "honeybrush").
  static const char* ItemId(PLAY_ITEM_TYPE type);

  void Awake() override;
  // Reads the lock state from the player record.
  void Reset();
  // Refreshes the count (a locked button keeps what it shows).
  void UpdateItem();
};
