/*
 * Loads and unloads scenes by running registered builder functions, and creates objects from
 * registered prefab builders. Names and callbacks sit in one process-wide registry, while live
 * scenes, the active handle and pending requests sit in the world state. Requests made inside a
 * frame, and all asynchronous ones, are queued until ProcessSceneOps runs them; a plain load
 * outside a frame builds at once. Scene and prefab builders both run through BuildThenWake, so
 * objects wake only when the build is complete. A Scene is just a number looked up on each call,
 * so it turns invalid once its scene is gone.
 */
#include "runtime/SceneManager.h"

#include <algorithm>
#include <map>

#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/detail/WorldState.h"

namespace rt {

using detail::SceneData;
using detail::W;

namespace {

struct SceneRegistry {
  // std::less<> lets the maps be searched with a string_view without making a temporary string.
  std::map<std::string, SceneManager::Builder, std::less<>> builders;
  std::map<std::string, Prefabs::Builder, std::less<>> prefabs;
  std::vector<std::pair<int, std::function<void(Scene, LoadSceneMode)>>> loaded;
  int nextCallbackId = 1;
};

SceneRegistry& Registry() {
  // Built on first use, so registering from another file's static initializer works whatever the
  // initialization order.
  static SceneRegistry r;
  return r;
}

class SceneLoadOperation final : public AsyncOperation {};

void UnloadSceneData(int handle) {
  auto& w = W();
  SceneData* s = detail::World::FindScene(handle);
  if (!s || handle == -1) return;
  // Cleared first, so code that runs during the destruction no longer finds this scene by name.
  s->loaded = false;
  // Iterates a copy, because destroying a root may change the scene's own list.
  auto roots = s->roots;
  for (GameObject* g : roots) detail::DestroyNow(*g);
  detail::ProcessDestroyQueue();
  std::erase_if(w.scenes, [handle](const std::unique_ptr<SceneData>& d) { return d->handle == handle; });
  // The first remaining scene takes over as active, or 0 when none is left.
  if (w.activeScene == handle) w.activeScene = w.scenes.empty() ? 0 : w.scenes.front()->handle;
}

void BuildScene(const std::string& name, bool additive) {
  auto& w = W();
  auto& reg = Registry();
  auto it = reg.builders.find(name);
  if (it == reg.builders.end()) return;
  if (!additive) {
    std::vector<int> handles;
    // Handles are collected first because UnloadSceneData erases from w.scenes, which would break
    // this iteration.
    for (auto& s : w.scenes) handles.push_back(s->handle);
    for (int h : handles) UnloadSceneData(h);
  }
  auto data = std::make_unique<SceneData>();
  data->handle = w.nextSceneHandle++;
  data->name = name;
  int handle = data->handle;
  w.scenes.push_back(std::move(data));
  int previousActive = w.activeScene;
  // Objects created by the builder go into the new scene; they wake once it is built.
  w.activeScene = handle;
  // A copy, so a builder that registers its own name again doesn't replace the function while it
  // runs.
  auto builder = it->second;
  BuildThenWake([&] { builder(Scene(handle)); });
  // An additive load gives the active role back if that scene still exists: with 3 active and 4
  // being built, it goes 3, 4, 3. A single load leaves the new scene active.
  if (additive && detail::World::FindScene(previousActive)) w.activeScene = previousActive;
  // Callbacks may add or remove callbacks while running; such changes count from the next load on.
  auto callbacks = reg.loaded;
  for (auto& [id, cb] : callbacks) cb(Scene(handle), additive ? LoadSceneMode::Additive : LoadSceneMode::Single);
}

}  // namespace

namespace detail {

void ProcessSceneOps() {
  auto& w = W();
  if (w.sceneOps.empty()) return;
  // Taking the whole queue means that requests made by builders or callbacks during this pass wait
  // for the next one.
  auto ops = std::move(w.sceneOps);
  w.sceneOps.clear();
  std::vector<PendingSceneOp> keep;
  for (auto& op : ops) {
    if (op.kind == PendingSceneOp::Kind::Unload) {
      if (SceneData* s = FindSceneByName(op.name)) UnloadSceneData(s->handle);
      // Finished even if the scene has gone in the meantime, so nobody waits on it forever.
      if (op.op) op.op->Finish();
      continue;
    }
    if (!op.op) {
      BuildScene(op.name, op.additive);
      continue;
    }
    // Asynchronous: loaded (0.9) after a frame, then built once activation is allowed.
    if (op.op->progress() < 0.9f) {
      // A load therefore needs at least two passes: the first raises progress to 0.9, and a later
      // one builds if activation is allowed.
      op.op->SetProgress(0.9f);
      keep.push_back(std::move(op));
      continue;
    }
    if (!op.op->allowSceneActivation) {
      keep.push_back(std::move(op));
      continue;
    }
    BuildScene(op.name, op.additive);
    // Finishes after the build, so loaded callbacks run before the operation reports completion.
    op.op->Finish();
  }
  for (auto& k : keep) w.sceneOps.push_back(std::move(k));
}

// With duplicate names the earliest loaded scene wins, so two queued unloads of one name remove
// two scenes in turn.
SceneData* FindSceneByName(std::string_view name) {
  for (auto& s : W().scenes)
    if (s->loaded && s->name == name) return s.get();
  return nullptr;
}

// Registered builders, prefabs and callbacks survive, and the handle counter isn't reset here, so
// old handles don't come to match new scenes.
void ResetScenes() {
  auto& w = W();
  w.scenes.clear();
  w.surviving.reset();
  w.activeScene = 0;
  w.sceneOps.clear();
}

}  // namespace detail

void SceneManager::Register(std::string name, Builder builder) { Registry().builders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return Registry().builders.count(name) > 0; }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered.");
    return false;
  }
  if (!Application::inFrame()) {
    BuildScene(std::string(name), mode == LoadSceneMode::Additive);
    return true;
  }
  detail::PendingSceneOp op;
  op.name = std::string(name);
  op.additive = mode == LoadSceneMode::Additive;
  W().sceneOps.push_back(std::move(op));
  // True means only that the request was accepted; inside a frame the scene doesn't exist yet.
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered.");
    return nullptr;
  }
  detail::PendingSceneOp op;
  op.name = std::string(name);
  op.additive = mode == LoadSceneMode::Additive;
  op.op = std::make_shared<SceneLoadOperation>();
  op.requestedFrame = W().frameCount;
  auto result = op.op;
  W().sceneOps.push_back(std::move(op));
  return result;
}

// The name is looked up again when the queue runs, and the unload then completes in a single pass.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  if (!detail::FindSceneByName(name)) {
    Log::Error("Scene '" + std::string(name) + "' is not loaded and cannot be unloaded.");
    return nullptr;
  }
  detail::PendingSceneOp op;
  op.kind = detail::PendingSceneOp::Kind::Unload;
  op.name = std::string(name);
  op.op = std::make_shared<SceneLoadOperation>();
  auto result = op.op;
  W().sceneOps.push_back(std::move(op));
  return result;
}

// Runs no builder and no loaded callbacks. The new scene becomes active only if the current active
// handle matches no scene.
Scene SceneManager::CreateScene(std::string name) {
  auto& w = W();
  auto data = std::make_unique<SceneData>();
  data->handle = w.nextSceneHandle++;
  data->name = std::move(name);
  int handle = data->handle;
  w.scenes.push_back(std::move(data));
  if (!detail::World::FindScene(w.activeScene)) w.activeScene = handle;
  return Scene(handle);
}

Scene SceneManager::GetActiveScene() { return Scene(detail::World::ActiveSceneOrDefault().handle); }

bool SceneManager::SetActiveScene(Scene scene) {
  if (!scene.IsValid() || scene.handle() == -1) return false;
  W().activeScene = scene.handle();
  return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
  if (SceneData* s = detail::FindSceneByName(name)) return Scene(s->handle);
  return Scene();
}

int SceneManager::sceneCount() { return static_cast<int>(W().scenes.size()); }

Scene SceneManager::GetSceneAt(int index) {
  auto& s = W().scenes;
  if (index < 0 || index >= static_cast<int>(s.size())) return Scene();
  return Scene(s[static_cast<size_t>(index)]->handle);
}

int SceneManager::AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> callback) {
  auto& r = Registry();
  int id = r.nextCallbackId++;
  r.loaded.emplace_back(id, std::move(callback));
  return id;
}

// An unknown id removes nothing.
void SceneManager::RemoveSceneLoaded(int id) {
  std::erase_if(Registry().loaded, [id](auto& p) { return p.first == id; });
}

// ---- Scene handle --------------------------------------------------------------------------------

bool Scene::IsValid() const { return handle_ != 0 && detail::World::FindScene(handle_) != nullptr; }

bool Scene::isLoaded() const {
  SceneData* s = detail::World::FindScene(handle_);
  return s && s->loaded;
}

// The reference points into the scene's data and dies with it; an unknown handle gets a static
// empty string instead.
const std::string& Scene::name() const {
  static const std::string empty;
  SceneData* s = detail::World::FindScene(handle_);
  return s ? s->name : empty;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  if (SceneData* s = detail::World::FindScene(handle_))
    for (GameObject* g : s->roots)
      if (!g->IsDestroyed()) out.push_back(g);
  return out;
}

// Builds the whole filtered list to count it, so keep the result rather than calling this in a
// loop.
int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

// ---- Prefabs -----------------------------------------------------------------------------------

void Prefabs::Register(std::string name, Builder builder) { Registry().prefabs[std::move(name)] = std::move(builder); }

bool Prefabs::Exists(std::string_view name) { return Registry().prefabs.count(name) > 0; }

Prefabs::Builder Prefabs::Find(std::string_view name) {
  auto& prefabs = Registry().prefabs;
  auto it = prefabs.find(name);
  return it == prefabs.end() ? Builder() : it->second;
}

void Prefabs::Unregister(std::string_view name) {
  auto& prefabs = Registry().prefabs;
  if (auto it = prefabs.find(name); it != prefabs.end()) prefabs.erase(it);
}

// Each push is matched by exactly one pop, even when the build throws. The normal pop stands
// outside the try, so an exception from waking can't cause a second pop.
void BuildThenWake(const std::function<void()>& build) {
  detail::World::PushSuspend();
  try {
    build();
  } catch (...) {
    detail::World::PopSuspend({});
    throw;
  }
  detail::World::PopSuspend({});
}

namespace {
// Position and rotation must be both set or both null, as only position is tested. Prefab "Crate"
// yields a root named "Crate(Clone)".
GameObject* BuildPlaced(const Prefabs::Builder& builder, std::string_view name, const Vector3* position,
                        const Quaternion* rotation, Transform* parent) {
  GameObject* root = nullptr;
  BuildThenWake([&] {
    root = GameObject::Create(std::string(name) + "(Clone)", parent);
    builder(*root);
    // Applied after the builder, so it overrides any placement set there, yet before the objects
    // wake, so they already see it.
    if (!root->IsDestroyed() && position) {
      root->transform()->SetPosition(*position);
      root->transform()->SetRotation(*rotation);
    }
  });
  // The root may also be destroyed while waking, hence the second check; callers then get null.
  return root && !root->IsDestroyed() ? root : nullptr;
}

GameObject* InstantiatePlaced(std::string_view prefabName, const Vector3* position, const Quaternion* rotation,
                              Transform* parent) {
  auto& reg = Registry();
  auto it = reg.prefabs.find(prefabName);
  if (it == reg.prefabs.end()) {
    Log::Error("Instantiate : the prefab '" + std::string(prefabName) + "' is not registered");
    return nullptr;
  }
  // Copied so that a builder may unregister or replace its own prefab while running.
  auto builder = it->second;
  return BuildPlaced(builder, prefabName, position, rotation, parent);
}
}  // namespace

// Null placement keeps whatever position and rotation the builder gave the root.
GameObject* Instantiate(std::string_view prefabName, Transform* parent) {
  return InstantiatePlaced(prefabName, nullptr, nullptr, parent);
}

GameObject* Instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  return InstantiatePlaced(prefabName, &position, &rotation, parent);
}

GameObject* Instantiate(const Prefabs::Builder& builder, std::string_view name, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  // Calling an empty std::function would throw, so it is turned away before a root is created.
  if (!builder) return nullptr;
  return BuildPlaced(builder, name, &position, &rotation, parent);
}

}  // namespace rt
