/*
 * Multiplying by the frame's time keeps the speed independent of frame rate.
 */
#include "screens/widgets/KunaiRotation.h"

#include "runtime/GameObject.h"
#include "runtime/Time.h"

void KunaiRotation::Update() {
  float dt = rt::Time::deltaTime();
  transform()->Rotate(rt::Vector3(xSpeed, ySpeed, zSpeed) * dt);
}
