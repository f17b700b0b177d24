/*
 * Turns the handler calls that ExecuteEvents makes on a component into calls of listeners kept in
 * a list. The sender first asks WantsEvent about the handler's kind. If the answer is true, it
 * calls the matching On method, which hands its own type and the event data to Run, and Run
 * invokes the entries of that type in list order. Both steps read the same list, so a change to it
 * affects what the object receives as well as who is called.
 */
#pragma once
// Calls listeners for the events listed in its entries. It takes part only in the kinds of events it
// has entries for, so a trigger that listens to presses does not capture drags meant for a scroll
// view above it.
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/ui/EventInterfaces.h"
#include "runtime/ui/UIEvent.h"

namespace rt::ui {

// EventKind is mapped to these by a switch, not a cast, so the numbers of the two enums need not
// agree.
enum class EventTriggerType {
  PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4,
  Drag = 5, Drop = 6, Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11,
  InitializePotentialDrag = 12, BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16,
};

// Since it implements every handler interface, the cast to a handler succeeds whatever the event,
// and WantsEvent is what narrows the kinds it receives.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler, public IPointerExitHandler,
                     public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                     public IInitializePotentialDragHandler, public IBeginDragHandler,
                     public IDragHandler, public IEndDragHandler, public IDropHandler, public IScrollHandler,
                     public IUpdateSelectedHandler, public ISelectHandler, public IDeselectHandler,
                     public IMoveHandler, public ISubmitHandler, public ICancelHandler {
  RT_COMPONENT(EventTrigger, Behaviour, "Engine.EventSystems.EventTrigger")

 public:
  using TriggerEvent = Event<BaseEventData&>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };
  // Several entries may share a type; each of them is called.
  std::vector<Entry> triggers;

  EventTrigger() = default;

  // Appends an entry with one listener.
  void AddEntry(EventTriggerType type, TriggerEvent::Listener listener);

  // One drag entry claims all four drag kinds. With only a Drag entry, BeginDrag is wanted too,
  // and Run then finds no match and calls nothing. Drop is outside that family and needs its own
  // entry.
  bool WantsEvent(EventKind kind) const override;

  // Listeners get the sender's own data object through its base type, so one that needs pointer
  // fields has to cast it down.
  void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Run(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Run(EventTriggerType::Drop, e); }
  void OnScroll(PointerEventData& e) override { Run(EventTriggerType::Scroll, e); }
  void OnUpdateSelected(BaseEventData& e) override { Run(EventTriggerType::UpdateSelected, e); }
  void OnSelect(BaseEventData& e) override { Run(EventTriggerType::Select, e); }
  void OnDeselect(BaseEventData& e) override { Run(EventTriggerType::Deselect, e); }
  void OnMove(AxisEventData& e) override { Run(EventTriggerType::Move, e); }
  void OnSubmit(BaseEventData& e) override { Run(EventTriggerType::Submit, e); }
  void OnCancel(BaseEventData& e) override { Run(EventTriggerType::Cancel, e); }

 private:
  void Run(EventTriggerType type, BaseEventData& e);
};

}  // namespace rt::ui
