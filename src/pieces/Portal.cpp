/*
 * Turns off the portal view's collider at setup, if present.
 */
#include "pieces/Portal.h"

#include "runtime/physics/Collider.h"

void Portal::Setup() {
  if (BC) BC->SetEnabled(false);
}
