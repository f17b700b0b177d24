/*
 * Keeps a control's pointer and selection flags up to date and turns them into one tint on its
 * target graphic. Each pointer or selection handler changes its flag and then calls ApplyState,
 * which asks currentSelectionState for the state that wins. Selection itself belongs to the
 * EventSystem: this code requests it, and hasSelection_ follows through OnSelect and OnDeselect.
 * Button adds a click event behind the same interactable checks.
 */
#include "runtime/ui/Selectable.h"

#include "runtime/GameObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/PropertyText.h"

namespace rt::ui {

namespace {
using namespace detail;
// What the test-automation server may read by name.
const bool kProperties = ::rt::detail::RegisterProperties(Selectable::StaticType(),
    {Prop<Selectable>("interactable", [](const Selectable& s) { return BoolText(s.interactable()); })},
    {});
}  // namespace

void Selectable::SetInteractable(bool v) {
  if (v == interactable_) return;
  interactable_ = v;
  // A control that can't be used gives up the selection, but only if the event system still names
  // this object, so another object's selection is left alone.
  if (!v && hasSelection_)
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  ApplyState();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(gameObject()); }

// The flags can overlap, so the order of the tests is the priority. A control that was just
// pressed is usually also selected and under the pointer, yet reports Pressed; a disabled one
// reports Disabled whatever its flags say.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyState() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (transition != Transition::ColorTint) {
    // White replaces any state colour left from before the transition was switched off.
    g->SetStateTint(Color::white());
    return;
  }
  switch (currentSelectionState()) {
    case SelectionState::Normal: g->SetStateTint(colors.normalColor); break;
    case SelectionState::Highlighted: g->SetStateTint(colors.highlightedColor); break;
    case SelectionState::Pressed: g->SetStateTint(colors.pressedColor); break;
    case SelectionState::Selected: g->SetStateTint(colors.selectedColor); break;
    case SelectionState::Disabled: g->SetStateTint(colors.disabledColor); break;
  }
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // Does nothing while the event system is in the middle of a selection change, which avoids
  // starting a nested one.
  if (es && !es->alreadySelecting()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  if (IsInteractable() && e.eventSystem) e.eventSystem->SetSelectedGameObject(gameObject(), &e);
  // Set even when the control isn't interactable; Disabled is tested first, so the press doesn't
  // show.
  pointerDown_ = true;
  ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  pointerDown_ = false;
  ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyState();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  ApplyState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  ApplyState();
}

// Moves are the keyboard's; the toolkit keeps selection where it is (no automatic neighbours).
void Selectable::OnMove(AxisEventData&) {}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
  // A disabled control can miss the matching exit or up event, so both flags are cleared here
  // rather than left to show when it is enabled again.
  pointerInside_ = pointerDown_ = false;
  if (hasSelection_)
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  hasSelection_ = false;
}

void Button::OnPointerClick(PointerEventData& e) {
  // Interactability is tested at the click, so a button switched off between press and release
  // doesn't fire.
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnSubmit(BaseEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace rt::ui
