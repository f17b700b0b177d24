/*
 * Registers templates first, then hands the catalogue the two builders as function pointers, so
 * neither the screen nor the overlay is built here.
 */
#include "app/play/PlayRegistration.h"

#include "app/hud/HudRegistration.h"
#include "app/play/PlayLayouts.h"
#include "engine/PuzzlePrefabs.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterPlayFamily() {
  PuzzlePrefabs::RegisterAll();
  RegisterHudTemplates();
  PlayLayouts::RegisterTemplates();
  ScreenCatalog::Add(ScreenCatalog::Root::GameScene, "PlayScene", &PlayLayouts::BuildPlayScene);
  ScreenCatalog::Add(ScreenCatalog::Root::UIOverlay, "PlayOverlay", &PlayLayouts::BuildPlayOverlay);
}
