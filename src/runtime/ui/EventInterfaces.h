#pragma once
// The event handler interfaces. A behaviour receives an event by implementing its interface; only
// enabled behaviours on active objects are called. A handler may also decline kinds of events it
// implements but does not want (WantsEvent), so it does not capture them from its parents.
#include <string_view>

#include "runtime/ui/EventData.h"

namespace rt::ui {

enum class EventKind {
  PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
  InitializePotentialDrag, BeginDrag, Drag, EndDrag, Drop, Scroll,
  UpdateSelected, Select, Deselect, Move, Submit, Cancel,
};

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
  virtual bool WantsEvent(EventKind) const { return true; }
};

#define RT_UI_HANDLER(Interface, Kind, Method, Data)                 \
  class Interface : public virtual IEventSystemHandler {              \
   public:                                                            \
    static constexpr EventKind kKind = EventKind::Kind;               \
    virtual void Method(Data& eventData) = 0;                         \
  };

RT_UI_HANDLER(IPointerEnterHandler, PointerEnter, OnPointerEnter, PointerEventData)
RT_UI_HANDLER(IPointerExitHandler, PointerExit, OnPointerExit, PointerEventData)
RT_UI_HANDLER(IPointerDownHandler, PointerDown, OnPointerDown, PointerEventData)
RT_UI_HANDLER(IPointerUpHandler, PointerUp, OnPointerUp, PointerEventData)
RT_UI_HANDLER(IPointerClickHandler, PointerClick, OnPointerClick, PointerEventData)
RT_UI_HANDLER(IInitializePotentialDragHandler, InitializePotentialDrag, OnInitializePotentialDrag, PointerEventData)
RT_UI_HANDLER(IBeginDragHandler, BeginDrag, OnBeginDrag, PointerEventData)
RT_UI_HANDLER(IDragHandler, Drag, OnDrag, PointerEventData)
RT_UI_HANDLER(IEndDragHandler, EndDrag, OnEndDrag, PointerEventData)
RT_UI_HANDLER(IDropHandler, Drop, OnDrop, PointerEventData)
RT_UI_HANDLER(IScrollHandler, Scroll, OnScroll, PointerEventData)
RT_UI_HANDLER(IUpdateSelectedHandler, UpdateSelected, OnUpdateSelected, BaseEventData)
RT_UI_HANDLER(ISelectHandler, Select, OnSelect, BaseEventData)
RT_UI_HANDLER(IDeselectHandler, Deselect, OnDeselect, BaseEventData)
RT_UI_HANDLER(IMoveHandler, Move, OnMove, AxisEventData)
RT_UI_HANDLER(ISubmitHandler, Submit, OnSubmit, BaseEventData)
RT_UI_HANDLER(ICancelHandler, Cancel, OnCancel, BaseEventData)

#undef RT_UI_HANDLER

}  // namespace rt::ui

namespace rt::ui {
// Typed text for the focused text entry (from the window's text input or an injector).
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(std::string_view text) = 0;
  // Whether it takes text now (a field that has focus): the event system keeps the platform's text
  // entry on while the selected object has a handler that does.
  virtual bool acceptsTextInput() const { return true; }
};
}  // namespace rt::ui
