/*
 * Puts two popups into the catalogue under the PopupWnd root, each as a name paired with its
 * static Build function.
 */
#include "popups/settings/SettingsPopups.h"

#include "popups/settings/PausePopupHandler.h"
#include "popups/settings/SettingPopupHandler.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterSettingsPopups() {
  ScreenCatalog::Add(ScreenCatalog::Root::PopupWnd, SettingPopupHandler::kName, &SettingPopupHandler::Build);
  ScreenCatalog::Add(ScreenCatalog::Root::PopupWnd, PausePopupHandler::kName, &PausePopupHandler::Build);
}
