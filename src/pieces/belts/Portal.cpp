/*
 * Disables a portal view's collider and turns its icon by an angle scaled to the frame time, 3
 * degrees at 60 frames a second.
 */
#include "pieces/belts/Portal.h"

#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/physics/Collider.h"

void Portal::Setup() {
  if (BC) BC->SetEnabled(false);
}

void PortalAnimation::Update() {
  if (!icon) return;
  const float degrees = kDegreesPerSecond * rt::Time::deltaTime();
  icon->Rotate({0.f, 0.f, isReverse ? -degrees : degrees});
}
