#pragma once
// The store list's window: a camera of its own that draws the list's layer only inside the window's
// rectangle on the screen, so rows scrolled out of it are cut off at its edges (and touches outside it
// go to the popup). Every frame it follows the window as the popup camera shows it (the popup slides
// in and out), sits just above the popup camera, and mirrors the popup's curtain onto the list, so a
// locked popup locks its rows too.
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class Camera;
class GameObject;
class Transform;
}  // namespace rt

class StoreListClip : public rt::Behaviour {
  RT_COMPONENT(StoreListClip, rt::Behaviour, "StoreListClip")

 public:
  StoreListClip() = default;

  // The popup's camera, the window's centre (its transform) and its size there in world units.
  rt::Ref<rt::Camera> popupCamera;
  rt::Ref<rt::Transform> window;
  rt::Vector2 size;
  // The popup's curtain, and the list's copy of it in front of the rows.
  rt::Ref<rt::GameObject> memberCurtain;
  rt::Ref<rt::GameObject> curtain;

  // The camera on this object (added by Make).
  rt::Camera* camera() const;
  // Places the camera on the window now (LateUpdate does it every frame).
  void Follow();
  void LateUpdate() override;

  // Adds the camera, its clip and the list's curtain to `holder` (an object under the popup's member).
  static StoreListClip* Make(rt::GameObject* holder, rt::Camera* popupCamera, rt::Transform* window, rt::Vector2 size,
                             rt::GameObject* memberCurtain);

 private:
  rt::Ref<rt::Camera> camera_;
};
