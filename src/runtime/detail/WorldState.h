#pragma once
// Internal state of the engine world, shared by the runtime's core sources.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Object.h"
#include "runtime/Routine.h"
#include "runtime/Time.h"
#include "runtime/detail/Routines.h"
#include "runtime/detail/World.h"

namespace rt::detail {

struct DestroyRequest {
  Ref<Object> target;
  double at = 0;
};

struct InvokeEntry {
  Ref<Behaviour> target;
  Behaviour* targetRaw = nullptr;
  std::string method;
  double at = 0;
  float repeat = 0;
  bool cancelled = false;
};

struct PendingSceneOp {
  enum class Kind { Load, Unload } kind = Kind::Load;
  std::string name;
  bool additive = false;
  std::shared_ptr<AsyncOperation> op;  // null for a plain LoadScene
  int requestedFrame = 0;
};

struct WorldState {
  // Scenes
  std::vector<std::unique_ptr<SceneData>> scenes;  // load order
  std::unique_ptr<SceneData> surviving;            // objects kept across loads
  int nextSceneHandle = 1;
  int activeScene = 0;
  std::vector<PendingSceneOp> sceneOps;

  // Behaviours
  std::vector<Behaviour*> updaters;  // live, enabled, in enable order; null slots compacted at frame end
  bool updatersHaveHoles = false;
  // Of those, the ones that have each per-frame callback (FixedUpdate, Update, LateUpdate, OnGUI), in
  // the same order: a phase visits only its own list.
  std::vector<Behaviour*> phases[kFramePhases];
  bool phasesHaveHoles = false;
  std::vector<Behaviour*> pendingStart;

  // Delayed calls (routines wait in their scheduler: detail/Routines.h)
  std::vector<InvokeEntry> invokes;

  // Destruction
  std::vector<DestroyRequest> destroyQueue;
  std::vector<std::unique_ptr<GameObject>> deadObjects;
  std::vector<std::unique_ptr<Component>> deadComponents;
  bool batchDestroy = false;
  std::vector<SceneData*> dirtyScenes;
  std::vector<Transform*> dirtyParents;

  // The tree walks' scratch lists (World.cpp), reused as stacks so that walks over warm objects
  // allocate nothing.
  std::vector<Component*> scratchComponents;
  std::vector<GameObject*> scratchObjects;

  // Deferred wake of builders
  int suspendDepth = 0;
  std::vector<Ref<GameObject>> builtWhileSuspended;

  // Time
  std::unique_ptr<Clock> clock;
  double lastClock = 0;
  double time = 0, unscaledTime = 0, fixedTime = 0, fixedAccumulator = 0, realtime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f, maximumDeltaTime = 1.f / 3.f;
  int frameCount = 0;
  long long fixedStepCount = 0;
  bool inFixedStep = false;
  bool inFrame = false;
};

// The one world. Constant-initialised, so it is there before any static needs it and reaching it
// costs no first-use check (the frame's phases reach it often).
extern WorldState g_world;
inline WorldState& W() { return g_world; }

bool IsLive(const GameObject& go);
void RunInvokes();
void DestroyNow(Object& obj);
void ProcessDestroyQueue();
void FlushDead();
void ProcessSceneOps();
void ResetScenes();
SceneData* FindSceneByName(std::string_view name);

}  // namespace rt::detail
