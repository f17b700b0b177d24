/*
 * Hands the builder functions of the map's level buttons, episode titles and area titles to the
 * prefab registry, and those of its scene and overlay to the screen catalogue, so both are created
 * by name.
 */
#include "app/world/WorldScreens.h"

#include "app/world/EpisodeTitle.h"
#include "app/world/LevelItem.h"
#include "app/world/ThemeArea.h"
#include "app/world/WorldOverlayHandler.h"
#include "app/world/WorldSceneHandler.h"
#include "runtime/Prefab.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterWorldScreens() {
  // The pool finds its templates under their lower-cased names.
  rt::Prefabs::Register("level", &LevelItem::BuildTemplate);
  rt::Prefabs::Register("episodetitle", &EpisodeTitle::BuildTemplate);
  rt::Prefabs::Register("areatitle", &AreaTitle::BuildTemplate);
  ScreenCatalog::Add(ScreenCatalog::Root::GameScene, WorldSceneHandler::kName, &WorldSceneHandler::Build);
  ScreenCatalog::Add(ScreenCatalog::Root::UIOverlay, WorldOverlayHandler::kName, &WorldOverlayHandler::Build);
}
