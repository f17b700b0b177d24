#pragma once
// The loading screen of the engine scene "Loading": runs the consent gate first, then loads the main
// engine scene "Play" in the background behind a progress bar that fills over one second of frame time;
// "Play" is let in only once the bar is full and the load has reached 90 %.
#include <functional>
#include <memory>
#include <string_view>

#include "runtime/AsyncOperation.h"
#include "runtime/Behaviour.h"
#include "runtime/Routine.h"

namespace rt::tk {
class Camera;
class TextMesh;
class TiledSprite;
}  // namespace rt::tk

class LoadingHandler : public rt::Behaviour {
  RT_COMPONENT(LoadingHandler, rt::Behaviour, "LoadingHandler")

 public:
  LoadingHandler() = default;
  static constexpr float kBarWidth = 352.f;
  static constexpr float kBarHeight = 26.f;
  static constexpr const char* kMainScene = "Play";

  rt::Ref<rt::tk::Camera> cam;
  rt::Ref<rt::tk::TextMesh> version;
  rt::Ref<rt::tk::TextMesh> progressText;
  rt::Ref<rt::tk::TiledSprite> progressBar;
  std::shared_ptr<rt::AsyncOperation> asyncOp;

  // Starts the background load of a scene with activation held (the engine's asynchronous load unless a
  // test puts a load of its own here; the runtime's reset clears it).
  static std::function<std::shared_ptr<rt::AsyncOperation>(std::string_view scene)> sceneLoader;

  void Start() override;
  rt::Routine LoadScene();
  void SetProgress(float progressValue);

  // The engine scene's layout: camera, background, logo, version label, percentage and bar.
  static void Build(rt::GameObject& root);
};

// The older loading component that no screen starts: its routine moves the bar over the upper half of
// its range in about a third of a second.
class LoadingSceneHandler : public rt::Behaviour {
  RT_COMPONENT(LoadingSceneHandler, rt::Behaviour, "LoadingSceneHandler")

 public:
  LoadingSceneHandler() = default;
  rt::Ref<rt::tk::Camera> cam;
  rt::Ref<rt::GameObject> curtain;
  rt::Ref<rt::tk::TextMesh> progressText;
  rt::Ref<rt::tk::TiledSprite> progressBar;

  rt::Routine ChangeProgressValue(float progressValue1, float progressValue2);
};
