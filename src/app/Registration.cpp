#include "app/Registration.h"

#include "app/play/PlayRegistration.h"
#include "app/store/Tollvane.h"

void RegisterAppLayer() {
  // Each family of the layer adds its registration call here.
  Pallomir::Store::Tollvane::InstallBuyerState();
  RegisterPlayFamily();
}
