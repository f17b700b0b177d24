#pragma once
// The item catalogue on its module object, woken as the module template wakes it, so that it builds and
// loads the player's wallet from the stored record.
#include <string>
#include <utility>
#include <vector>

#include "framework/store/TollvaneContext.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"

namespace nibtest {

struct CatalogueItem {
  std::string id;
  int count = 0;
  bool consumable = true;
};

inline TollvaneContext* MakeCatalogue(const std::vector<CatalogueItem>& items) {
  TollvaneContext* ctx = nullptr;
  rt::BuildThenWake([&] {
    ctx = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<TollvaneContext>();
    for (const auto& item : items) {
      Pallomir::InventoryItem entry;
      entry.id = item.id;
      entry.name = item.id;
      entry.count = item.count;
      entry.consumable = item.consumable;
      entry.hidden = false;
      ctx->inventoryItems.push_back(entry);
    }
  });
  return ctx;
}

}  // namespace nibtest
