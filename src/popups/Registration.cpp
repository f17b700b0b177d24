#include "popups/Registration.h"

#include "popups/small/SmallPopups.h"

void RegisterPopupsLayer() {
  // Each family of the layer adds its registration call here.
  RegisterSmallPopups();
#include "popups/common/LevelFlowPopups.h"

void RegisterPopupsLayer() {
  // Each family of the layer adds its registration call here.
  RegisterLevelFlowPopups();
}
