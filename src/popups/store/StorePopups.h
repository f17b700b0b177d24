#pragma once
// Registers the store's popups with the screen catalogue ("StorePopup", "StarterPackPopup", the
// desktop's "SandboxPurchasePopup"), their row templates, the sandbox sheet as the desktop store's
// confirmation, and the billing facade's purchase for the clear popup's no-ads offer.
void RegisterStorePopups();
