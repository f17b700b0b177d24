#pragma once
// One pre-level booster of the ready popup: its toggle, its count badge (the count on blue, or "+" on
// green when the wallet holds none, which opens the buy popup instead of switching it on) and the cover
// while the booster is still locked. The booster's lesson (the tutorial) grants boosters and calls
// UpdateBooster itself.
#include "runtime/Behaviour.h"

namespace rt::tk {
class Sprite;
class TextMesh;
class UIItem;
}  // namespace rt::tk

class PopupToggle;

// The pre-level boosters, in the ready popup's order; the lower-case name is the wallet item id.
enum class BOOSTER_ITEM_TYPE : int { SCORE = 0, BOMB = 1, MOVE = 2 };
const char* BoosterItemId(BOOSTER_ITEM_TYPE type);

class BoosterItem : public rt::Behaviour {
  RT_COMPONENT(BoosterItem, rt::Behaviour, "BoosterItem")

 public:
  BoosterItem() = default;

  // Screen assets.
  BOOSTER_ITEM_TYPE type = BOOSTER_ITEM_TYPE::SCORE;
  rt::GameObject* locked = nullptr;
  // The object that carries the toggle and its touch item (its collider is the child "Item"'s own).
  rt::GameObject* button = nullptr;
  PopupToggle* toggle = nullptr;
  rt::tk::TextMesh* countText = nullptr;
  rt::tk::Sprite* plus = nullptr;
  rt::tk::Sprite* countBG = nullptr;

  void UpdateBooster();
  void OnClickButton(rt::tk::UIItem* item);
  void OnToggleBooster(PopupToggle* toggle);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unsubscribe();
  int pressId_ = 0;
};
