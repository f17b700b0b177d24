#pragma once
// The engine's internal state (scenes, live behaviours, routines, delayed calls, destroy queue).
// Not for game code: use GameObject, Behaviour, SceneManager and Application.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Any.h"
#include "runtime/Behaviour.h"
#include "runtime/Messages.h"

namespace rt {
class GameObject;
class Component;
class Behaviour;
class Transform;
class Object;
}  // namespace rt

namespace rt::detail {

struct SceneData {
  int handle = 0;
  std::string name;
  bool loaded = true;
  std::vector<GameObject*> roots;
};

struct World {
  static std::vector<GameObject*> AllRoots();  // loaded scenes in load order, the surviving scene last
  static SceneData* FindScene(int handle);
  static SceneData& ActiveSceneOrDefault();

  // Lifecycle plumbing used by GameObject and Behaviour.
  static void OnAttached(GameObject& go, Component& c);
  static void ActivateTree(GameObject& go);    // activeInHierarchy became true
  static void DeactivateTree(GameObject& go);  // activeInHierarchy became false
  static void WakeTree(GameObject& go);        // leave the dormant state
  static void SetBehaviourEnabled(Behaviour& b, bool value);
  static void MoveToScene(GameObject& go, int sceneHandle);
  static void DetachFromParentOrScene(GameObject& go);
  static void AttachToParentOrScene(GameObject& go, Transform* parent, int sceneHandle);
  static bool BuildSuspended();
  static void PushSuspend();
  static void PopSuspend(const std::vector<GameObject*>& roots);

  static void Deliver(GameObject& go, std::string_view message, const Any& arg, bool& handled);
  static void ReportNoReceiver(std::string_view message, SendMessageOptions options, bool handled);

  // Internal steps; World is the one friend of the core classes.
  static bool IsLive(const GameObject& go);
  static void Register(Behaviour& b);
  static void Unregister(Behaviour& b);
  static void Enable(Behaviour& b);
  static void Disable(Behaviour& b);
  static void WakeComponent(GameObject& go, Behaviour& b);
  static void DestroyComponent(Component& c);
  static void DestroyObject(Object& obj);
  static void FlushDead();
  static void CompactPendingStarts();
  static void ProcessDestroyQueue();
  static void MarkDestroyQueued(GameObject& go, bool& alreadyQueued);
  static void CallStart(Behaviour& b);
  static bool IsStarted(const Behaviour& b) { return b.started_; }
  static int& RoutineCount(Behaviour& b);
  static void SetDormantFalse(GameObject& go);
};

}  // namespace rt::detail
