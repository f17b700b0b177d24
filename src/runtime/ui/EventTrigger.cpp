#include "runtime/ui/EventTrigger.h"

namespace rt::ui {

namespace {
EventTriggerType TypeOf(EventKind k) {
  switch (k) {
    case EventKind::PointerEnter: return EventTriggerType::PointerEnter;
    case EventKind::PointerExit: return EventTriggerType::PointerExit;
    case EventKind::PointerDown: return EventTriggerType::PointerDown;
    case EventKind::PointerUp: return EventTriggerType::PointerUp;
    case EventKind::PointerClick: return EventTriggerType::PointerClick;
    case EventKind::InitializePotentialDrag: return EventTriggerType::InitializePotentialDrag;
    case EventKind::BeginDrag: return EventTriggerType::BeginDrag;
    case EventKind::Drag: return EventTriggerType::Drag;
    case EventKind::EndDrag: return EventTriggerType::EndDrag;
    case EventKind::Drop: return EventTriggerType::Drop;
    case EventKind::Scroll: return EventTriggerType::Scroll;
    case EventKind::UpdateSelected: return EventTriggerType::UpdateSelected;
    case EventKind::Select: return EventTriggerType::Select;
    case EventKind::Deselect: return EventTriggerType::Deselect;
    case EventKind::Move: return EventTriggerType::Move;
    case EventKind::Submit: return EventTriggerType::Submit;
    case EventKind::Cancel: return EventTriggerType::Cancel;
  }
  return EventTriggerType::PointerClick;
}
}  // namespace

void EventTrigger::AddEntry(EventTriggerType type, TriggerEvent::Listener listener) {
  Entry e;
  e.eventID = type;
  e.callback.AddListener(std::move(listener));
  triggers.push_back(std::move(e));
}

bool EventTrigger::WantsEvent(EventKind kind) const {
  EventTriggerType t = TypeOf(kind);
  for (const Entry& e : triggers)
    if (e.eventID == t) return true;
  // The drag family goes together: the event system picks the drag's receiver by its drag handler,
  // so a trigger listening to any part of a drag takes the whole drag.
  auto dragPart = [](EventTriggerType x) {
    return x == EventTriggerType::InitializePotentialDrag || x == EventTriggerType::BeginDrag ||
           x == EventTriggerType::Drag || x == EventTriggerType::EndDrag;
  };
  if (dragPart(t))
    for (const Entry& e : triggers)
      if (dragPart(e.eventID)) return true;
  return false;
}

void EventTrigger::Run(EventTriggerType type, BaseEventData& e) {
  // Entries added by a listener wait for the next event; the list may grow meanwhile.
  size_t n = triggers.size();
  for (size_t i = 0; i < n && i < triggers.size(); ++i)
    if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

}  // namespace rt::ui
