/*
 * Keeps a palette entry's settings and makes the entry the current tool. The setters store their
 * value and then call Choose, which hides the variant buttons if asked and hands the item to
 * LEHelper. Update times a held press with the flag that the pointer handlers keep, and a long
 * enough one opens the variants through SetVariantsActive, which builds them on first use.
 */
#include "editor/palette/LEItem.h"

#include <charconv>

#include "editor/cells/LEHelper.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Toggle.h"

namespace {
// How long a press is held before the entry shows its variants.
constexpr float kLongPressSeconds = 0.5f;
}  // namespace

rt::ui::Toggle* LEItem::Switch() const { return gameObject()->GetComponent<rt::ui::Toggle>(); }

rt::ui::Image* LEItem::Icon() const {
  rt::ui::Toggle* t = Switch();
  return t ? dynamic_cast<rt::ui::Image*>(t->targetGraphic.get()) : nullptr;
}

rt::ui::Image* LEItem::VariantImage(int n) const {
  if (n < 0 || n >= static_cast<int>(variantImages.size())) return nullptr;
  return variantImages[static_cast<size_t>(n)].get();
}

void LEItem::OnPointerEnter(rt::ui::PointerEventData&) { isMouseOver = true; }
void LEItem::OnPointerExit(rt::ui::PointerEventData&) { isMouseOver = false; }

void LEItem::Choose(bool hideVariants) {
  if (hideVariants) SetVariantsActive(false);
  LEHelper::CurrentItem(this);
}

void LEItem::OnSelectedEmpty(int value) {
  strength = static_cast<STRENGTH>(0);
  index = value;
  Choose(true);
}

void LEItem::OnSelectedCreator(int value) {
  strength = static_cast<STRENGTH>(0);
  index = value;
  Choose(true);
}

void LEItem::OnSelectedETC(int value) {
  index = value;
  Choose(true);
}

void LEItem::OnSelectedColor(int value) {
  color = static_cast<COLOR>(value);
  Choose(true);
}

void LEItem::OnSelectedStrength(int value) {
  strength = static_cast<STRENGTH>(value);
  Choose(true);
}

void LEItem::OnSelectedPieceStrength(int value) {
  pieceStrength = static_cast<PIECE_STRENGTH>(value);
  Choose(true);
}

void LEItem::OnSelectedPuzzle(int value) {
  puzzleType = value;
  Choose(true);
}

void LEItem::OnSelectedShade(int value) {
  shaded = static_cast<SHADED>(value);
  Choose(true);
}

void LEItem::OnSelectedBlockerH(int value) {
  blockerH = value;
  Choose(true);
}

void LEItem::OnSelectedBlockerV(int value) {
  blockerV = value;
  Choose(true);
}

// The number has to use up the whole text: 12 is taken, while 12a, an empty text or a number too
// large for an int returns before anything is changed. Variants that are open stay open.
void LEItem::OnSelectedInputText(const std::string& text) {
  int value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || fault != std::errc() || end != text.data() + text.size()) return;
  pieceStrength = static_cast<PIECE_STRENGTH>(value);
  Choose(false);
}

void LEItem::OnSelectedEntry() { Choose(false); }

void LEItem::SetVariantsActive(bool active) {
  if (active && !variants && buildVariants) {
    // Taken out and cleared before the call, so the build runs once even if it leads back here.
    // Hiding variants that were never built builds nothing.
    auto build = std::move(buildVariants);
    buildVariants = nullptr;
    build(*this);
  }
  if (rt::GameObject* v = variants.get(); v && v->activeSelf() != active) v->SetActive(active);
}

void LEItem::UpdateImage(const rt::ui::Image* img) {
  rt::ui::Image* target = Icon();
  if (!target || !img) return;
  target->SetSprite(img->sprite());
  target->SetColor(img->color());
}

void LEItem::Update() {
  if (!rt::Input::GetMouseButton(0)) openedByLongPress = false;
  const bool held = isMouseOver && rt::Input::GetMouseButton(0);
  if (!held) {
    pressedSec = 0.f;
    return;
  }
  const float now = rt::Time::unscaledTime();
  if (pressedSec == 0.f) {
    pressedSec = now > 0.f ? now : 1e-6f;  // 0 means "not pressed"
    return;
  }
  // A press first seen at 10.0 opens the variants on the first frame after 10.5.
  if (now - pressedSec > kLongPressSeconds) {
    if (variants || buildVariants) openedByLongPress = true;
    SetVariantsActive(true);
    // Starts the timing afresh while the button is still held; opening again then has no effect as
    // long as the panel is active.
    pressedSec = 0.f;
  }
}
