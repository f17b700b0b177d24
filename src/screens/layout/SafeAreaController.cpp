#include "screens/layout/SafeAreaController.h"

#include "runtime/GameObject.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"

void SafeAreaController::Awake() { ApplySafeArea(rt::Screen::safeArea()); }

void SafeAreaController::ApplySafeArea(const rt::Rect& sa) {
  myTransform = transform();
  rt::Camera* camera = cam.get();
  // Without a camera there is no way from pixels to the world: the object stays where it is.
  if (!camera || !camera->HasArea()) return;
  float edge = anchor == Anchor::TOP ? sa.yMax() : sa.yMin();
  rt::Vector3 local = myTransform->localPosition();
  rt::Vector3 world = myTransform->position();
  rt::Vector3 screen = camera->WorldToScreenPoint(world);
  // Keep the object's depth in front of the camera; only the height on screen changes.
  rt::Vector3 onEdge = camera->ScreenToWorldPoint({screen.x, edge, screen.z});
  myTransform->SetPosition(onEdge);
  rt::Vector3 placed = myTransform->localPosition();
  myTransform->SetLocalPosition({local.x, placed.y, local.z});
}
