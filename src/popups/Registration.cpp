#include "popups/Registration.h"

#include "popups/common/LevelFlowPopups.h"
#include "popups/daily/DailyPopups.h"
#include "popups/small/SmallPopups.h"
#include "popups/store/StorePopups.h"

void RegisterPopupsLayer() {
  // Each family of the layer adds its registration call here.
  RegisterSmallPopups();
  RegisterLevelFlowPopups();
  RegisterDailyPopups();
  RegisterStorePopups();
}
