#include "popups/common/LevelFlowPopups.h"

#include "popups/ready/BuyPopupHandler.h"
#include "popups/ribbon/RibbonBonusPopupHandler.h"
#include "popups/ribbon/RibbonPopupHandler.h"
#include "screens/scene/ScreenCatalog.h"

void RegisterLevelFlowPopups() {
  using Root = ScreenCatalog::Root;
  ScreenCatalog::Add(Root::PopupWnd, RibbonPopupHandler::kName, &RibbonPopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, RibbonBonusPopupHandler::kName, &RibbonBonusPopupHandler::Build);
  ScreenCatalog::Add(Root::PopupWnd, BuyPopupHandler::kName, &BuyPopupHandler::Build);
}
