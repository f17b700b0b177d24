/*
 * Passes the builder function itself, so registering does not build the screen.
 */
#include "app/title/TitleScreens.h"

#include "app/title/MainSceneHandler.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterTitleScreens() { ScreenCatalog::Add(ScreenCatalog::Root::GameScene, "MainScene", &MainSceneHandler::Build); }
