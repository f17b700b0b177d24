/*
 * Runs a palette entry's sub-panel: a right click selects the entry and flips the panel, a left
 * click or losing the selection closes it, and picking a variant copies its look onto the entry's
 * toggle first.
 */
#include "editor/palette/EditItem.h"

#include "editor/palette/LEItem.h"
#include "runtime/GameObject.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Toggle.h"

void EditItem::Awake() {
  if (!toggle) toggle = gameObject()->GetComponent<rt::ui::Toggle>();
}

bool EditItem::SubPanelShown() const { return subPanel && subPanel->gameObject()->activeSelf(); }

void EditItem::ShowSubPanel(bool shown) {
  // An entry's sub-panel is made the first time it opens.
  if (LEItem* item = gameObject()->GetComponent<LEItem>(); item && !subPanel) {
    // With no panel yet, opening is left to LEItem and closing has nothing to do.
    if (shown) item->SetVariantsActive(true);
    return;
  }
  if (subPanel && subPanel->gameObject()->activeSelf() != shown) subPanel->gameObject()->SetActive(shown);
}

void EditItem::OnPointerClick(rt::ui::PointerEventData& e) {
  if (e.button == rt::ui::InputButton::Left) {
    // The release of a long press that opened the variants leaves them open.
    LEItem* item = gameObject()->GetComponent<LEItem>();
    if (item && item->openedByLongPress) return;
    if (SubPanelShown()) ShowSubPanel(false);
  } else if (e.button == rt::ui::InputButton::Right) {
    if (toggle) toggle->SetIsOn(true);
    ShowSubPanel(!SubPanelShown());
  }
}

void EditItem::OnSelected() {
  // Acts only when the toggle is off, so selecting the entry leaves its open panel alone.
  if (toggle && !toggle->isOn()) ShowSubPanel(false);
}

void EditItem::OnSubSelected(int index) {
  auto* image = toggle ? dynamic_cast<rt::ui::Image*>(toggle->targetGraphic.get()) : nullptr;
  // With three sub-images, index -1 or 3 keeps the entry's picture, as does an empty slot; the
  // panel closes regardless.
  if (image && index >= 0 && index < static_cast<int>(subImages.size()) && subImages[static_cast<size_t>(index)]) {
    const rt::ui::Image* from = subImages[static_cast<size_t>(index)].get();
    image->SetSprite(from->sprite());
    image->SetColor(from->color());
    image->transform()->SetLocalRotation(from->transform()->localRotation());
  }
  ShowSubPanel(false);
}
