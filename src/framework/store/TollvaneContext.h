#pragma once
// The item and product catalogue on the module object. It builds and loads the wallet when it wakes,
// saves it on pause and quit, and prepares the platform store when it starts.
#include <functional>
#include <string>
#include <vector>

#include "framework/platform/PlatformContext.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/ShopItem.h"
#include "runtime/Behaviour.h"

class TollvaneContext : public rt::Behaviour {
  RT_COMPONENT(TollvaneContext, rt::Behaviour, "TollvaneContext")

 public:
  std::vector<Pallomir::InventoryItem> inventoryItems;
  std::vector<Pallomir::ShopItem> shopItems;

  // The billing facade's preparation (the shop layer sets it); it calls back with the result text.
  inline static std::function<void(std::function<void(const std::string&)>)> prepareStore;
  // The analytics event helper (the services layer sets it).
  inline static std::function<void(const std::string& name, const std::vector<std::string>& values)> logEvent;

  // Fills the catalogue from the settings asset (items and products); called before wake by the
  // module template, or by tests.
  void LoadCatalogue(const std::string& assetName = "TollvaneCatalog");

  const Pallomir::ShopItem* GetShopItemByID(const std::string& id) const;
  const Pallomir::ShopItem* GetShopItemByPriceID(const std::string& id) const;
  const Pallomir::InventoryItem* GetInventoryItemByID(const std::string& id) const;
  // The store the build is for: the storeType setting of the registered PlatformContext (the default store,
  // with a logged error, while none is registered).
  PlatformContext::StoreType storeType() const;

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};
