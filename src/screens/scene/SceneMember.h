#pragma once
// Builds the layout the screen manager expects of every screen member, for prefab and scene builders:
// the member object under its root, a direct child "cam" with an orthographic camera (which the UI
// manager casts touches through) and a direct child "curtain" with a box collider in front of the
// content, on until the member is shown. Put the member's content under the member and its handler on it.
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Math.h"

namespace rt {
class Camera;
}

class SceneMember {
 public:
  struct Layout {
    // Where the member sits under its root; members of one engine scene should not overlap.
    rt::Vector3 position;
    float cameraDepth = 0.f;
    float orthographicSize = 4.8f;
    // Adds the toolkit camera (640 × 960 design resolution) beside the engine camera.
    bool toolkitCamera = false;
    // The distance from the camera to the member's content plane (z = 0 of the member).
    float cameraDistance = 10.f;
  };

  struct Roots {
    rt::GameObject* gameScene = nullptr;
    rt::GameObject* popupWnd = nullptr;
    rt::GameObject* uiOverlay = nullptr;
  };
  // The three roots of a main engine scene, in the active scene.
  static Roots BuildRoots();
  static rt::GameObject* Build(rt::Transform* root, std::string name, const Layout& layout);
  template <class Handler>
  static Handler* Build(rt::Transform* root, std::string name, const Layout& layout) {
    return Build(root, std::move(name), layout)->AddComponent<Handler>();
  }
  // With the handler registered under the member's name followed by "Handler" ("PlayScene" gets the
  // component registered as "PlaySceneHandler"); the member without a handler, and an error, when no
  // such component type is registered.
  static rt::GameObject* BuildWithNamedHandler(rt::Transform* root, std::string name, const Layout& layout);
  static rt::Camera* CameraOf(rt::GameObject* member);
};
