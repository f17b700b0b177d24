/*
 * Declares the shared base for usable controls, the colours it tints with, and a push button built
 * on it. Selectable stores raw input flags and derives its visible state from them on demand;
 * derived classes read the flags through protected accessors and call ApplyState after changing
 * what affects the look. Button only adds an event, raised by both pointer click and submit.
 */
#pragma once
// Something the pointer and the keyboard can use: interactable, a transition that tints its target
// graphic by state (normal, highlighted, pressed, selected, disabled) on top of the graphic's own
// colour, and selection on press.
#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/ui/EventInterfaces.h"
#include "runtime/ui/UIEvent.h"

namespace rt::ui {

class Graphic;

// One tint for each SelectionState. By default highlighted and selected look alike, and disabled
// has the pressed grey at half alpha.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
  RT_COMPONENT(Selectable, Behaviour, "Engine.UI.Selectable")

 public:
  enum class Transition { None = 0, ColorTint = 1 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  // This and the next two are plain fields: assigning them repaints nothing, and the new value
  // shows when ApplyState next runs.
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  // The control's own switch only; use IsInteractable to take canvas groups into account.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Interactable, and no canvas group above says otherwise.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnMove(AxisEventData& e) override;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Protected, so outside code can't construct a bare Selectable; concrete controls derive from
  // it.
  Selectable() = default;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return hasSelection_; }
  void ApplyState();

 private:
  // Changed through SetInteractable, which also drops the selection and refreshes the tint.
  bool interactable_ = true;
  // These three are independent and may be true together; currentSelectionState ranks them.
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  RT_COMPONENT(Button, Selectable, "Engine.UI.Button")

 public:
  Event<> onClick;

  Button() = default;
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
};

}  // namespace rt::ui
