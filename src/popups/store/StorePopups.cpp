/*
 * Hooks the store's popups into the game in one call. Builders are handed over as function
 * pointers, so no popup is built here; the other calls set up the templates, coin item and
 * purchase hooks.
 */
#include "popups/store/StorePopups.h"

#include "app/store/Tollvane.h"
#include "popups/level/ClearPopupHandler.h"
#include "popups/store/SandboxPurchasePopupHandler.h"
#include "popups/store/StarterPackPopupHandler.h"
#include "popups/store/StoreItem.h"
#include "popups/store/StorePackageItem.h"
#include "popups/store/StorePopupHandler.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterStorePopups() {
  using Root = ScreenCatalog::Root;
  ScreenCatalog::Add(Root::PopupWnd, StorePopupHandler::kName, &StorePopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, StarterPackPopupHandler::kName, &StarterPackPopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, SandboxPurchasePopupHandler::kName, &SandboxPurchasePopupHandler::Build);
  StoreItem::RegisterTemplate();
  StorePackageItem::RegisterTemplate();
  ClearPopupHandler::RegisterCoinItem();
  SandboxPurchasePopupHandler::Install();
  // Only the pointer is passed, so no purchase starts during registration.
  ClearPopupHandler::SetAskForBuy(&Pallomir::Store::Tollvane::AskForBuy);
}
