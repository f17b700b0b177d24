#include "screens/scene/SceneMember.h"

#include "runtime/draw/Camera.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Camera.h"
#include "runtime/tk/UIManager.h"
#include "screens/scene/Scene.h"

namespace {
// The layer the scene spotlight draws on; screen cameras leave it to the spotlight's camera.
constexpr int kTransitionLayer = 30;
}  // namespace

SceneMember::Roots SceneMember::BuildRoots() {
  Roots roots;
  roots.gameScene = rt::GameObject::Create(std::string(Scene::kGameSceneName));
  roots.popupWnd = rt::GameObject::Create(std::string(Scene::kPopupWndName));
  roots.uiOverlay = rt::GameObject::Create(std::string(Scene::kUIOverlayName));
  return roots;
}

rt::GameObject* SceneMember::Build(rt::Transform* root, std::string name, const Layout& layout) {
  rt::GameObject* member = rt::GameObject::Create(std::move(name), root);
  member->transform()->SetLocalPosition(layout.position);

  rt::GameObject* camObject = rt::GameObject::Create("cam", member->transform());
  camObject->transform()->SetLocalPosition({0.f, 0.f, -layout.cameraDistance});
  auto* cam = camObject->AddComponent<rt::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = layout.orthographicSize;
  cam->depth = layout.cameraDepth;
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = layout.cameraDistance + 10.f;
  cam->cullingMask = ~(1 << kTransitionLayer);
  // Screens drawn over others keep what is below them.
  cam->clearFlags = rt::CameraClearFlags::Depth;
  if (layout.toolkitCamera) {
    auto* tkCam = camObject->AddComponent<rt::tk::Camera>();
    tkCam->orthographicType = rt::tk::OrthographicType::OrthographicSize;
    tkCam->orthographicSize = layout.orthographicSize;
  }
  camObject->AddComponent<rt::tk::UICamera>();

  // The curtain sits half-way between the camera and the content, so every touch through this camera
  // meets it first (and its box never holds the camera, whose rays would then start inside it). It
  // starts on: a member takes no touches until the screen manager has shown it.
  rt::GameObject* curtain = rt::GameObject::Create("curtain", member->transform());
  curtain->transform()->SetLocalPosition({0.f, 0.f, -layout.cameraDistance / 2.f});
  auto* box = curtain->AddComponent<rt::BoxCollider>();
  float h = 2.f * layout.orthographicSize;
  box->size = rt::Vector3(h * cam->aspect(), h, 1.f) * 1.2f;
  return member;
}

rt::GameObject* SceneMember::BuildWithNamedHandler(rt::Transform* root, std::string name, const Layout& layout) {
  std::string handler = std::string(name).append("Handler");
  rt::GameObject* member = Build(root, std::move(name), layout);
  member->AddComponent(handler);
  return member;
}

rt::Camera* SceneMember::CameraOf(rt::GameObject* member) {
  if (!member) return nullptr;
  rt::Transform* t = member->transform()->Find("cam");
  return t ? t->gameObject()->GetComponent<rt::Camera>() : nullptr;
}
