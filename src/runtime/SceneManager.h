#pragma once
// Engine scenes are built by code: a builder registered by name creates the scene's root objects.
// Components built by a builder wake (Awake, OnEnable) after the whole scene is built.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/AsyncOperation.h"
#include "runtime/Scene.h"

namespace rt {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  using Builder = std::function<void(Scene scene)>;
  static void Register(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);

  // Single mode replaces every loaded scene (objects kept with DontDestroyOnLoad survive). Inside a
  // frame the load happens at the frame's end; outside one, at once. False (and an error) for an
  // unregistered name.
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Progress reaches 0.9 and is held there until allowSceneActivation is true; then the scene is
  // built at the end of a frame and the operation is done. Null (and an error) for an unknown name.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

  // An empty loaded scene (the first scene of a run, tests).
  static Scene CreateScene(std::string name);
  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(std::string_view name);
  static int sceneCount();
  static Scene GetSceneAt(int index);

  // Called after a scene was loaded (and its objects woke).
  static int AddSceneLoaded(std::function<void(Scene, LoadSceneMode)> callback);
  static void RemoveSceneLoaded(int id);
};

}  // namespace rt
