#pragma once
// What a purchase grants, stored together. A purchase the platform confirmed is first written down as
// a pending grant and saved, before anyone is told; the record's removal then goes to storage in the
// same save as the grant itself (the wallet's rewards, the unlock flags of the player-wide record, the
// starter pack's mark). So a kill at any moment leaves either the whole grant or none of it with the
// record still there, and the next start grants what the records hold (GrantPending).
//
// Stored under "Tollvane.PendingGrants" as a JSON list of {"id": catalogue id, "order": order id}.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/store/ShopItem.h"
#include "runtime/data/Result.h"

namespace Pallomir::Store {

class PurchaseGrant {
 public:
  static constexpr std::string_view kPendingKey = "Tollvane.PendingGrants";
  static constexpr std::size_t kMaxPending = 32;
  static constexpr std::size_t kMaxIdBytes = 64;
  static constexpr std::size_t kMaxOrderBytes = 128;

  struct Pending {
    std::string id;     // the catalogue product's id
    std::string order;  // the platform's order (transaction) id, for the log's masked mention
    bool operator==(const Pending&) const = default;
  };

  // The record as stored; a damaged or unbounded one is refused whole.
  static rt::data::Result<std::vector<Pending>> Decode(std::string_view text);
  static std::string Encode(const std::vector<Pending>& pending);
  static std::vector<Pending> Read();

  // Writes a pending grant of the product and saves the preference store at once.
  static void Hold(const std::string& productId, const std::string& orderId);
  // Takes the product's first pending grant off the record, in memory only: the next save (the
  // grant's own) stores its removal together with the grant. False when none was held.
  static bool Release(const std::string& productId);

  // The packs that also unlock the in-level items (hammer, magic wand, honey brush), and the product
  // whose purchase marks the starter-pack offer as bought.
  static bool UnlocksItems(std::string_view productId);
  static constexpr std::string_view kStarterPackId = "starterpack";

  // Grants the product with the reason: every reward package to the wallet (`onPackage` after each,
  // for the analytics), then its unlock flags and its mark, and stores all of it in one save.
  using PackageReport = std::function<void(const ShopItem::Package& package)>;
  static void Grant(const ShopItem& product, const std::string& reason, const PackageReport& onPackage = {});

  // Grants every pending record of a product the catalogue sells (a non-consumable already held is
  // not granted twice; an unknown product is logged and dropped) and stores it all in one save. Needs
  // the wallet and the level data; without them the records wait. Returns how many were granted.
  static int GrantPending();

  // The in-level items (hammer, magic wand, honey brush) unlocked in the player-wide record, each only
  // when not yet; written to the preference store's memory, stored by the next save.
  static void UnLockItems();

  // An order id as the log may show it: never whole.
  static std::string MaskOrderId(std::string_view orderId);

 private:
  static void Apply(const ShopItem& product, const std::string& reason, const PackageReport& onPackage);
  static void Write(const std::vector<Pending>& pending);
};

}  // namespace Pallomir::Store
