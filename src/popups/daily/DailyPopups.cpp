/*
 * Hands the screen catalogue a name and a Build function for each daily popup, not built objects,
 * after registering the template for the coin flights.
 */
#include "popups/daily/DailyPopups.h"

#include "popups/daily/DailyArt.h"
#include "popups/daily/DailySpinPopupHandler.h"
#include "popups/daily/Day7RewardPopupHandler.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterDailyPopups() {
  DailyArt::RegisterTemplates();
  ScreenCatalog::Add(ScreenCatalog::Root::PopupWnd, Day7RewardPopupHandler::kName, &Day7RewardPopupHandler::Build);
  ScreenCatalog::Add(ScreenCatalog::Root::PopupWnd, DailySpinPopupHandler::kName, &DailySpinPopupHandler::Build);
}
