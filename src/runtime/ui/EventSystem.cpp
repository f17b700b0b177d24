/*
 * Routes mouse, text and key input to UI objects. Update works for the current system alone: it
 * runs the mouse buttons as separate pointers through ProcessPointer, which raycasts the canvases
 * and then handles hover, press, drag, release and scroll, and afterwards it sends typed text and
 * keys to the selected object. Pointer state is kept by pointer id in pointers_ and held_, and
 * carries a press through to its release. Handlers may destroy objects, even this system, so Refs
 * are checked again between steps. The Send functions at the end deliver a single event without
 * touching that state.
 */
#include "runtime/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "runtime/Prefab.h"
#include "runtime/Time.h"
#include "runtime/detail/TreeVersion.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/ExecuteEvents.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"

namespace rt::ui {

// Null when the event was made without a system, as the Send functions do while none is enabled.
GameObject* BaseEventData::selectedObject() const {
  return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

namespace {
// Holds the systems in the order they were enabled, so current() favours the one enabled longest
// ago. Being a function-local static, the list exists at its first use, whatever the order of
// static initialisation.
std::vector<Ref<EventSystem>>& Systems() {
  static std::vector<Ref<EventSystem>> list;
  return list;
}

// Code that needs an event system instantiates this one by name.
const bool kPrefabRegistered = [] {
  // The lambda runs while this file's statics are initialised; the bool it returns merely gives
  // the call a place to happen.
  Prefabs::Register("EventSystem", [](GameObject& root) { root.AddComponent<EventSystem>(); });
  return true;
}();

// Finds the nearest shared ancestor, where an object counts as its own: for a panel and its child
// the answer is the panel. Objects in separate trees give null, which makes the hover walks run up
// to the root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (GameObject* x = a; x; x = x->parentObject())
    for (GameObject* y = b; y; y = y->parentObject())
      if (x == y) return x;
  return nullptr;
}
}  // namespace

EventSystem* EventSystem::current() {
  auto& list = Systems();
  std::erase_if(list, [](const Ref<EventSystem>& r) { return !r; });
  for (auto& r : list)
    if (r->isActiveAndEnabled()) return r.get();
  return nullptr;
}

void EventSystem::OnEnable() {
  (void)kPrefabRegistered;
  auto& list = Systems();
  // Erasing itself first keeps the list free of duplicates, and a system enabled again goes to the
  // back.
  std::erase_if(list, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
  list.emplace_back(this);
}

void EventSystem::OnDisable() {
  // Comes before the handlers below run, so current() does not name this system while it shuts
  // down.
  std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
  // Pointers lose what they were over and pressed, as if lifted.
  for (auto& [id, d] : pointers_) {
    if (d->pointerDrag && d->dragging) ExecuteEvents::Execute(d->pointerDrag.get(), *d, &IEndDragHandler::OnEndDrag);
    HandleEnterExit(*d, nullptr);
  }
  pointers_.clear();
  held_.clear();
  if (textInputOn_) {
    // Clearing the flag as well lets UpdateTextInput switch text entry on again after the system
    // is enabled once more.
    textInputOn_ = false;
    Input::SetTextInputActive(false);
  }
}

void EventSystem::Start() {
  if (firstSelectedGameObject) SetSelectedGameObject(firstSelectedGameObject.get());
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData* eventData) {
  // A handler that tries to change the selection during OnDeselect or OnSelect is ignored, so one
  // change finishes before another can begin.
  if (selecting_) return;
  if (go == selected_.get()) return;
  selecting_ = true;
  BaseEventData local(this);
  BaseEventData& data = eventData ? *eventData : local;
  // The old object is told while it is still in selected_, and the new one after it has been
  // stored there, so either handler finds itself selected.
  if (GameObject* old = selected_.get()) ExecuteEvents::Execute(old, data, &IDeselectHandler::OnDeselect);
  selected_.Reset(go);
  if (go) ExecuteEvents::Execute(go, data, &ISelectHandler::OnSelect);
  selecting_ = false;
}

// A graphic must pass two tests: its rectangle against the canvas's ray, then its own Raycast. All
// hits are collected first and sorted at the end, because canvases are not visited in drawing
// order.
void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  results.clear();
  // A hit test reads rectangles, not meshes: those are made once a frame, when the canvases draw.
  Canvas::ForceUpdateLayouts();
  // Carries the two sort keys a RaycastResult has no field for.
  struct Keyed {
    RaycastResult r;
    int overlay;
    float cameraDepth;
  };
  std::vector<Keyed> hits;
  for (Canvas* canvas : Canvas::RootCanvases()) {
    const Camera* cam = canvas->eventCamera();
    // A world space canvas cannot be hit without a camera. In the other modes a null camera means
    // the canvas is treated as an overlay.
    if (canvas->renderMode == RenderMode::WorldSpace && !cam) continue;
    // One ray for every graphic of the canvas.
    const Ray ray = RectTransformUtility::ScreenPointToRay(eventData.position, cam);
    const std::vector<Graphic*>& graphics = canvas->GraphicsInDrawOrder();
    // Whether each is active and enabled was read when the order was gathered, and holds while the
    // tree keeps its shape (a raycast filter could change it).
    const std::uint64_t tree = ::rt::detail::treeVersion;
    for (Graphic* g : graphics) {
      if (!g->raycastTarget) continue;
      if (tree == ::rt::detail::treeVersion ? !g->activeWhenGathered() : !g->isActiveAndEnabled()) continue;
      Vector3 world;
      if (!RectTransformUtility::RectangleContainsRay(*g->rectTransform(), ray, world)) continue;
      if (!g->Raycast(eventData.position, cam)) continue;
      RaycastResult r;
      r.gameObject.Reset(g->gameObject());
      r.graphic = g;
      r.camera = cam;
      r.worldPosition = world;
      r.screenPosition = eventData.position;
      // Reported for the handlers' use; it takes no part in the ordering below.
      r.distance = cam ? Vector3::Distance(cam->transform()->position(), world) : 0.f;
      r.sortingOrder = canvas->sortingOrder;
      r.depth = g->depth();
      hits.push_back({r, cam ? 0 : 1, cam ? cam->depth : 0.f});
    }
  }
  // Topmost first: overlay over camera canvases, then higher camera depth, sorting order, and the
  // one drawn last.
  std::stable_sort(hits.begin(), hits.end(), [](const Keyed& a, const Keyed& b) {
    // In each key the larger value goes first, and a later key counts only when the earlier ones
    // tie. A hit at camera depth 5 with sorting order 0 comes before one at depth 1 with order 10.
    if (a.overlay != b.overlay) return a.overlay > b.overlay;
    if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.r.sortingOrder != b.r.sortingOrder) return a.r.sortingOrder > b.r.sortingOrder;
    return a.r.depth > b.r.depth;
  });
  for (auto& h : hits) results.push_back(h.r);
}

// Uses event data of its own, so asking what lies at a point does not disturb a live pointer. With
// no hit the result is not valid.
RaycastResult EventSystem::RaycastTop(Vector2 screenPoint) {
  PointerEventData d(this);
  d.position = screenPoint;
  std::vector<RaycastResult> results;
  RaycastAll(d, results);
  return results.empty() ? RaycastResult{} : results.front();
}

// pointerEnter follows pointers processed with the left button, so the right and middle pointers
// that Update feeds (-2 and -3) give false, as does an id not seen yet.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* d = GetPointerData(pointerId);
  return d && d->pointerEnter.get() != nullptr;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.get();
}

// Data is made on first use and kept between frames. It sits behind a unique_ptr, so the reference
// stays good when other pointers are added to the map.
PointerEventData& EventSystem::Data(int pointerId) {
  auto& slot = pointers_[pointerId];
  if (!slot) {
    slot = std::make_unique<PointerEventData>(this);
    slot->pointerId = pointerId;
  }
  return *slot;
}

// Moves the hover to newEnter, telling only the objects whose state changes. Going from child A to
// child B of one panel, A gets an exit and B an enter, while the panel hears nothing.
void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* newEnter) {
  // Also taken when the hovered object was destroyed: its Ref reads null, but ancestors left in
  // hovered are still owed an exit.
  if (!newEnter || !d.pointerEnter) {
    // The loop walks a copy, so a handler that alters hovered does not disturb it.
    auto hovered = d.hovered;
    for (auto& h : hovered)
      if (h) ExecuteEvents::Execute(h.get(), d, &IPointerExitHandler::OnPointerExit);
    d.hovered.clear();
    if (!newEnter) {
      d.pointerEnter = nullptr;
      return;
    }
  }
  if (d.pointerEnter.get() == newEnter) return;
  GameObject* common = CommonRoot(d.pointerEnter.get(), newEnter);
  // Leave what is no longer under the pointer, innermost first, up to the shared ancestor.
  for (GameObject* g = d.pointerEnter.get(); g && g != common; g = g->parentObject()) {
    ExecuteEvents::Execute(g, d, &IPointerExitHandler::OnPointerExit);
    std::erase_if(d.hovered, [g](const Ref<GameObject>& r) { return !r || r.get() == g; });
  }
  d.pointerEnter.Reset(newEnter);
  // With no shared ancestor, as on a first hover, the enters run from the new object up to its
  // root.
  for (GameObject* g = newEnter; g && g != common; g = g->parentObject()) {
    ExecuteEvents::Execute(g, d, &IPointerEnterHandler::OnPointerEnter);
    d.hovered.emplace_back(g);
  }
}

void EventSystem::Press(PointerEventData& d, GameObject* over) {
  d.eligibleForClick = true;
  d.delta = Vector2::zero();
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  // Kept for the whole press, so pressEventCamera still answers for the place of the press after
  // the pointer has moved elsewhere.
  d.pointerPressRaycast = d.pointerCurrentRaycast;

  // Pressing somewhere else drops the selection; the pressed selectable selects itself.
  if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr, &d);

  // An object that handles clicks but not pointer-down still becomes the pressed one through the
  // fallback, which Release needs to send it a click.
  GameObject* pressed = ExecuteEvents::ExecuteHierarchy(over, d, &IPointerDownHandler::OnPointerDown);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);

  // Unscaled time keeps the double-click interval the same when the time scale changes. If
  // doubleClickTime were 0.3, presses on one object at 1.0, 1.2 and 1.4 would count 1, 2 and 3,
  // and one at 1.8 would start again at 1.
  float now = Time::unscaledTime();
  if (pressed && pressed == d.lastPress.get() && now - d.clickTime < doubleClickTime)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  d.lastPress.Reset(pressed);
  d.pointerPress.Reset(pressed);
  d.rawPointerPress.Reset(over);

  // The drag target is settled at the press, though the drag begins in DragStep. useDragThreshold
  // was set back to true above, so a handler that clears it in the call below does so for this
  // press alone.
  d.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(over));
  if (d.pointerDrag)
    ExecuteEvents::Execute(d.pointerDrag.get(), d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::DragStep(PointerEventData& d) {
  if (!d.pointerDrag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    float threshold = static_cast<float>(pixelDragThreshold);
    // Squared lengths avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64 = 100
    // and just begins the drag.
    bool far = (d.position - d.pressPosition).sqrMagnitude() >= threshold * threshold;
    if (d.useDragThreshold && !far) return;
    ExecuteEvents::Execute(d.pointerDrag.get(), d, &IBeginDragHandler::OnBeginDrag);
    d.dragging = true;
  }
  // A drag is not a click: whatever took the press is let go first.
  if (d.pointerPress.get() != d.pointerDrag.get()) {
    // An object that takes both the press and the drag does not come here, so it stays eligible
    // for a click in Release.
    if (d.pointerPress) ExecuteEvents::Execute(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp);
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  // Tested again because the handlers called above may have destroyed the drag target.
  if (d.pointerDrag) ExecuteEvents::Execute(d.pointerDrag.get(), d, &IDragHandler::OnDrag);
}

void EventSystem::Release(PointerEventData& d, GameObject* over) {
  if (d.pointerPress) ExecuteEvents::Execute(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  // A click needs the release to be over the same handler that took the press. Failing that, a
  // drag under way is offered as a drop to what lies under the pointer.
  if (d.pointerPress && d.pointerPress.get() == clickHandler && d.eligibleForClick)
    ExecuteEvents::Execute(d.pointerPress.get(), d, &IPointerClickHandler::OnPointerClick);
  else if (d.pointerDrag && d.dragging)
    ExecuteEvents::ExecuteHierarchy(over, d, &IDropHandler::OnDrop);
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  // Comes after the drop, and pointerDrag is cleared last, so the drop handler can still see what
  // was being dragged.
  if (d.pointerDrag && d.dragging) ExecuteEvents::Execute(d.pointerDrag.get(), d, &IEndDragHandler::OnEndDrag);
  d.dragging = false;
  d.pointerDrag = nullptr;
}

void EventSystem::Scroll(PointerEventData& d, Vector2 delta) {
  // Infinite and NaN deltas are turned away here, before they can reach a handler's arithmetic.
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y) || (delta.x == 0.f && delta.y == 0.f)) return;
  d.scrollDelta = delta;
  // Whatever is under the pointer now; press and release handlers may have destroyed it.
  if (GameObject* over = d.pointerCurrentRaycast.gameObject.get())
    ExecuteEvents::ExecuteHierarchy(over, d, &IScrollHandler::OnScroll);
}

void EventSystem::ProcessPointer(int pointerId, Vector2 position, bool pressed, bool released, InputButton button,
                                 Vector2 scrollDelta) {
  PointerEventData& d = Data(pointerId);
  // Reads null once a handler has destroyed this system; the checks below then return before d or
  // a member is used again.
  Ref<EventSystem> self(this);
  d.Reset();
  d.button = button;
  d.scrollDelta = Vector2::zero();
  // Must be taken before position is overwritten on the next line.
  d.delta = position - d.position;
  d.position = position;
  std::vector<RaycastResult> results;
  RaycastAll(d, results);
  d.pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
  GameObject* over = d.pointerCurrentRaycast.gameObject.get();

  // Remembers the press between frames: a second press while held is ignored, and so is a release
  // with no press before it.
  bool& held = held_[pointerId];
  // Hover follows the left pointer only; the other buttons share its position.
  if (button == InputButton::Left) HandleEnterExit(d, over);
  if (!self) return;
  if (pressed && !held) {
    held = true;
    Press(d, over);
  }
  if (!self) return;
  // The frame of the press is left out, as Press has just set delta to zero.
  if (held && !pressed) DragStep(d);
  if (!self) return;
  // Press and release may both arrive in one frame; the press has then run above, so a quick tap
  // still makes a click.
  if (released && held) {
    held = false;
    Release(d, over);
  }
  if (!self) return;
  Scroll(d, scrollDelta);
}

void EventSystem::InjectText(std::string_view text) {
  GameObject* go = selected_.get();
  if (!go || text.empty() || go->IsDestroyed() || !go->activeInHierarchy()) return;
  // The receivers are taken first: a handler may add components or destroy its object.
  std::vector<std::pair<ITextInputHandler*, Behaviour*>> handlers;
  for (auto& c : go->components())
    if (auto* h = dynamic_cast<ITextInputHandler*>(c.get()))
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) handlers.emplace_back(h, b);
  Ref<GameObject> target(go);
  for (auto [h, b] : handlers) {
    // The receivers are raw pointers into the object's components, so the loop stops once the
    // object is gone.
    if (!target) return;
    if (!b->IsDestroyed() && b->isActiveAndEnabled()) h->OnTextInput(text);
  }
}

// Text entry is wanted when at least one enabled handler on the selected object accepts text.
// Input is told on a change, not on each frame.
void EventSystem::UpdateTextInput() {
  bool wants = false;
  if (GameObject* go = selected_.get(); go && go->activeInHierarchy())
    for (auto& c : go->components())
      if (auto* h = dynamic_cast<ITextInputHandler*>(c.get())) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->isActiveAndEnabled() && h->acceptsTextInput()) wants = true;
      }
  if (wants == textInputOn_) return;
  textInputOn_ = wants;
  Input::SetTextInputActive(wants);
}

void EventSystem::SendKeys() {
  GameObject* go = selected_.get();
  if (!go) return;
  BaseEventData update(this);
  ExecuteEvents::Execute(go, update, &IUpdateSelectedHandler::OnUpdateSelected);
  // A selected object that marks the update event as used keeps this frame's keys from also
  // moving, submitting or cancelling. The handler may also have cleared the selection.
  if (update.used() || !sendNavigationEvents || !selected_) return;
  // Read again, since the update handler may have selected another object.
  go = selected_.get();
  AxisEventData axis(this);
  // One direction is sent per frame, with left tested first, then right, up and down. A move
  // returns before submit and cancel are looked at.
  if (Input::GetKeyDown(KeyCode::LeftArrow)) axis.moveDir = MoveDirection::Left, axis.moveVector = {-1, 0};
  else if (Input::GetKeyDown(KeyCode::RightArrow)) axis.moveDir = MoveDirection::Right, axis.moveVector = {1, 0};
  else if (Input::GetKeyDown(KeyCode::UpArrow)) axis.moveDir = MoveDirection::Up, axis.moveVector = {0, 1};
  else if (Input::GetKeyDown(KeyCode::DownArrow)) axis.moveDir = MoveDirection::Down, axis.moveVector = {0, -1};
  if (axis.moveDir != MoveDirection::None) {
    ExecuteEvents::Execute(go, axis, &IMoveHandler::OnMove);
    return;
  }
  BaseEventData data(this);
  if (Input::GetKeyDown(KeyCode::Return))
    ExecuteEvents::Execute(go, data, &ISubmitHandler::OnSubmit);
  else if (Input::GetKeyDown(KeyCode::Escape))
    ExecuteEvents::Execute(go, data, &ICancelHandler::OnCancel);
}

void EventSystem::Update() {
  if (current() != this) return;  // one system routes at a time
  Ref<EventSystem> self(this);
  Vector3 mouse = Input::mousePosition();
  static constexpr InputButton kButtons[] = {InputButton::Left, InputButton::Right, InputButton::Middle};
  for (int b = 0; b < Input::kMouseButtons && self; ++b) {
    bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b);
    // Right and middle pointers only matter while they are in use.
    if (b != 0 && !down && !up && !held_[-1 - b]) continue;
    // Buttons 0, 1 and 2 become pointers -1, -2 and -3. The wheel goes with the left pointer,
    // which runs every frame, so a scroll is delivered once.
    ProcessPointer(-1 - b, {mouse.x, mouse.y}, down, up, kButtons[b], b == 0 ? Input::mouseScrollDelta() : Vector2::zero());
  }
  if (!self) return;
  // A copy: a handler may type or inject more while it runs.
  if (std::string typed = Input::inputString(); !typed.empty()) InjectText(typed);
  if (!self) return;
  // Runs after the pointers and the typed text, so keys go to whatever a press in this frame
  // selected. UpdateTextInput comes last to see the final selection.
  SendKeys();
  if (self) UpdateTextInput();
}

// ---- Single events -----------------------------------------------------------------------------

void EventSystem::SendPointerClick(GameObject* go, Vector2 position, Vector2 pressPosition) {
  // Builds a finished click in fresh data, with go as the pressed object and a count of 1; no
  // pointer-down or pointer-up goes with it.
  if (!go) return;
  PointerEventData d(current());
  d.position = position;
  d.pressPosition = pressPosition;
  d.eligibleForClick = true;
  d.clickCount = 1;
  d.pointerPress.Reset(go);
  d.rawPointerPress.Reset(go);
  ExecuteEvents::Execute(go, d, &IPointerClickHandler::OnPointerClick);
}

void EventSystem::SendPointerDown(GameObject* go, Vector2 position) {
  if (!go) return;
  PointerEventData d(current());
  d.position = position;
  ExecuteEvents::Execute(go, d, &IPointerDownHandler::OnPointerDown);
}

void EventSystem::SendPointerUp(GameObject* go, Vector2 position) {
  if (!go) return;
  PointerEventData d(current());
  d.position = position;
  ExecuteEvents::Execute(go, d, &IPointerUpHandler::OnPointerUp);
}

void EventSystem::SendMove(GameObject* go, Vector2 position, MoveDirection dir) {
  if (!go) return;
  // The event's system is null when no system is enabled, and the move is still sent.
  AxisEventData d(current());
  d.position = position;
  d.moveDir = dir;
  ExecuteEvents::Execute(go, d, &IMoveHandler::OnMove);
}

}  // namespace rt::ui
