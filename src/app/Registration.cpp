#include "app/Registration.h"

#include "app/play/PlayRegistration.h"
#include "app/root/EngineScenes.h"
#include "app/store/Tollvane.h"
#include "app/title/TitleScreens.h"
#include "app/world/WorldScreens.h"

void RegisterAppLayer() {
  // Each family of the layer adds its registration call here.
  Pallomir::Store::Tollvane::Install();
  EngineScenes::Register();
  RegisterTitleScreens();
  RegisterWorldScreens();
  RegisterPlayFamily();
}
