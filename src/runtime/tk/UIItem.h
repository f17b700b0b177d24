#pragma once
// Touch UI items: a collider's object that the UI manager presses and releases.
//
// A press that lands on the item gives OnDown; releasing it over the item gives OnUp, then OnClick;
// dragging off it first gives OnUp (no click follows, and coming back does not press it again); every
// press ends with OnRelease, over the item or not. Each event also sends a named message (with the item
// as argument, a receiver required) to `sendMessageTarget` when that and the event's method name are
// set; clearing the target stops the messages, setting it again restores them.
//
// An item that is a child of another item passes its presses, drags and releases up to it; the parent
// reports them as its own when `registerPressFromChildren` is on (a scroll area's background under its
// buttons). With hover on, the item reports the mouse hovering over it and, while a press on it is
// followed, its box collider grows by the UI manager's button expand threshold on every side, so a
// finger may drift a little off it without leaving it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt::tk {

class UIItem;

// A list of callbacks with removable subscriptions; safe against changes while it runs (a callback
// removed meanwhile is not called, one added meanwhile waits for the next run). Once warm, running it
// allocates nothing: the callbacks are shared, and a run walks a kept snapshot of them.
template <class... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;
  int Add(Fn fn) {
    int id = next_++;
    subs_.emplace_back(id, std::make_shared<Fn>(std::move(fn)));
    return id;
  }
  void Remove(int id) { std::erase_if(subs_, [id](const auto& s) { return s.first == id; }); }
  void Clear() { subs_.clear(); }
  int count() const { return static_cast<int>(subs_.size()); }
  void Invoke(Args... args) const {
    if (subs_.empty()) return;
    // The kept snapshot serves the outermost run; a run inside a callback takes one of its own.
    std::vector<std::pair<int, std::shared_ptr<Fn>>> nested;
    auto& snapshot = running_ ? nested : snapshot_;
    snapshot.assign(subs_.begin(), subs_.end());
    const bool outer = !running_;
    running_ = true;
    for (auto& [id, fn] : snapshot)
      if (fn && *fn && Alive(id)) (*fn)(args...);
    if (outer) {
      running_ = false;
      snapshot_.clear();  // keeps its storage
    }
  }

 private:
  bool Alive(int id) const {
    for (auto& s : subs_)
      if (s.first == id) return true;
    return false;
  }
  std::vector<std::pair<int, std::shared_ptr<Fn>>> subs_;
  mutable std::vector<std::pair<int, std::shared_ptr<Fn>>> snapshot_;
  mutable bool running_ = false;
  int next_ = 1;
};

class UIItem : public Behaviour {
  RT_COMPONENT(UIItem, Behaviour, "Toolkit.UIItem")

 public:
  UIItem() = default;

  UIEvent<UIItem*> OnDown, OnUp, OnClick, OnRelease, OnHoverOver, OnHoverOut;

  Ref<GameObject> sendMessageTarget;
  std::string SendMessageOnDownMethodName, SendMessageOnUpMethodName, SendMessageOnClickMethodName,
      SendMessageOnReleaseMethodName;

  bool isChildOfAnotherUIItem = false;
  bool registerPressFromChildren = false;
  bool isHoverEnabled = false;

  bool IsPressed() const { return isPressed_; }
  // The screen position of the touch that presses the item (pixels, bottom-left).
  Vector2 touchPosition() const { return touchPosition_; }
  // The nearest item above this one, when this one is a child of another.
  UIItem* parentUIItem() const;

  // ---- Driven by the UI manager (and by scroll areas that take a press over). ----
  // True when this press was taken (the item was not pressed already).
  bool Press(Vector2 screenPosition, UIItem* sentFromChild = nullptr);
  void UpdateTouch(Vector2 screenPosition);
  // The pointer is now over `over` (or nothing): leaving this item unpresses it.
  void CurrentOverUIItem(UIItem* over);
  void Release();
  // Unpresses with OnUp, and no click at the release.
  void Exit();
  void HoverOver(UIItem* sentFromChild = nullptr);
  void HoverOut(UIItem* sentFromChild = nullptr);
  bool IsChildOf(const UIItem* other) const;
  // A tap without a pointer (tutorials, the automation server): OnDown, OnUp, OnClick, OnRelease with
  // their messages, on this item alone. Ignored while the item is really pressed.
  void SimulateClick();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Send(const std::string& method);
  void GrowCollider();
  void RestoreCollider();
  bool isPressed_ = false;
  bool engaged_ = false;  // this press is one the item took (its release is reported)
  bool hovered_ = false;
  Vector2 touchPosition_;
  bool colliderGrown_ = false;
  Vector3 savedCenter_, savedSize_;
};

// The base of components that watch one UI item (press feedback, switches, item sounds).
class UIItemControl : public Behaviour {
  RT_COMPONENT(UIItemControl, Behaviour, "Toolkit.UIItemControl")

 public:
  Ref<UIItem> uiItem;

 protected:
  UIItemControl() = default;
};

}  // namespace rt::tk
