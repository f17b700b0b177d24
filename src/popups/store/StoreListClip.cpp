/*
 * Cuts the shop list to its window by giving it a second camera whose screen rectangle is the
 * window's. Make sets up the camera, its touch mask and a curtain over the rows, and Follow, run
 * from LateUpdate, then copies the window's place and the popup camera's settings onto it each
 * frame.
 */
#include "popups/store/StoreListClip.h"

#include <algorithm>
#include <cmath>

#include "popups/store/StoreArt.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/UIManager.h"

rt::Camera* StoreListClip::camera() const { return camera_.get(); }

void StoreListClip::Follow() {
  rt::Camera* cam = camera_.get();
  rt::Camera* pop = popupCamera.get();
  rt::Transform* w = window.get();
  if (!cam || !pop || !w) return;
  const rt::Vector3 scale = w->lossyScale();
  // A window 6 units high at scale 1 gives halfH = 3; the absolute value keeps a mirrored scale
  // from turning the rectangle inside out.
  const float halfW = 0.5f * size.x * std::fabs(scale.x), halfH = 0.5f * size.y * std::fabs(scale.y);
  const rt::Vector3 centre = w->position();
  const rt::Vector3 low = pop->WorldToViewportPoint({centre.x - halfW, centre.y - halfH, centre.z});
  const rt::Vector3 high = pop->WorldToViewportPoint({centre.x + halfW, centre.y + halfH, centre.z});
  // The viewport may run off the screen while the popup slides: the picture is cut there, not squeezed.
  cam->rect = rt::Rect(low.x, low.y, std::max(1e-4f, high.x - low.x), std::max(1e-4f, high.y - low.y));
  // Half the window's height fills the rectangle's full height, so rows appear at the size the
  // popup camera would give them. The floor avoids a zero size when the window is scaled to
  // nothing.
  cam->orthographicSize = std::max(1e-3f, halfH);
  const rt::Vector3 eye = pop->transform()->position();
  // Sharing the popup camera's z lets the clip planes copied below cover the same depths.
  transform()->SetPosition({centre.x, centre.y, eye.z});
  cam->nearClipPlane = pop->nearClipPlane;
  cam->farClipPlane = pop->farClipPlane;
  cam->depth = pop->depth + 0.5f;
  if (rt::GameObject* c = curtain.get()) {
    rt::GameObject* m = memberCurtain.get();
    bool on = m && m->activeSelf();
    if (c->activeSelf() != on) c->SetActive(on);
  }
}

void StoreListClip::LateUpdate() { Follow(); }

StoreListClip* StoreListClip::Make(rt::GameObject* holder, rt::Camera* popupCamera, rt::Transform* window, rt::Vector2 size,
                                   rt::GameObject* memberCurtain) {
  auto* clip = holder->AddComponent<StoreListClip>();
  auto* cam = holder->AddComponent<rt::Camera>();
  cam->orthographic = true;
  cam->cullingMask = (1 << StoreArt::kListLayer) | (1 << StoreArt::kOverListLayer);
  cam->clearFlags = rt::CameraClearFlags::Depth;
  auto* ui = holder->AddComponent<rt::tk::UICamera>();
  // Flying coins are drawn by this camera but take no touches from it.
  ui->raycastLayerMask = 1 << StoreArt::kListLayer;
  clip->camera_ = cam;
  clip->popupCamera = popupCamera;
  clip->window = window;
  clip->size = size;
  clip->memberCurtain = memberCurtain;
  // The list's curtain: in front of the rows, as large as the window.
  rt::GameObject* curtain = rt::GameObject::Create("listCurtain", window);
  curtain->layer = StoreArt::kListLayer;
  curtain->transform()->SetLocalPosition({0.f, 0.f, -2.f});
  curtain->AddComponent<rt::BoxCollider>()->size = {size.x * 1.05f, size.y * 1.05f, 0.2f};
  curtain->SetActive(memberCurtain && memberCurtain->activeSelf());
  clip->curtain = curtain;
  if (popupCamera) cam->depth = popupCamera->depth + 0.5f;
  return clip;
}
