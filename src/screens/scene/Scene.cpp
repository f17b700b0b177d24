// The registry, the member look-ups, overlays, curtains, the lock and the back key. Screen changes are
// in SceneChanges.cpp, the popup stack in ScenePopups.cpp.
#include "screens/scene/Scene.h"

#include <algorithm>
#include <cctype>

#include "framework/diagnostics/Debugger.h"
#include "runtime/Application.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Renderer.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/UIManager.h"
#include "screens/scene/IndicatorWithMessage.h"
#include "screens/transitions/InterstitialTransition.h"
#include "screens/scene/SceneState.h"

using Pallomir::Diagnostics::Debugger;

namespace screens_detail {

// Clear assigns a newly constructed state over the old one, so a reset also restores this table
// and the default transition.
SceneState::SceneState() {
  // The table and the default exist from the start; the default is a fade of its own, not the
  // table's entry.
  transitionDic = {{"Fade", std::make_shared<FadeTransition>()},
                   {"Delay", std::make_shared<DelayTransition>()},
                   {"Spotlight", std::make_shared<SpotlightTransition>()},
                   {"StarSpotlight", std::make_shared<StarSpotlightTransition>()},
                   {"HexagonSpotlight", std::make_shared<HexagonSpotlightTransition>()},
                   {"Custom", std::make_shared<CustomTransition>()},
                   {"Interstitial", std::make_shared<InterstitialTransition>()}};
  transition = std::make_shared<FadeTransition>();
}

SceneState& S() {
  static SceneState* state = new SceneState();  // never destroyed: routines may still read it at exit
  return *state;
}

// Compares exact names in registry order and stops at the first match. Null therefore means either
// an unknown name or an entry whose reference is empty.
rt::GameObject* Lookup(const Scene::Registry& cache, std::string_view name) {
  for (const auto& [n, member] : cache)
    if (n == name) return member.get();
  return nullptr;
}

}  // namespace screens_detail

using screens_detail::Lookup;
using screens_detail::S;

namespace {
const bool kReset = rt::RegisterReset(rt::Layer::Screens, "Scene", &Scene::Clear);
}  // namespace

void Scene::Clear() {
  auto& s = S();
  // Must come before the state is replaced: the manager and the hook id are stored in it, and
  // without them the subscription could no longer be removed and the next HookEscape would add a
  // second one.
  if (auto* ui = s.escapeHookedOn.get()) ui->OnInputUpdate.Remove(s.escapeHookId);
  // Assigns into the existing object instead of making another, so references obtained earlier
  // from S() stay valid.
  s = screens_detail::SceneState();
  onSceneEntered = nullptr;
  onSceneLeaved = nullptr;
  onPopupOpened = nullptr;
  onPopupClosed = nullptr;
}

void Scene::LogScene(std::string_view text) { rt::Log::Info(text); }

// ---- Registry ------------------------------------------------------------------------------------

void Scene::Init() {
  auto& s = S();
  // Each registration measures the cameras afresh, so depths do not creep up with every engine-scene
  // change.
  s.popupBaseDepth = 0.f;
  // The maximum starts at 0, so cameras at a negative depth do not lower it.
  auto raiseBaseDepth = [](rt::GameObject* member) {
    if (rt::Camera* cam = GetCamera(member)) S().popupBaseDepth = std::max(S().popupBaseDepth, cam->depth);
  };
  InitCache<IGameScene>(kGameSceneName, s.sceneCache, raiseBaseDepth);
  // Popups get no callback: their own cameras have no part in the base depth.
  InitCache<IPopupWnd>(kPopupWndName, s.popupCache, nullptr);
  InitCache<IUIOverlay>(kUIOverlayName, s.overlayCache, raiseBaseDepth);
  // Gives the next whole number above the deepest screen or overlay camera: 2 becomes 3, and 2.5
  // becomes 3.5, cut to 3. With no camera above 0 the base is 1.
  s.popupBaseDepth = std::trunc(s.popupBaseDepth + 1.f);
}

bool Scene::IsRegisteredScene(std::string_view name) { return FindRegisteredScene(name) != nullptr; }
bool Scene::IsRegisteredPopup(std::string_view name) { return FindRegisteredPopup(name) != nullptr; }
bool Scene::IsRegisteredOverlay(std::string_view name) { return FindRegisteredOverlay(name) != nullptr; }
rt::GameObject* Scene::FindRegisteredScene(std::string_view name) { return Lookup(S().sceneCache, name); }
rt::GameObject* Scene::FindRegisteredPopup(std::string_view name) { return Lookup(S().popupCache, name); }
rt::GameObject* Scene::FindRegisteredOverlay(std::string_view name) { return Lookup(S().overlayCache, name); }

rt::GameObject* Scene::CurrentScene() { return S().currentScene.get(); }
rt::GameObject* Scene::CurrentPopup() { return S().currentPopup.get(); }

rt::Camera* Scene::SceneCamera() {
  rt::GameObject* current = CurrentScene();
  Debugger::Assert(current != nullptr, "Scene.SceneCamera : no current scene");
  return current ? GetCamera(current) : nullptr;
}

rt::Camera* Scene::PopupCamera() {
  rt::GameObject* current = CurrentPopup();
  Debugger::Assert(current != nullptr, "Scene.PopupCamera : no current popup");
  return current ? GetCamera(current) : nullptr;
}

rt::Camera* Scene::TopOverlayCamera() {
  rt::Camera* top = nullptr;
  for (const auto& [name, overlay] : S().overlayCache) {
    rt::GameObject* obj = overlay.get();
    if (!obj || !obj->activeInHierarchy()) continue;
    rt::Camera* cam = GetCamera(obj);
    if (!cam || cam->depth <= 0.f) continue;
    // Strictly greater, so of several cameras at the same depth the first in the registry wins:
    // depths 3, 5, 5 give the second overlay's camera.
    if (!top || cam->depth > top->depth) top = cam;
  }
  return top;
}

// ---- Member look-ups -----------------------------------------------------------------------------

rt::Camera* Scene::GetCamera(rt::GameObject* sceneMember) {
  Debugger::Assert(sceneMember != nullptr, "Scene.GetCamera sceneMember is null");
  if (!sceneMember) return nullptr;
  // A missing handler is only asserted, and the look-up goes on; the result is null when the
  // member, its "cam" child or the camera component is missing.
  Debugger::Assert(GetHandler(sceneMember) != nullptr, "Scene.GetCamera handler is null - " + sceneMember->name());
  rt::Transform* camT = sceneMember->transform()->Find("cam");
  Debugger::Assert(camT != nullptr, "Scene.GetCamera cam is null - " + sceneMember->name());
  if (!camT) return nullptr;
  rt::Camera* cam = camT->gameObject()->GetComponent<rt::Camera>();
  Debugger::Assert(cam != nullptr, "Scene.GetCamera camera is null - " + sceneMember->name());
  return cam;
}

rt::GameObject* Scene::GetCurtain(rt::GameObject* sceneMember) {
  Debugger::Assert(sceneMember != nullptr, "Scene.GetCurtain sceneMember is null");
  if (!sceneMember) return nullptr;
  Debugger::Assert(GetHandler(sceneMember) != nullptr, "Scene.GetCurtain handler is null - " + sceneMember->name());
  rt::Transform* curtainT = sceneMember->transform()->Find("curtain");
  Debugger::Assert(curtainT != nullptr, "Scene.GetCurtain curtain is null - " + sceneMember->name());
  if (!curtainT) return nullptr;
  // The collider is checked but not required for the result: a curtain without one is still
  // returned.
  Debugger::Assert(curtainT->gameObject()->GetComponent<rt::BoxCollider>() != nullptr,
                   "Scene.GetCurtain boxCol is null - " + sceneMember->name());
  return curtainT->gameObject();
}

IHandlerBase* Scene::GetHandler(rt::GameObject* obj) { return obj ? obj->GetComponent<IHandlerBase>() : nullptr; }

IHandlerBase* Scene::GetHandler(std::string_view memberName) {
  // Screens are searched before popups and popups before overlays, so a name used in several
  // registries resolves to the screen.
  rt::GameObject* member = FindRegisteredScene(memberName);
  if (!member) member = FindRegisteredPopup(memberName);
  if (!member) member = FindRegisteredOverlay(memberName);
  if (!member) return nullptr;
  std::string named = std::string(memberName).append("Handler");
  // A member can carry more than one handler. The one whose type name fits the member is preferred
  // ("PlayScene" looks for "PlaySceneHandler"); failing that, the first handler found is returned.
  for (IHandlerBase* handler : member->GetComponents<IHandlerBase>())
    if (handler->GetTypeInfo().shortName == named) return handler;
  return GetHandler(member);
}

rt::GameObject* Scene::FindInChildren(rt::GameObject* obj, std::string_view name) {
  return obj ? obj->FindInChildren(name) : nullptr;
}

rt::Camera* Scene::FindCameraForObject(rt::GameObject* obj) {
  // Starts at the object itself and climbs. An ancestor that has a handler but no camera among its
  // active children does not end the search; the walk continues with its parent.
  for (rt::GameObject* g = obj; g; g = g->parentObject())
    if (GetHandler(g))
      if (rt::Camera* cam = g->GetComponentInChildren<rt::Camera>(false)) return cam;
  return nullptr;
}

namespace {
template <class C>
void GrowByActive(rt::GameObject* obj, rt::Bounds& box) {
  for (C* c : obj->GetComponentsInChildren<C>(false)) box.Encapsulate(c->bounds());
}
}  // namespace

rt::Bounds Scene::GetRenderBound(rt::GameObject* obj) {
  if (!obj) return {};
  // The box begins as a point at the object's position, so that position is always inside the
  // result. An object at x = 0 whose only renderer spans 5 to 6 gets a box from 0 to 6, and one
  // without renderers gets a box of zero size.
  rt::Bounds box(obj->transform()->position(), rt::Vector3::zero());
  GrowByActive<rt::Renderer>(obj, box);
  return box;
}

rt::Bounds Scene::GetBound(rt::GameObject* obj) {
  if (!obj) return {};
  rt::Bounds box = GetRenderBound(obj);
  GrowByActive<rt::Collider>(obj, box);
  // Shifts only the centre, which makes the box relative to the object's position. Rotation and
  // scale are not undone, and GetRenderBound, by contrast, answers in world space.
  box.center = box.center - obj->transform()->position();
  return box;
}

rt::Vector2 Scene::GetCameraSizeInWorldSpace(const rt::Camera* camera) {
  if (!camera) return {};
  if (const rt::tk::Camera* tkCam = rt::tk::Camera::CameraForHost(camera)) {
    rt::Rect extents = tkCam->ScreenExtents();
    return {extents.width, extents.height};
  }
  // The orthographic size is half the view's height: a size of 5 with an aspect of 1.5 gives a
  // view 15 wide and 10 high.
  float h = 2.f * camera->orthographicSize;
  return {h * camera->aspect(), h};
}

// ---- Messages ------------------------------------------------------------------------------------

void Scene::SendTo(rt::GameObject* member, std::string_view message, const rt::Any& param,
                   rt::SendMessageOptions option) {
  if (member) member->SendMessage(message, param, option);
}

void Scene::CollectOnScreen(std::vector<rt::GameObject*>& out) {
  auto& s = S();
  // Reserves for the largest possible result. The list is appended to, not cleared, in a fixed
  // order: the current screen, the popups from the back of the stack to its front, then the
  // overlays. Popups and overlays are taken only while active; the current screen is taken without
  // that test.
  out.reserve(1 + s.popupStack.size() + s.overlayCache.size());
  if (rt::GameObject* current = s.currentScene.get()) out.push_back(current);
  for (auto it = s.popupStack.rbegin(); it != s.popupStack.rend(); ++it)
    if (rt::GameObject* popup = it->popup.get(); popup && popup->activeInHierarchy()) out.push_back(popup);
  for (const auto& [name, overlay] : s.overlayCache)
    if (rt::GameObject* obj = overlay.get(); obj && obj->activeInHierarchy()) out.push_back(obj);
}

// ---- Overlays ------------------------------------------------------------------------------------

void Scene::ShowOverlay(std::string_view overlayName, const rt::Any& param) {
  rt::GameObject* overlay = FindRegisteredOverlay(overlayName);
  Debugger::Assert(overlay != nullptr, screens_detail::Quoted(overlayName, " overlay not found."));
  if (!overlay) return;
  overlay->SetActive(true);
  Debugger::AssertInspector(GetHandler(overlay));
  SendTo(overlay, "DoDataExchange", {}, rt::SendMessageOptions::RequireReceiver);
  SendTo(overlay, "OnEnterUIOveray", param.has_value() ? param : rt::Any(overlay), rt::SendMessageOptions::RequireReceiver);
  // Done last, so a curtain left on by CloseOverlay still covers the overlay while its handler
  // takes in its data and parameter.
  SetCurtain(overlay, false);
}

void Scene::CloseOverlay(std::string_view overlayName) {
  rt::GameObject* overlay = FindRegisteredOverlay(overlayName);
  Debugger::Assert(overlay != nullptr, screens_detail::Quoted(overlayName, " overlay not found."));
  if (!overlay) return;
  // Sent while the overlay is still active, so its handler can finish its work before the object
  // is switched off.
  SendTo(overlay, "OnLeaveUIOveray", {}, rt::SendMessageOptions::RequireReceiver);
  overlay->SetActive(false);
  // The curtain stays on while the overlay is hidden; the next show takes it off.
  SetCurtain(overlay, true);
}

// ---- Curtains and the lock -----------------------------------------------------------------------

void Scene::SetCurtain(rt::GameObject* sceneMember, bool isOn) {
  Debugger::Assert(sceneMember != nullptr, "sceneMember is null");
  if (!sceneMember) return;
  // The parts are looked up here one by one so that a missing one costs only its own step: without
  // a camera or collider the box is not resized, yet the message is still sent and an existing
  // curtain is still switched.
  rt::Transform* curtainT = sceneMember->transform()->Find("curtain");
  rt::Transform* camT = sceneMember->transform()->Find("cam");
  rt::GameObject* curtain = curtainT ? curtainT->gameObject() : nullptr;
  rt::Camera* cam = camT ? camT->gameObject()->GetComponent<rt::Camera>() : nullptr;
  rt::BoxCollider* boxCol = curtain ? curtain->GetComponent<rt::BoxCollider>() : nullptr;
  Debugger::Assert(curtain != nullptr, "curtain is null");
  Debugger::Assert(cam != nullptr, "cam is null");
  Debugger::Assert(boxCol != nullptr, "boxCol is null");
  if (isOn && boxCol && cam) {
    // A little larger than the view, so the edges are covered too.
    if (const rt::tk::Camera* tkCam = rt::tk::Camera::CameraForHost(cam)) {
      rt::Rect extents = tkCam->ScreenExtents();
      // A view of 20 by 10 gets a box of 24 by 12, which reaches 2 units past each side and 1 unit
      // past the top and bottom.
      boxCol->size = rt::Vector3(extents.width, extents.height, 1.f) * 1.2f;
      // With this origin the view extends right and up from the camera's position, so the box is
      // moved by half the view to lie over it. For other origins the centre keeps the value it
      // has.
      if (tkCam->SettingsRoot()->orthographicOrigin == rt::tk::CameraOrigin::BottomLeft)
        boxCol->center = {extents.width / 2.f, extents.height / 2.f, 0.f};
    } else {
      float h = 2.f * cam->orthographicSize;
      boxCol->size = rt::Vector3(h * cam->aspect(), h, 1.f) * 1.2f;
    }
  }
  // Sent before the curtain object is switched, so a handler must rely on the value it receives:
  // at this moment the curtain's active state is still the previous one.
  sceneMember->SendMessage("OnCurtainActive", isOn, rt::SendMessageOptions::DontRequireReceiver);
  if (curtain) curtain->SetActive(isOn);
}

void Scene::SetCurtainOnScreenAndOverlays(bool isOn) {
  if (rt::GameObject* current = CurrentScene()) SetCurtain(current, isOn);
  // Collected before any curtain is touched, because SetCurtain runs handler code through
  // "OnCurtainActive", and a handler that changed the registry or an overlay's active state would
  // otherwise disturb the loop.
  std::vector<rt::GameObject*> overlays;
  for (const auto& [name, overlay] : S().overlayCache)
    if (rt::GameObject* obj = overlay.get(); obj && obj->activeInHierarchy()) overlays.push_back(obj);
  for (rt::GameObject* obj : overlays) SetCurtain(obj, isOn);
}

void Scene::Lock(bool enableCurtain, const std::string& message) {
  LogScene("Scene.Lock");
  // An open popup is covered alone. With neither a popup nor a screen, no curtain changes, but the
  // lock flag is still set.
  if (rt::GameObject* popup = CurrentPopup())
    SetCurtain(popup, true);
  else if (CurrentScene())
    SetCurtainOnScreenAndOverlays(true);
  // The text is used only here, so a message passed with enableCurtain false is not shown.
  if (enableCurtain) IndicatorWithMessage::Show(message);
  // A flag, not a counter: two calls of Lock are undone by one Unlock. It is set last, so handlers
  // told of their curtain during the first Lock still read IsLocked() as false.
  S().isLocked = true;
}

void Scene::Unlock() {
  LogScene("Scene.UnLock");
  // With a popup open only its curtain comes off; the screen and overlays below keep theirs.
  if (rt::GameObject* popup = CurrentPopup())
    SetCurtain(popup, false);
  else if (CurrentScene())
    SetCurtainOnScreenAndOverlays(false);
  IndicatorWithMessage::Hide();
  // Cleared last, so handlers told that their curtain comes off still read IsLocked() as true.
  S().isLocked = false;
}

bool Scene::IsLocked() { return S().isLocked; }

// ---- Back key ------------------------------------------------------------------------------------

bool Scene::EnableAndroidEscapeEvent() { return S().enableAndroidEscapeEvent; }

void Scene::SetEnableAndroidEscapeEvent(bool value) {
  S().enableAndroidEscapeEvent = value;
  if (value) HookEscape();
}

void Scene::HookEscape() {
  auto& s = S();
  rt::tk::UIManager* ui = rt::tk::UIManager::Instance();
  // Hooked once: a second subscription would add the frame time twice and halve the interval.
  if (!ui || s.escapeHookedOn.get() == ui) return;
  // Remembers which manager was hooked instead of a plain yes or no, so a different manager that
  // appears later gets a hook of its own. Without any manager the call does nothing and can be
  // repeated later.
  s.escapeHookedOn = ui;
  s.escapeHookId = ui->OnInputUpdate.Add(&Scene::OnAndroidEscape);
}

void Scene::OnAndroidEscape() {
  auto& s = S();
  // Counted before the tests below, so time spent locked also goes towards the interval between
  // two accepted key releases.
  s.passTime += rt::Time::deltaTime();
  if (s.isLocked) return;
  // The desktop counts as the developer's platform; only iOS has no back key.
  if (rt::Application::platform() == rt::RuntimePlatform::IPhonePlayer) return;
  if (!rt::Input::GetKeyUp(rt::KeyCode::Escape)) return;
  // A release that comes too early is dropped, not kept for later, and does not restart the count:
  // after an accepted one, a release at half the interval is lost and one at 1.2 intervals is
  // accepted.
  if (s.passTime >= ESCAPE_TIME_INTERVAL) {
    s.passTime = 0.f;
    Escape();
  }
}

void Scene::Escape() {
  // The popup comes first and the screen beneath it is not told, even when the popup has no answer
  // to the message; receivers are optional in both cases.
  if (rt::GameObject* popup = CurrentPopup())
    popup->SendMessage("OnEscape", {}, rt::SendMessageOptions::DontRequireReceiver);
  else if (rt::GameObject* current = CurrentScene())
    current->SendMessage("OnEscape", {}, rt::SendMessageOptions::DontRequireReceiver);
  else
    rt::Log::Warning("Escape : Does not response any scene or popup.");
}

// ---- Operations nothing in the game calls --------------------------------------------------------------

void Scene::BlockBanner(rt::Camera* camera) {
  Debugger::Assert(camera != nullptr, "Scene.BlockBanner camera is null");
  if (!camera) return;
  rt::GameObject* go = camera->gameObject();
  auto* box = go->GetComponent<rt::BoxCollider>();
  // An existing collider on the camera's object is reused and its size and centre are overwritten,
  // so repeated calls do not pile up colliders.
  if (!box) box = go->AddComponent<rt::BoxCollider>();
  rt::Vector2 view = GetCameraSizeInWorldSpace(camera);
  bool toolkit = rt::tk::Camera::CameraForHost(camera) != nullptr;
  // The factor equals 10/128, twice the 5/128 used for the centre, so the strip's lower edge lies
  // exactly on the view's bottom edge. A view 12.8 high gets a strip 1 high.
  box->size = {view.x, view.y * 0.078125f, 0.1f};
  // Centre 5/128 of the view height above the bottom edge; a toolkit camera sees from further away.
  float z = toolkit ? 1.f : 0.1f;
  float bottom = -view.y / 2.f;
  if (const rt::tk::Camera* tkCam = rt::tk::Camera::CameraForHost(camera);
      tkCam && tkCam->SettingsRoot()->orthographicOrigin == rt::tk::CameraOrigin::BottomLeft) {
    // Here the bottom edge is at y = 0 and the middle at half the width, so for a height of 12.8
    // the centre is at y = 0.5.
    box->center = {view.x / 2.f, view.y * 5.f / 128.f, z};
  } else {
    // The origin is in the middle of the view here: for a height of 12.8 the bottom edge is at
    // -6.4 and the centre at -5.9, so the strip covers -6.4 to -5.4.
    box->center = {0.f, bottom + view.y * 5.f / 128.f, z};
  }
  // A reused collider may have been disabled before.
  box->SetEnabled(true);
}

void Scene::TurnOnCamera(rt::GameObject* screen, bool isOn) {
  // The camera may belong to an ancestor of the given object, while the curtain below is looked up
  // on the object itself and comes off for both values of isOn.
  if (rt::Camera* cam = FindCameraForObject(screen)) cam->SetEnabled(isOn);
  if (screen) SetCurtain(screen, false);
}

bool Scene::SupportsFastBlur() {
  std::string device = rt::Graphics::backendName();
  // Lower case makes the search below independent of how the backend spells the name. The lambda
  // takes an unsigned char because tolower is undefined for negative values, which a plain char
  // can hold.
  std::transform(device.begin(), device.end(), device.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return device.find("adreno") == std::string::npos;
}
