/*
 * Enters the popups shown around a level in the screen catalogue, under the popup window root.
 * Each entry pairs a handler's own kName with a pointer to its Build function, so nothing is built
 * while registering and a changed name needs no edit here.
 */
#include "popups/common/LevelFlowPopups.h"

#include "popups/level/ClearPopupHandler.h"
#include "popups/level/ContinuePopupHandler.h"
#include "popups/level/FailPopupHandler.h"
#include "popups/level/QuitPopupHandler.h"
#include "popups/ready/BuyPopupHandler.h"
#include "popups/ready/PlayReadyPopupHandler.h"
#include "popups/ribbon/RibbonBonusPopupHandler.h"
#include "popups/ribbon/RibbonPopupHandler.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterLevelFlowPopups() {
  using Root = ScreenCatalog::Root;
  ScreenCatalog::Add(Root::PopupWnd, RibbonPopupHandler::kName, &RibbonPopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, RibbonBonusPopupHandler::kName, &RibbonBonusPopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, ContinuePopupHandler::kName, &ContinuePopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, FailPopupHandler::kName, &FailPopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, ClearPopupHandler::kName, &ClearPopupHandler::Build);
  // The clear popup needs a second registration, for its coin item, besides its catalogue entry.
  ClearPopupHandler::RegisterCoinItem();
  ScreenCatalog::Add(Root::PopupWnd, QuitPopupHandler::kName, &QuitPopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, PlayReadyPopupHandler::kName, &PlayReadyPopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, BuyPopupHandler::kName, &BuyPopupHandler::Build);
}
