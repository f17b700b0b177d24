/*
 * Adds each small popup's Build function to the screen catalogue under the PopupWnd root, keyed by
 * the class's own kName, then runs the settings and rating registrations. The key matters beyond
 * the lookup: UpdatePopupHandler, for one, closes itself through Scene::ClosePopup with the same
 * constant, so the two must not drift apart.
 */
#include "popups/small/SmallPopups.h"

#include "popups/rating/RatingPopups.h"
#include "popups/settings/SettingsPopups.h"
#include "popups/small/ConnectionErrorPopupHandler.h"
#include "popups/small/ExitPopupHandler.h"
#include "popups/small/HowToPlayPopupHandler.h"
#include "popups/small/RewardPopupHandler.h"
#include "popups/small/UpdatePopupHandler.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterSmallPopups() {
  using R = ScreenCatalog::Root;
  ScreenCatalog::Add(R::PopupWnd, UpdatePopupHandler::kName, &UpdatePopupHandler::Build);
  ScreenCatalog::Add(R::PopupWnd, ExitPopupHandler::kName, &ExitPopupHandler::Build);
  ScreenCatalog::Add(R::PopupWnd, ConnectionErrorPopupHandler::kName, &ConnectionErrorPopupHandler::Build);
  ScreenCatalog::Add(R::PopupWnd, RewardPopupHandler::kName, &RewardPopupHandler::Build);
  ScreenCatalog::Add(R::PopupWnd, HowToPlayPopupHandler::kName, &HowToPlayPopupHandler::Build);
  RegisterSettingsPopups();
  RegisterRatingPopups();
}
