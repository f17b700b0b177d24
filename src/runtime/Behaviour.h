#pragma once
// A component with an enabled flag, the lifecycle hooks, routines and delayed named calls.
#include <string>
#include <string_view>

#include "runtime/Component.h"
#include "runtime/Routine.h"

namespace rt {

// The per-frame callbacks, each with its list of behaviours (FixedUpdate, Update, LateUpdate, OnGUI:
// the bits of FrameCallback in that order).
inline constexpr int kFramePhases = 4;

class Behaviour : public Component {
  RT_COMPONENT(Behaviour, Component, "Engine.Behaviour")

 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  // Runs the routine's first step now, up to its first yield. Routines stop when the object is
  // deactivated or destroyed; disabling only the behaviour does not stop them.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& handle);
  void StopAllCoroutines();

  // Calls the declared message handler later, in scaled time, unless the object is destroyed first.
  void Invoke(std::string_view method, float seconds);
  void InvokeRepeating(std::string_view method, float seconds, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // Lifecycle hooks; all empty by default.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnGUI() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Behaviour() { behaviour_ = this; }

 private:
  friend struct detail::World;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  int updateSlot_ = -1;
  int startSlot_ = -1;
  int phaseSlot_[kFramePhases] = {-1, -1, -1, -1};
  unsigned frameCallbacks_ = ~0u;  // FrameCallback bits, worked out at the first enable
  int routineCount_ = 0;
};

// The engine's plain behaviour base for game components.
using MonoBehaviour = Behaviour;

}  // namespace rt
