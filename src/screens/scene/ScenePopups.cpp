// The popup stack: shows over the current top, follow-ups queued behind an entry, closes that hand
// the result to the opener, and the interstitials that may come before a show or after a close.
#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/draw/Camera.h"
#include "screens/scene/IAnimationHandler.h"
#include "screens/scene/Scene.h"
#include "screens/scene/SceneMember.h"
#include "screens/scene/SceneState.h"
#include "screens/scene/ScreenServices.h"

using Pallomir::Diagnostics::Debugger;
using screens_detail::S;

namespace {

// Null stands both for a missing popup and for one without an animation component; the show and
// close routines then go on without an animation.
IAnimationHandler* AnimationOf(rt::GameObject* popup) { return popup ? popup->GetComponent<IAnimationHandler>() : nullptr; }

std::string NameOf(const Scene::Member& m) { return m ? m->name() : std::string(); }

// Restores a counter or flag when a routine ends, also when it is stopped half-way.
class Restore {
 public:
  explicit Restore(std::function<void()> undo) : undo_(std::move(undo)) {}
  ~Restore() { Now(); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
  // The exchange empties undo_ before the action runs, so an early call followed by the destructor
  // still runs it only once.
  void Now() {
    if (undo_) std::exchange(undo_, nullptr)();
  }

 private:
  std::function<void()> undo_;
};

// A rich buyer ends the check at once and the ads service is not asked. The question can use up a
// one-time skip, so ask it once per show or close and keep the answer.
bool InterstitialDue(const std::string& popupName, bool isEnter) {
  return !ScreenServices::BuyerState().IsRich() &&
         ScreenServices::InterstitialAds().IsPossibleToShowInterstitial(popupName, isEnter);
}

}  // namespace

// ---- Stack entries -------------------------------------------------------------------------------

Scene::PopupItem::PopupItem(Member p, rt::Any prm, ResultCallback cb)
    : popup(std::move(p)), param(std::move(prm)), callback(std::move(cb)) {}

// Goes through CopyTo, so a copied entry starts with no follow-ups of its own.
Scene::PopupItem::PopupItem(const PopupItem& item) { item.CopyTo(*this); }

// The queue is left out on purpose: Next relies on this to replace the entry's popup while the
// remaining follow-ups stay behind it.
void Scene::PopupItem::CopyTo(PopupItem& item) const {
  item.popup = popup;
  item.param = param;
  item.callback = callback;
  item.hasShown = hasShown;
}

void Scene::PopupItem::Append(PopupItem item) { queue.push_back(std::move(item)); }

// Turns this entry into its first follow-up in place: an entry for A with B and C queued becomes
// an entry for B with C queued. With an empty queue nothing changes.
void Scene::PopupItem::Next() {
  if (queue.empty()) return;
  hasShown = false;
  PopupItem first = std::move(queue.front());
  queue.pop_front();
  first.CopyTo(*this);
}

// ---- Opening -------------------------------------------------------------------------------------

rt::GameObject* Scene::OpenablePopup(std::string_view popupName) {
  // Gives null for an unregistered name and for a popup that already has a stack entry, so one
  // popup object never gets two entries through ShowPopup.
  rt::GameObject* popup = FindRegisteredPopup(popupName);
  Debugger::Assert(popup != nullptr, screens_detail::Quoted(popupName, " popup not found."));
  if (!popup) return nullptr;
  bool shown = false;
  for (const PopupItem& entry : S().popupStack) {
    bool same = entry.popup.get() == popup;
    Debugger::Assert(!same, screens_detail::Quoted(popupName, " popup aleady shown."));
    shown = shown || same;
  }
  return shown ? nullptr : popup;
}

// True means that the popup has its stack entry and its show has been started; an interstitial or
// an animation may still be running then.
bool Scene::ShowPopup(std::string_view popupName, const rt::Any& param, ResultCallback onClose) {
  auto& s = S();
  rt::GameObject* popup = OpenablePopup(popupName);
  if (!popup) return false;
  // Read before the new entry is pushed, since afterwards the back would be the new popup itself.
  // It stays null for the first popup of the stack.
  Member prevPopup = s.popupStack.empty() ? Member() : s.popupStack.back().popup;
  s.currentPopup = popup;
  s.popupStack.emplace_back(popup, param, std::move(onClose));
  ShowPopupInternal(s.popupStack.back(), prevPopup);
  if (onPopupOpened) onPopupOpened();
  return true;
}

// True covers both outcomes: shown at once when the stack is empty, or stored behind the top entry
// until that one closes.
bool Scene::QueuePopup(std::string_view popupName, const rt::Any& param, ResultCallback onClose) {
  auto& s = S();
  rt::GameObject* popup = OpenablePopup(popupName);
  if (!popup) return false;
  if (s.popupStack.empty()) return ShowPopup(popupName, param, std::move(onClose));
  // The follow-up belongs to the entry on top now: it shows when that popup has closed.
  s.popupStack.back().Append(PopupItem(popup, param, std::move(onClose)));
  return true;
}

// Serves new entries from ShowPopup and follow-ups from a finished close. The entry counts as
// shown from the start, before any ad or animation, so a close that ends meanwhile does not start
// it a second time.
void Scene::ShowPopupInternal(PopupItem& item, Member prevPopup) {
  // Everything needed is copied before any handler runs: a handler may open popups, which moves the
  // stack's entries.
  item.hasShown = true;
  Member popup = item.popup;
  rt::Any param = item.param;
  std::string name = NameOf(popup);
  LogScene(">>>>>>>>>>>>>>> [ " + name + " ]");
  if (InterstitialDue(name, true)) {
    ShowInterstitialWithSceneLock(popup, true, [popup, param, prevPopup](bool) {
      // Closed while its opening ad was up: it stays closed, and the curtains stay as its close left them.
      bool stillOpen = false;
      // The whole stack is searched, not just its top, because another popup may have been opened
      // over this one during the ad.
      for (const PopupItem& entry : S().popupStack) stillOpen = stillOpen || entry.popup == popup;
      if (!stillOpen) {
        LogScene("Scene.ShowPopup : '" + NameOf(popup) + "' was closed during its interstitial");
        return;
      }
      Pallomir::TaskManager::StartRoutine(CoShowPopupInternal(popup, param, prevPopup, true));
    });
    return;
  }
  Pallomir::TaskManager::StartRoutine(CoShowPopupInternal(popup, std::move(param), prevPopup, false));
}

rt::Routine Scene::CoShowPopupInternal(Member popup, rt::Any param, Member prevPopup, bool skipAnim) {
  auto& s = S();
  // ClosePopup refuses every close while this count is above zero, so a popup cannot close itself
  // from OnEnterPopup; OnDidEnterPopup is the first handler that can.
  ++s.popupShowAnimationCount;
  Restore count([] { --S().popupShowAnimationCount; });
  rt::GameObject* p = popup.get();
  Debugger::Assert(p != nullptr, "popup is null");
  if (!p) co_return;
  rt::Camera* cam = GetCamera(p);
  Debugger::Assert(cam != nullptr, "popupCamera is null");
  if (rt::GameObject* prev = prevPopup.get()) {
    // Each popup draws one step above the one below it: with a base depth of 0, three stacked
    // popups get depths 0, 1 and 2.
    if (rt::Camera* prevCam = GetCamera(prev); cam && prevCam) cam->depth = prevCam->depth + 1.f;
    // The curtain catches touches meant for the popup below, so only the new one can be used.
    SetCurtain(prev, true);
  } else {
    if (cam) cam->depth = s.popupBaseDepth;
    SetCurtainOnScreenAndOverlays(true);
  }
  p->SetActive(true);
  Debugger::AssertInspector(GetHandler(p));
  SendTo(p, "DoDataExchange", {}, rt::SendMessageOptions::RequireReceiver);
  // Without a parameter the handler receives the popup object itself, so the message never carries
  // an empty value.
  SendTo(p, "OnEnterPopup", param.has_value() ? param : rt::Any(p), rt::SendMessageOptions::RequireReceiver);
  // No declarations in conditions around a suspension: the compiler keeps them off the routine's frame.
  IAnimationHandler* showAnim = skipAnim ? nullptr : AnimationOf(popup.get());
  if (showAnim) co_yield showAnim->CoShowAnimation();
  // A popup opened over this one meanwhile keeps this one's curtain on.
  if (popup && S().currentPopup == popup) SetCurtain(popup.get(), false);
  // Released before the last message, so that a handler of OnDidEnterPopup may close the popup
  // right away.
  count.Now();
  SendTo(popup.get(), "OnDidEnterPopup", {}, rt::SendMessageOptions::DontRequireReceiver);
}

// ---- Closing -------------------------------------------------------------------------------------

bool Scene::ClosePopup(std::string_view popupName, const rt::Any& param) {
  auto& s = S();
  Debugger::Assert(IsRegisteredPopup(popupName), screens_detail::Quoted(popupName, " is not exist."));
  if (s.isPopupClosing) {
    rt::Log::Warning("Scene.ClosePopup : Another popup is closing.");
    return false;
  }
  // The count covers all popups, so one that is still opening blocks the close of any other as
  // well.
  if (s.popupShowAnimationCount > 0) {
    rt::Log::Warning("Scene.ClosePopup : Another popup is showing.");
    return false;
  }
  rt::GameObject* current = CurrentPopup();
  if (!current) return false;
  // Closing the current popup under another's name would hand it a result meant for someone else.
  if (current->name() != popupName) {
    rt::Log::Error("Scene.ClosePopup : '" + std::string(popupName) + "' is not current popup. Current is " + current->name());
    return false;
  }
  bool onTop = !s.popupStack.empty() && s.popupStack.back().popup.get() == current;
  Debugger::Assert(onTop, "Popup stack piled wrong.");
  if (s.popupStack.empty()) return false;

  PopupItem closing = std::move(s.popupStack.back());
  s.popupStack.pop_back();
  // Read after the pop, so this is the popup below the closed one; a follow-up taking the slot is
  // shown over it.
  Member prevPopup = s.popupStack.empty() ? Member() : s.popupStack.back().popup;
  // Keeps the closed popup and its callback, because Next overwrites the entry. With A below B and
  // C queued behind B, closing B leaves the stack as A, C, while this copy still names B for the
  // hide and the result.
  PopupItem prevItem(closing);
  if (closing.HasNext()) {
    // The first follow-up takes the closed popup's slot, and its camera the slot's depth at once: a
    // popup opened from the close callback goes over it before it shows, and must land above it.
    closing.Next();
    rt::Camera* slotCam = prevItem.popup ? SceneMember::CameraOf(prevItem.popup.get()) : nullptr;
    rt::Camera* nextCam = closing.popup ? SceneMember::CameraOf(closing.popup.get()) : nullptr;
    if (slotCam && nextCam) nextCam->depth = slotCam->depth;
    s.popupStack.push_back(std::move(closing));
  }
  // Changes before the hide animation runs, so CurrentPopup already answers with the remaining
  // top, or null, while the old popup is still visible.
  s.currentPopup = s.popupStack.empty() ? Member() : s.popupStack.back().popup;
  // Captured by value, since the closed entry no longer exists when this runs. The callback comes
  // first and may change the stack, so the stack is looked at only afterwards.
  ClosePopupInternal(prevItem.popup, [callback = prevItem.callback, result = param, prevPopup] {
    if (callback) callback(result);
    auto& stack = S().popupStack;
    // Only a follow-up that has just taken the slot is still unshown here. If the callback opened
    // another popup over it, that one is on top and already marked, and nothing is started.
    if (!stack.empty() && !stack.back().hasShown) ShowPopupInternal(stack.back(), prevPopup);
  });
  // Raised without waiting for the hide animation or the closing ad.
  if (onPopupClosed) onPopupClosed();
  return true;
}

void Scene::ClosePopupInternal(Member popup, Callback callback) {
  Debugger::Assert(!S().isPopupClosing, "Scene.ClosePopup : Another popup is closing.");
  std::string name = NameOf(popup);
  LogScene("<<<<<<<<<<<<<<< [ " + name + " ]");
  if (InterstitialDue(name, false)) {
    // The popup stays on screen under the ad and closes without its animation afterwards.
    ShowInterstitialWithSceneLock(popup, false, [popup, callback](bool) {
      Pallomir::TaskManager::StartRoutine(CoClosePopupInternal(popup, true, callback));
    });
    return;
  }
  Pallomir::TaskManager::StartRoutine(CoClosePopupInternal(popup, false, std::move(callback)));
}

rt::Routine Scene::CoClosePopupInternal(Member popup, bool skipAnim, Callback callback) {
  // Makes ClosePopup refuse further closes until the popup is hidden; the guard also clears the
  // flag if the routine is stopped during the animation.
  S().isPopupClosing = true;
  Restore closing([] { S().isPopupClosing = false; });
  if (rt::GameObject* p = popup.get()) {
    SetCurtain(p, true);
    SendTo(p, "OnWillLeavePopup", {}, rt::SendMessageOptions::DontRequireReceiver);
  }
  IAnimationHandler* hideAnim = skipAnim ? nullptr : AnimationOf(popup.get());
  if (hideAnim) co_yield hideAnim->CoHideAnimation();
  // The handle is read again because the popup may have gone while the routine was suspended.
  if (rt::GameObject* p = popup.get()) {
    SendTo(p, "OnLeavePopup", {}, rt::SendMessageOptions::DontRequireReceiver);
    p->SetActive(false);
  }
  auto& stack = S().popupStack;
  // The screen and overlays take touches again only when no popup is left; otherwise just the new
  // top is freed and everything below it stays covered.
  if (stack.empty())
    SetCurtainOnScreenAndOverlays(false);
  else if (rt::GameObject* top = stack.back().popup.get())
    SetCurtain(top, false);  // may be a follow-up that has not shown yet
  // Cleared before the callback, because the opener may close its own popup from there and would
  // be refused while the flag is set.
  closing.Now();
  if (callback) callback();
}

// Without an ad zone for this name and direction the callback runs at once with false, so the show
// or close that waits on it still goes ahead.
void Scene::ShowInterstitialWithSceneLock(Member popup, bool isIn, std::function<void(bool)> callback) {
  std::string name = NameOf(popup);
  IInterstitialAds& ads = ScreenServices::InterstitialAds();
  if (!ads.HasInterstitialZone(name, isIn)) {
    if (callback) callback(false);
    return;
  }
  ads.ShowInterstitial(name, isIn, std::move(callback));
}

// ---- Queries and housekeeping -----------------------------------------------------------------------

bool Scene::IsPopupOpen() { return CurrentPopup() != nullptr; }

// Looks through the entire stack, so a popup covered by others counts as open; follow-ups still in
// a queue do not.
bool Scene::IsPopupOpen(std::string_view popupName) {
  for (const PopupItem& entry : S().popupStack)
    if (entry.popup && entry.popup->name() == popupName) return true;
  return false;
}

bool Scene::IsPopupClosing() { return S().isPopupClosing; }
int Scene::PopupShowAnimationCount() { return S().popupShowAnimationCount; }
const std::vector<Scene::PopupItem>& Scene::PopupStack() { return S().popupStack; }
float Scene::PopupBaseDepth() { return S().popupBaseDepth; }

// The first registration of a name wins, and null or a repeated name gives false. The popup is
// switched off here and stays hidden until a show activates it.
bool Scene::RegistPopup(rt::GameObject* popupRoot) {
  if (!popupRoot) return false;
  auto& cache = S().popupCache;
  if (screens_detail::Lookup(cache, popupRoot->name())) {
    rt::Log::Error(screens_detail::Quoted(popupRoot->name(), " is already registered."));
    return false;
  }
  cache.emplace_back(popupRoot->name(), popupRoot);
  popupRoot->SetActive(false);
  return true;
}

// Drops the follow-ups of every entry without running their callbacks. The failing assertion
// serves as the report and is reached only when something was queued.
void Scene::ClearQueuePopup() {
  auto& stack = S().popupStack;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (it->queue.empty()) continue;
    std::string text = "Deleted Queue Popup!";
    for (const PopupItem& queued : it->queue) text.append(" ").append(NameOf(queued.popup));
    Debugger::Assert(false, text);
    it->queue.clear();
  }
}

// Empties the stack without leave messages, hide animations or close callbacks. Entries take their
// queues with them, which is why ChangeEngineScene calls ClearQueuePopup first: only that one
// reports the queued names.
void Scene::ClearPopupStack() {
  auto& s = S();
  if (s.popupStack.empty()) return;
  std::string text = "UnClosed Popup!";
  for (auto it = s.popupStack.rbegin(); it != s.popupStack.rend(); ++it) text.append(" ").append(NameOf(it->popup));
  Debugger::Assert(false, text);
  s.popupStack.clear();
  s.currentPopup = nullptr;
}

// An empty result is reported as missing, any other as being of another type.
void Scene::ReportResultType(const std::string& popupName, const rt::Any& result) {
  rt::Log::Error("Scene.ClosePopup : the result of '" + popupName + "' is " +
                 (result.has_value() ? "of another type" : "missing") + "; its close callback was not called.");
}
