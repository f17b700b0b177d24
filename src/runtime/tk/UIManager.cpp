#include "runtime/tk/UIManager.h"

#include <algorithm>

#include "runtime/FrameHooks.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Physics.h"
#include "runtime/tk/Camera.h"
#include "runtime/Reset.h"

namespace rt::tk {
namespace {

std::vector<UICamera*>& UICameras() {
  static std::vector<UICamera*> v;
  return v;
}

Ref<UIManager>& Current() {
  static Ref<UIManager> m;
  return m;
}

// Per run, not per manager: a second manager must not report again.
bool g_firstTouchReported = false;
bool g_firstItemReported = false;

}  // namespace

float UITime::deltaTime() { return std::min(Time::unscaledDeltaTime(), 0.1f); }

std::function<void(const std::string& event, float seconds)> UIManager::trackerEvent;

// The once-a-run reports may go out again; no tracker, no current manager.
const bool kReset = RegisterReset(Layer::Runtime, "UIManager", [] {
  g_firstTouchReported = g_firstItemReported = false;
  UIManager::trackerEvent = nullptr;
  Current() = nullptr;
});

rt::Camera* UICamera::hostCamera() const { return GetComponent<rt::Camera>(); }
void UICamera::OnEnable() { UICameras().push_back(this); }
void UICamera::OnDisable() { std::erase(UICameras(), this); }

UIManager* UIManager::Existing() {
  if (UIManager* m = Current().get()) return m;
  if (UIManager* m = FindObjectOfType<UIManager>()) {
    Current().Reset(m);
    return m;
  }
  return nullptr;
}

UIManager* UIManager::Instance() {
  if (UIManager* m = Existing()) return m;
  auto* go = GameObject::Create("UIManager");
  DontDestroyOnLoad(go);
  auto* m = go->AddComponent<UIManager>();
  Current().Reset(m);
  return m;
}

float UIManager::MillimetersToWorld(const rt::Camera* camera, float millimeters) {
  if (!camera || camera->pixelHeight() <= 0 || !(Screen::dpi() > 0.f)) return 0.f;
  float h = 2.f * camera->orthographicSize;
  if (const Camera* tk = Camera::CameraForHost(camera)) h = tk->ScreenExtents().height;
  float worldPerPixel = h / static_cast<float>(camera->pixelHeight());
  return worldPerPixel * (Screen::dpi() / 25.4f) * millimeters;
}

void UIManager::RecalculateTolerances() {
  rt::Camera* cam = rt::Camera::main();
  buttonExpandThreshold_ = MillimetersToWorld(cam, kButtonExpandMillimeters);
  scrollBeginThreshold_ = MillimetersToWorld(cam, kScrollBeginMillimeters);
  millimetersPerPixel_ = Screen::dpi() > 0.f ? 25.4f / Screen::dpi() : 0.f;
  if (!(buttonExpandThreshold_ > 0.f)) {
    Log::Error("buttonExpandThreshold is " + std::to_string(buttonExpandThreshold_) +
               ", make sure your mainCamera is properly set");
    buttonExpandThreshold_ = scrollBeginThreshold_ = 0.f;
  }
}

void UIManager::Awake() {
  if (!Current()) Current().Reset(this);
  RecalculateTolerances();
}

void UIManager::OnEnable() {
  Input::EnsureInstalled();
  if (!hook_) {
    Ref<UIManager> self(this);
    hook_ = FrameHooks::Add(FramePhase::PointerEvents, [self] {
      if (UIManager* m = self.get(); m && m->isActiveAndEnabled()) m->Process();
    }, FrameOrder::ToolkitUI);
  }
}

void UIManager::OnDisable() {
  if (hook_) FrameHooks::Remove(hook_);
  hook_ = 0;
  pressed_.Reset();
  pressedChain_.clear();
  hover_.Reset();
  held_ = false;
}

UIItem* UIManager::RaycastForUIItem(Vector2 screen, rt::Camera** camera) const {
  // Kept between calls (nothing here calls out), so a hit test allocates nothing once warm.
  std::vector<rt::Camera*>& cams = scratchCameras_;
  std::vector<int>& masks = scratchMasks_;
  std::vector<size_t>& order = scratchOrder_;
  cams.clear();
  masks.clear();
  for (UICamera* u : UICameras())
    if (rt::Camera* c = u->hostCamera(); c && c->isActiveAndEnabled()) {
      cams.push_back(c);
      masks.push_back(u->raycastLayerMask);
    }
  if (cams.empty())
    if (rt::Camera* m = rt::Camera::main()) {
      cams.push_back(m);
      masks.push_back(-1);
    }
  // Front first; among equal depths the one marked first.
  order.resize(cams.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // An insertion sort: stable, and unlike std::stable_sort it takes no buffer (a few cameras at most).
  for (size_t i = 1; i < order.size(); ++i)
    for (size_t j = i; j > 0 && cams[order[j]]->depth > cams[order[j - 1]]->depth; --j) std::swap(order[j], order[j - 1]);
  for (size_t i : order) {
    rt::Camera* c = cams[i];
    if (!c->HasArea()) continue;
    // A camera drawing into part of the screen takes only the touches inside its part.
    if (!c->targetTexture && !c->pixelRect().Contains(screen)) continue;
    Ray ray = c->ScreenPointToRay({screen.x, screen.y, 0});
    RaycastHit hit;
    if (Physics::Raycast(ray, &hit, c->farClipPlane - c->nearClipPlane, c->cullingMask & masks[i] & Physics::DefaultRaycastLayers)) {
      if (camera) *camera = c;
      return hit.gameObject()->GetComponent<UIItem>();
    }
  }
  return nullptr;
}

void UIManager::Report(bool& once, const char* event) {
  if (once) return;
  once = true;
  if (trackerEvent) trackerEvent(event, Time::realtimeSinceStartup());
}

void UIManager::DropPressed() {
  pressed_.Reset();
  // The nearest live ancestor takes the press over, so a list keeps following the finger and is
  // released with it.
  while (!pressedChain_.empty()) {
    Ref<UIItem> next = pressedChain_.front();
    pressedChain_.erase(pressedChain_.begin());
    if (UIItem* p = next.get(); p && p->isActiveAndEnabled()) {
      pressed_ = next;
      return;
    }
  }
}

void UIManager::Process() {
  Ref<UIManager> self(this);
  OnInputUpdate.Invoke();
  if (!self || !isActiveAndEnabled()) return;

  pointer_ = Input::mousePosition();
  bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
  held_ = Input::GetMouseButton(0);
  // A pressed item that went away (disabled, destroyed) is dropped without events of its own.
  if (pressed_.get() ? !pressed_->isActiveAndEnabled() : !pressedChain_.empty()) DropPressed();

  if (down) {
    if (UIItem* stale = pressed_.get()) stale->Release();  // never leave an earlier press hanging
    Report(g_firstTouchReported, "firstTouchTime");
    if (UIItem* h = hover_.get()) h->HoverOut();
    hover_.Reset();
    rt::Camera* cam = nullptr;
    UIItem* item = RaycastForUIItem(pointer_, &cam);
    pressCamera_.Reset(cam);
    pressed_.Reset(item);
    pressedChain_.clear();
    for (UIItem* p = item ? item->parentUIItem() : nullptr; p; p = p->parentUIItem()) pressedChain_.emplace_back(p);
    if (item) {
      Report(g_firstItemReported, "firstPressingUIItemTime");
      item->Press(pointer_);
    }
    return;
  }
  if (UIItem* p = pressed_.get()) {
    if (up) {
      pressed_.Reset();
      pressedChain_.clear();
      p->UpdateTouch(pointer_);
      p->Release();
      return;
    }
    if (held_) {
      UIItem* over = RaycastForUIItem(pointer_);
      p->UpdateTouch(pointer_);
      if (pressed_) p->CurrentOverUIItem(over);
      return;
    }
    // The pointer let go without an up (input reset): let go of everything without a click.
    auto chain = std::move(pressedChain_);
    pressedChain_.clear();
    pressed_.Reset();
    p->Exit();
    for (auto& r : chain)
      if (UIItem* a = r.get()) a->Exit();
    return;
  }
  if (held_ || !areHoverEventsTracked || pointer_ == lastHoverCheck_) return;
  lastHoverCheck_ = pointer_;
  UIItem* over = RaycastForUIItem(pointer_);
  if (over == hover_.get()) return;
  if (UIItem* h = hover_.get()) h->HoverOut();
  hover_.Reset(over);
  if (over) over->HoverOver();
}

}  // namespace rt::tk
