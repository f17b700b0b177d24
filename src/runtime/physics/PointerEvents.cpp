/*
 * Turns mouse button 0 into pointer events on the object whose collider the active camera's ray
 * hits first. EnsurePointerEvents hooks Process into the frame loop, and Process moves one shared
 * PointerState through press, hover changes and release, handing the events to Deliver. State is
 * updated before handlers run, so a handler that queries PointerEvents sees the new situation.
 * Handlers may destroy objects, disable events or trigger another delivery, which is why the code
 * holds Refs and checks again after each call.
 */
#include "runtime/physics/PointerEvents.h"

#include "runtime/Behaviour.h"
#include "runtime/FrameHooks.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Physics.h"
#include "runtime/Reset.h"

namespace rt {
namespace {

struct PointerState {
  bool installed = false;
  bool enabled = true;
  bool down = false;
  Ref<GameObject> pressed;
  Ref<GameObject> hovered;
  Ref<Camera> camera;
  int lastFrame = 0;
};

PointerState& P() {
  static PointerState p;
  return p;
}
// Nothing pressed or hovered; the frame hook stays installed.
const bool kReset = RegisterReset(Layer::Runtime, "PointerEvents", [] {
  PointerState& p = P();
  bool installed = p.installed;
  p = PointerState{};
  // Without the flag carried over, the next EnsurePointerEvents would add Process to the frame
  // hooks again.
  p.installed = installed;
});

// A camera set by SetCamera but inactive is passed over, not forgotten: it takes effect again once
// it is active and enabled.
Camera* ActiveCamera() {
  PointerState& p = P();
  Camera* cam = p.camera.get();
  if (cam && cam->isActiveAndEnabled()) return cam;
  return Camera::main();
}

GameObject* HitAtPointer() {
  Camera* cam = ActiveCamera();
  if (!cam || !cam->HasArea()) return nullptr;
  Ray ray = cam->ScreenPointToRay(Input::mousePosition());
  RaycastHit hit;
  // The ray reaches only as deep as the view: near 1 and far 101 give 100.
  float reach = cam->farClipPlane - cam->nearClipPlane;
  // The mask drops layer 2 even when the camera draws it: a culling mask of -1 becomes -5.
  if (!Physics::Raycast(ray, &hit, reach, cam->cullingMask & Physics::DefaultRaycastLayers)) return nullptr;
  return hit.gameObject();
}

using Event = void (IPointerHandler::*)();

// The receivers of the events being delivered, one stretch per delivery (a handler's own delivery
// goes above its caller's), kept for the next event: delivering allocates nothing once warm.
std::vector<Ref<Behaviour>>& Receivers() {
  static std::vector<Ref<Behaviour>> list;
  return list;
}

void Deliver(GameObject* go, Event ev) {
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
  Ref<GameObject> keep(go);
  // A snapshot: a handler may add or remove components.
  auto& receivers = Receivers();
  // With three receivers of an outer delivery in the list, a nested one starts at 3 and shrinks
  // the list back to 3, leaving the outer stretch intact.
  const size_t base = receivers.size();
  for (auto& c : go->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->IsDestroyed() && dynamic_cast<IPointerHandler*>(b))
      receivers.emplace_back(b);
  const size_t end = receivers.size();
  // Indexing is needed here, since a nested delivery may grow the vector and move its elements.
  for (size_t i = base; i < end; ++i) {
    if (!keep || !keep->activeInHierarchy()) break;
    Behaviour* b = receivers[i].get();
    // Enabled is tested at the moment of the call, so a handler can silence a later receiver of
    // the same event by disabling it.
    if (!b || !b->enabled()) continue;
    (dynamic_cast<IPointerHandler*>(b)->*ev)();
  }
  receivers.resize(base);
}

void EndGesture(PointerState& p) {
  p.down = false;
  p.pressed.Reset();
  p.hovered.Reset();
}

}  // namespace

namespace detail {
void EnsurePointerEvents() {
  PointerState& p = P();
  if (p.installed) return;
  p.installed = true;
  Input::EnsureInstalled();
  FrameHooks::Add(FramePhase::PointerEvents, PointerEvents::Process, FrameOrder::ColliderPointer);
}
}  // namespace detail

GameObject* PointerEvents::pressedObject() { return P().pressed.get(); }
GameObject* PointerEvents::hoveredObject() { return P().hovered.get(); }
bool PointerEvents::pointerDown() { return P().down; }
void PointerEvents::SetCamera(Camera* camera) { P().camera.Reset(camera); }
Camera* PointerEvents::camera() { return P().camera.get(); }
void PointerEvents::SetEnabled(bool enabled) {
  PointerState& p = P();
  p.enabled = enabled;
  if (!enabled) EndGesture(p);
}
bool PointerEvents::enabled() { return P().enabled; }

void PointerEvents::Process() {
  PointerState& p = P();
  if (Time::frameCount() < p.lastFrame) {  // a fresh test world
    EndGesture(p);
    p.camera.Reset();
    p.enabled = true;
  }
  p.lastFrame = Time::frameCount();
  if (!p.enabled) return;

  if (Input::GetMouseButtonDown(0)) {
    if (p.down) EndGesture(p);  // cannot happen with Input's ordering; never leave a stale press
    GameObject* hit = HitAtPointer();
    p.down = true;
    p.pressed.Reset(hit);
    // Setting the hovered object here keeps the next frame from reporting an enter for the object
    // just pressed.
    p.hovered.Reset(hit);
    Deliver(hit, &IPointerHandler::OnPointerPressed);
    return;
  }
  if (!p.down) return;
  if (Input::GetMouseButtonUp(0)) {
    GameObject* over = HitAtPointer();
    // EndGesture clears p.pressed, so the release and tap work from this copy.
    Ref<GameObject> pressed = p.pressed;
    EndGesture(p);
    if (!pressed) return;
    Deliver(pressed.get(), &IPointerHandler::OnPointerReleased);
    // The release handler may have destroyed the object, hence the second test of pressed.
    if (pressed && over == pressed.get()) Deliver(pressed.get(), &IPointerHandler::OnPointerTapped);
    return;
  }
  if (!Input::GetMouseButton(0)) {  // released without an up (a reset input): end quietly
    EndGesture(p);
    return;
  }
  GameObject* over = HitAtPointer();
  GameObject* was = p.hovered.get();
  if (over == was) return;
  p.hovered.Reset(over);
  Deliver(was, &IPointerHandler::OnPointerExited);
  // The exit handler may have ended the gesture or changed the hovered object; the enter is then
  // dropped.
  if (p.down && p.hovered.get() == over) Deliver(over, &IPointerHandler::OnPointerEntered);
}

}  // namespace rt
