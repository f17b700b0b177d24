/*
 * Enters the four rating popups in the screen catalogue under the PopupWnd root, each as a name
 * with the function that builds it.
 */
#include "popups/rating/RatingPopups.h"

#include "popups/rating/GiveUsFeedbackPopupHandler.h"
#include "popups/rating/HavingFunPopupHandler.h"
#include "popups/rating/RatePopupHandler.h"
#include "popups/rating/SendFeedbackPopupHandler.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterRatingPopups() {
  using R = ScreenCatalog::Root;
  // Passes Build as a pointer, so nothing is created yet. The same kName is used to close the
  // popup, so both sides agree on the name.
  ScreenCatalog::Add(R::PopupWnd, HavingFunPopupHandler::kName, &HavingFunPopupHandler::Build);
  ScreenCatalog::Add(R::PopupWnd, RatePopupHandler::kName, &RatePopupHandler::Build);
  ScreenCatalog::Add(R::PopupWnd, GiveUsFeedbackPopupHandler::kName, &GiveUsFeedbackPopupHandler::Build);
  ScreenCatalog::Add(R::PopupWnd, SendFeedbackPopupHandler::kName, &SendFeedbackPopupHandler::Build);
}
