#pragma once
// The screen manager of the whole game. Every screen lives as an inactive object in the main engine
// scene, as a child of one of three roots: "GameScene" (the screens), "PopupWnd" (the popups) and
// "UIOverlay" (the overlays). Each child is registered under its own object name and carries its
// handler (IGameScene, IPopupWnd or IUIOverlay), a direct child "cam" with its camera and a direct
// child "curtain" with a box collider that swallows touches while it is active (SceneMember builds
// that layout). Callers address every screen, overlay and popup by that name.
//
// One screen is shown at a time: ChangeTo leaves the current one under the out-half of a transition
// and enters the next under the in-half, recording the screens left in a ten-name history. Popups are
// kept on a stack; each entry carries a queue of follow-ups that take its place one after another as
// it closes, and a popup's result reaches its opener through the close callback.
//
// The manager talks to handlers only through named messages (see IHandlerBase.h for the protocol).
// Its trace lines and warnings go to the engine log; its assertions go through the framework's
// Debugger.Assert. Everything runs on the main thread; all state is static and is put back by
// rt::ResetAll.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/diagnostics/Debugger.h"
#include "runtime/Any.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Math.h"
#include "runtime/Messages.h"
#include "runtime/Routine.h"
#include "screens/scene/CircularQuene.h"
#include "screens/scene/IGameScene.h"
#include "screens/scene/IHandlerBase.h"
#include "screens/scene/IPopupWnd.h"
#include "screens/scene/IUIOverlay.h"

namespace rt {
class Camera;
}

class Transition;

class Scene {
 public:
  using Callback = std::function<void()>;
  // A popup's close callback: receives exactly the result given to ClosePopup.
  using ResultCallback = std::function<void(const rt::Any& result)>;
  using Member = rt::Ref<rt::GameObject>;
  // Registered members by name, in registration order.
  using Registry = std::vector<std::pair<std::string, Member>>;

  // An entry of the popup stack: the popup, its parameter, its close callback and its follow-ups.
  class PopupItem {
   public:
    Member popup;
    bool hasShown = false;
    rt::Any param;
    ResultCallback callback;
    std::list<PopupItem> queue;  // first in, first out

    PopupItem(Member popup, rt::Any param, ResultCallback callback);
    // Copies everything but the queue; the copy starts with an empty queue.
    PopupItem(const PopupItem& item);
    PopupItem& operator=(const PopupItem&) = delete;
    PopupItem(PopupItem&&) = default;
    PopupItem& operator=(PopupItem&&) = default;

    void CopyTo(PopupItem& item) const;
    void Append(PopupItem item);
    bool HasNext() const { return !queue.empty(); }
    // The first follow-up takes over this entry; the entry keeps the rest of its queue.
    void Next();
  };

  static constexpr std::string_view kGameSceneName = "GameScene";
  static constexpr std::string_view kPopupWndName = "PopupWnd";
  static constexpr std::string_view kUIOverlayName = "UIOverlay";
  // Seconds between two handled back-key presses.
  static constexpr float ESCAPE_TIME_INTERVAL = 1.0f;

  // ---- Registry ---------------------------------------------------------------------------------
  // Registers the children of the three roots (run by ChangeTo whenever there is no current screen).
  static void Init();
  // Registers the children of the one active object whose name contains objName, checking each for a
  // handler of kind T; eachAction runs on every child registered.
  template <class T>
  static void InitCache(std::string_view objName, Registry& dict, const std::function<void(rt::GameObject*)>& eachAction);
  static bool IsRegisteredScene(std::string_view name);
  static bool IsRegisteredPopup(std::string_view name);
  static bool IsRegisteredOverlay(std::string_view name);
  static rt::GameObject* FindRegisteredScene(std::string_view name);
  static rt::GameObject* FindRegisteredPopup(std::string_view name);
  static rt::GameObject* FindRegisteredOverlay(std::string_view name);

  static rt::GameObject* CurrentScene();
  static rt::GameObject* CurrentPopup();
  // The camera of the current screen or popup; asserts that there is one.
  static rt::Camera* SceneCamera();
  static rt::Camera* PopupCamera();
  // Among the active overlays, the camera with the greatest depth above 0; none when there is none.
  static rt::Camera* TopOverlayCamera();

  // ---- Member look-ups ---------------------------------------------------------------------------
  static rt::Camera* GetCamera(rt::GameObject* sceneMember);
  static rt::GameObject* GetCurtain(rt::GameObject* sceneMember);
  static IHandlerBase* GetHandler(rt::GameObject* obj);
  // The handler of the registered screen, popup or overlay of that name: the component whose type is
  // named after it with "Handler" appended, else its first handler; null for an unknown name.
  static IHandlerBase* GetHandler(std::string_view memberName);
  template <class T>
  static T* GetHandlerTyped(rt::GameObject* obj) {
    return obj ? obj->GetComponent<T>() : nullptr;
  }
  template <class T>
  static bool HasHandlerTyped(rt::GameObject* obj) {
    return GetHandlerTyped<T>(obj) != nullptr;
  }
  // Walking up from the object through its parents, the first object with a component of kind T.
  template <class T>
  static rt::GameObject* FindHandler(rt::GameObject* obj) {
    for (rt::GameObject* g = obj; g; g = g->parentObject())
      if (g->GetComponent<T>()) return g;
    return nullptr;
  }
  static rt::GameObject* FindSceneRoot(rt::GameObject* obj) { return FindHandler<IGameScene>(obj); }
  static bool IsSceneRoot(rt::GameObject* obj) { return HasHandlerTyped<IGameScene>(obj); }
  static rt::GameObject* FindInChildren(rt::GameObject* obj, std::string_view name);
  // Walking up from the object, at each object with a handler the first camera on it or its active
  // descendants (the camera that draws a widget).
  static rt::Camera* FindCameraForObject(rt::GameObject* obj);
  static rt::Bounds GetRenderBound(rt::GameObject* obj);
  static rt::Bounds GetBound(rt::GameObject* obj);
  static rt::Vector2 GetCameraSizeInWorldSpace(const rt::Camera* camera);

  // ---- Messages ---------------------------------------------------------------------------------
  // Sends the message to every handler of kind T on screen: the current screen, every active popup
  // of the stack from the top down, every active overlay in registration order. True when at least
  // one object received it.
  template <class T>
  static bool SendMessage(std::string_view messageName, const rt::Any& param = {},
                          rt::SendMessageOptions option = rt::SendMessageOptions::RequireReceiver);

  // ---- Overlays ---------------------------------------------------------------------------------
  static void ShowOverlay(std::string_view overlayName, const rt::Any& param = {});
  static void CloseOverlay(std::string_view overlayName);

  // ---- Curtains and the lock --------------------------------------------------------------------
  static void SetCurtain(rt::GameObject* sceneMember, bool isOn);
  static void Lock() { Lock(false, ""); }
  static void Lock(bool enableCurtain) { Lock(enableCurtain, "Loading..."); }
  static void Lock(const char* message) { Lock(true, message); }
  static void Lock(const std::string& message) { Lock(true, message); }
  // Blocks input with the curtains; shows the indicator with the message when enableCurtain is set.
  // Locks do not nest: one Unlock releases whatever was locked.
  static void Lock(bool enableCurtain, const std::string& message);
  static void Unlock();
  static bool IsLocked();

  // ---- Back key ---------------------------------------------------------------------------------
  // Setting true hooks the back-key check to the UI manager's input update (once, however often it is
  // set); false only stores the flag.
  static bool EnableAndroidEscapeEvent();
  static void SetEnableAndroidEscapeEvent(bool value);
  // The check run on every input update: at most one back-key press per ESCAPE_TIME_INTERVAL.
  static void OnAndroidEscape();
  // The back key: "OnEscape" to the current popup, else the current screen. Overlays never get it.
  static void Escape();

  // ---- Operations nothing in the game calls --------------------------------------------------------
  static void BlockBanner(rt::Camera* camera);
  static void TurnOnCamera(rt::GameObject* screen, bool isOn);
  static bool SupportsFastBlur();

  // ---- Events (raised only when set) ----------------------------------------------------------------
  static inline Callback onSceneEntered;
  static inline Callback onSceneLeaved;
  static inline Callback onPopupOpened;
  static inline Callback onPopupClosed;

  // ---- Screen changes and history ------------------------------------------------------------------
  // Starts a change to a registered screen; returns after the change's first step has run. A change
  // asked for while another runs waits for it and then runs (changes never interleave).
  static void ChangeTo(std::string_view sceneName, const rt::Any& param = {});
  // Changes to the newest screen of the history, recording nothing; false when it is empty.
  static bool Back(const rt::Any& param = {});
  static void AddHistory(std::string name);
  static void ClearHistory();
  static const CircularQuene<std::string>& History();
  // Seconds of a whole change (each half takes half of it); writing stores max(0, value).
  static float SceneChangeTime();
  static void SetSceneChangeTime(float value);
  // Whether a change (or an engine-scene change) is running.
  static bool IsChangingScene();
  // The transition of one change: the default, or the interstitial one when an interstitial is due
  // on entering sceneName (isEnter) or on leaving the current screen.
  static std::shared_ptr<Transition> CreateTransition(std::string_view sceneName, bool isEnter);
  // The screen steps the transitions wrap around their halves.
  static void OnWillEnterScene(const rt::Any& param);
  static void OnDidEnterScene();
  static void OnWillLeaveScene();
  static void OnDidLeaveScene(rt::GameObject* nextScene);

  // Replaces the engine scene that holds the screens: drops every popup, loads uSceneName (behind the
  // engine scene loadingScene unless it is "PASS") and changes to its screen sceneName.
  static void ChangeEngineScene(std::string_view uSceneName, std::string_view sceneName, const rt::Any& param,
                                std::string_view loadingScene);
  // Loads an engine scene beside the current one, taking at least 0.9 × minTranstionSec, makes it the
  // active one and unloads the old one.
  static rt::Routine LoadAdditiveScene(std::string sname, float minTranstionSec);
  static float LoadingProgress();

  // The default transition by its table name ("Fade" at start).
  static const std::string& TransitionName();
  static void SetTransitionName(std::string_view name);
  // An entry of the table of named transitions, or null.
  static std::shared_ptr<Transition> GetTransition(std::string_view name);

  // ---- Popups ---------------------------------------------------------------------------------------
  // Opens the popup at once over the current top. False (nothing changes) for a name that is not
  // registered or a popup already on the stack.
  static bool ShowPopup(std::string_view popupName, const rt::Any& param = {}, ResultCallback onClose = {});
  // A close callback that takes the result as a T. A result of another type (or none) is logged as an
  // error with the popup's name and the callback is not called.
  template <class T>
  static ResultCallback Expect(std::string popupName, std::function<void(const T&)> onResult);
  // Opens at once when no popup is open, else queues the popup behind the current top: it shows when
  // that popup, and every follow-up queued before it, has closed.
  static bool QueuePopup(std::string_view popupName, const rt::Any& param = {}, ResultCallback onClose = {});
  // Closes the current popup and hands `param` to its close callback. False when the name is not the
  // current popup's, when another popup is showing or closing, or when none is open.
  static bool ClosePopup(std::string_view popupName, const rt::Any& param = {});
  static bool IsPopupOpen();
  // Whether an entry of the stack has that popup (queued follow-ups do not count).
  static bool IsPopupOpen(std::string_view popupName);
  static bool IsPopupShowing() { return PopupShowAnimationCount() > 0; }
  static bool IsPopupClosing();
  static int PopupShowAnimationCount();
  // Registers one more popup object under its own name; false when the name is taken.
  static bool RegistPopup(rt::GameObject* popupRoot);
  // Drop every queued and every open popup with an assertion that names them (the engine-scene change).
  static void ClearQueuePopup();
  static void ClearPopupStack();
  // The stack from the bottom up (tests and tools).
  static const std::vector<PopupItem>& PopupStack();
  // Camera depth of a popup opened straight over a screen.
  static float PopupBaseDepth();

  // Everything back to its start (registered with the runtime's reset).
  static void Clear();

 private:
  static void SendTo(rt::GameObject* member, std::string_view message, const rt::Any& param,
                     rt::SendMessageOptions option);
  static void SetCurtainOnScreenAndOverlays(bool isOn);
  static void LogScene(std::string_view text);
  // The current screen (active or not), then the active popups from the top down and the active
  // overlays in registration order.
  static void CollectOnScreen(std::vector<rt::GameObject*>& out);
  // The registered popup of that name when it is not on the stack yet; null (and an assertion) else.
  static rt::GameObject* OpenablePopup(std::string_view popupName);
  static void ShowPopupInternal(PopupItem& item, Member prevPopup);
  static void ClosePopupInternal(Member popup, Callback callback);
  static void ShowInterstitialWithSceneLock(Member popup, bool isIn, std::function<void(bool)> callback);
  static rt::Routine CoShowPopupInternal(Member popup, rt::Any param, Member prevPopup, bool skipAnim);
  static rt::Routine CoClosePopupInternal(Member popup, bool skipAnim, Callback callback);
  static rt::Routine ChangeSceneRoutine(std::string sceneName, rt::Any param);
  static rt::Routine ChangeEngineSceneRoutine(std::string uSceneName, std::string sceneName, rt::Any param,
                                              std::string loadingScene);
  static void StartChange(std::string sceneName, rt::Any param, bool backward);
  static void RunNextChange();
  static void ReportResultType(const std::string& popupName, const rt::Any& result);
  static void HookEscape();
};

// ---- Templates -----------------------------------------------------------------------------------

template <class T>
void Scene::InitCache(std::string_view objName, Registry& dict, const std::function<void(rt::GameObject*)>& eachAction) {
  std::vector<rt::GameObject*> roots = rt::GameObject::FindObjectsContaining(objName);
  Pallomir::Diagnostics::Debugger::Assert(roots.size() == 1, "Root must be one : " + std::string(objName));
  if (roots.empty()) return;
  rt::GameObject* root = roots.front();
  dict.clear();
  std::vector<rt::GameObject*> children;
  for (rt::Transform* child : root->transform()->children()) children.push_back(child->gameObject());
  for (rt::GameObject* child : children) {
    Pallomir::Diagnostics::Debugger::Assert(child->GetComponent<T>() != nullptr, "Cant found handler - " + child->name());
    bool replaced = false;
    for (auto& [name, member] : dict)
      if (name == child->name()) {
        member = child;
        replaced = true;
      }
    if (!replaced) dict.emplace_back(child->name(), child);
    child->SetActive(false);
    if (eachAction) eachAction(child);
  }
}

template <class T>
bool Scene::SendMessage(std::string_view messageName, const rt::Any& param, rt::SendMessageOptions option) {
  // Collected first: a receiver may open or close popups and overlays.
  std::vector<rt::GameObject*> targets;
  CollectOnScreen(targets);
  std::vector<Member> receivers;
  for (rt::GameObject* obj : targets)
    if (obj->GetComponent<T>()) receivers.emplace_back(obj);
  for (const Member& m : receivers)
    if (rt::GameObject* obj = m.get()) obj->SendMessage(messageName, param, option);
  return !receivers.empty();
}

template <class T>
Scene::ResultCallback Scene::Expect(std::string popupName, std::function<void(const T&)> onResult) {
  return [popupName = std::move(popupName), onResult = std::move(onResult)](const rt::Any& result) {
    if (const T* value = rt::AnyAs<T>(result)) {
      if (onResult) onResult(*value);
      return;
    }
    ReportResultType(popupName, result);
  };
}
