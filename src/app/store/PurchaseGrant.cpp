/*
 * Turns a confirmed purchase into wallet rewards, unlock flags and the starter pack's mark, with a
 * small JSON list in the preference store to cover an interrupted run. Hold adds a record and
 * saves at once. Release takes it off in memory, so the removal reaches storage with the next
 * save, normally the one Grant ends with. GrantPending applies whatever records an earlier run
 * left behind. Apply does the crediting for both paths and saves nothing itself, so each path
 * keeps its single save at the end.
 */
#include "app/store/PurchaseGrant.h"

#include <algorithm>

#include "app/records/StarterPackPopupState.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "runtime/Prefs.h"
#include "runtime/data/Json.h"

using Pallomir::Diagnostics::Debugger;

namespace Pallomir::Store {

namespace {

constexpr rt::data::JsonLimits kLimits{16u << 10, 4};

// Throws on the first bad element, so one broken record refuses the whole list instead of yielding
// part of it. A missing "id" throws through at(), while a missing "order" becomes empty text,
// since the order is needed just for the log.
std::vector<PurchaseGrant::Pending> ReadList(const nlohmann::json& j) {
  if (!j.is_array()) throw std::runtime_error("the pending grants are not a list");
  if (j.size() > PurchaseGrant::kMaxPending) throw std::runtime_error("too many pending grants");
  std::vector<PurchaseGrant::Pending> out;
  for (const auto& e : j) {
    if (!e.is_object()) throw std::runtime_error("a pending grant is not an object");
    PurchaseGrant::Pending p{e.at("id").get<std::string>(), e.value("order", std::string())};
    if (p.id.empty() || p.id.size() > PurchaseGrant::kMaxIdBytes) throw std::runtime_error("a pending grant's id is empty or too long");
    // An overlong order is cut rather than refused: it identifies nothing when granting, and a
    // refusal here would lose the whole list.
    if (p.order.size() > PurchaseGrant::kMaxOrderBytes) p.order.resize(PurchaseGrant::kMaxOrderBytes);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

void PurchaseGrant::UnLockItems() {
  Data::Root* root = ::Root::Data();
  if (!root || !root->gameData) {
    Debugger::LogError("PurchaseGrant.UnLockItems : no level data; the items stay locked");
    return;
  }
  auto& record = root->gameData->record();
  // Flags that are already set are left alone, so a second pack can run through here without
  // changing the record.
  if (!record.HammerUnlocked) record.HammerUnlocked = true;
  if (!record.MagicWandUnlocked) record.MagicWandUnlocked = true;
  if (!record.HoneyBrushUnlocked) record.HoneyBrushUnlocked = true;
  // Into the preference store's memory: the grant's one save stores it with the rest.
  root->gameData->SaveContext();
}

namespace {

// Judges by the first reward package alone. A product without rewards has nothing to look up and
// counts as not held.
bool Held(const ShopItem& product) {
  if (product.rewards.empty()) return false;
  const InventoryItem* item = Wallet::Get(product.rewards.front().itemId);
  return item && item->count > 0;
}

}  // namespace

rt::data::Result<std::vector<PurchaseGrant::Pending>> PurchaseGrant::Decode(std::string_view text) {
  // Empty text is a valid empty list, not damage, so Read logs no error for it.
  if (text.empty()) return rt::data::Result<std::vector<Pending>>::Ok({});
  return rt::data::ReadJson<std::vector<Pending>>(text, &ReadList, kLimits);
}

std::string PurchaseGrant::Encode(const std::vector<Pending>& pending) {
  nlohmann::json j = nlohmann::json::array();
  for (const Pending& p : pending) j.push_back({{"id", p.id}, {"order", p.order}});
  // The replace handler matters because Hold cuts ids by bytes and may split a UTF-8 character;
  // the default handler would throw on such text, this one writes a replacement character.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<PurchaseGrant::Pending> PurchaseGrant::Read() {
  std::string text = rt::Prefs::GetString(kPendingKey);
  auto decoded = Decode(text);
  if (!decoded) {
    Debugger::LogError("PurchaseGrant.Read : the pending grants are damaged (", decoded.error(), "); they are dropped");
    return {};
  }
  return std::move(decoded).value();
}

// An empty list removes the key instead of storing "[]", which lets GrantPending leave early on
// its HasKey test.
void PurchaseGrant::Write(const std::vector<Pending>& pending) {
  if (pending.empty())
    rt::Prefs::DeleteKey(kPendingKey);
  else
    rt::Prefs::SetString(kPendingKey, Encode(pending));
}

void PurchaseGrant::Hold(const std::string& productId, const std::string& orderId) {
  std::vector<Pending> pending = Read();
  if (pending.size() >= kMaxPending) {
    // Never reached by a player; the oldest record gives way rather than the newest purchase.
    Debugger::LogError("PurchaseGrant.Hold : too many pending grants; the oldest, ", pending.front().id, ", is dropped");
    // Making room first keeps the list within what ReadList accepts: with 32 records held, one
    // goes, the new one is added and 32 are stored. A 33rd would make the next Read refuse them
    // all.
    pending.erase(pending.begin());
  }
  pending.push_back({productId.substr(0, kMaxIdBytes), orderId.substr(0, kMaxOrderBytes)});
  Write(pending);
  rt::Prefs::Save();
}

bool PurchaseGrant::Release(const std::string& productId) {
  std::vector<Pending> pending = Read();
  auto it = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.id == productId; });
  if (it == pending.end()) return false;
  // Takes off one record, the earliest match. If the same consumable was bought twice and both are
  // pending, the second record stays.
  pending.erase(it);
  Write(pending);
  return true;
}

bool PurchaseGrant::UnlocksItems(std::string_view productId) {
  for (std::string_view pack : {"starterpack", "taffolin", "candy", "jelly", "cake", "cookie"})
    if (productId == pack) return true;
  return false;
}

// Changes memory only. Both callers must finish with Wallet::Save, or the rewards, flags and mark
// are not stored by this path.
void PurchaseGrant::Apply(const ShopItem& product, const std::string& reason, const PackageReport& onPackage) {
  for (const ShopItem::Package& package : product.rewards) {
    Wallet::Gain(package.itemId, package.count, reason, 0.f);
    if (onPackage) onPackage(package);
  }
  if (UnlocksItems(product.id)) UnLockItems();
  if (product.id == kStarterPackId) rt::Prefs::SetInt(StarterPackPopupState::kBuyKey, 1);
}

void PurchaseGrant::Grant(const ShopItem& product, const std::string& reason, const PackageReport& onPackage) {
  Apply(product, reason, onPackage);
  // The wallet's save is the preference store's: the grant, the flags and a released record at once.
  Wallet::Save();
}

int PurchaseGrant::GrantPending() {
  if (!rt::Prefs::HasKey(kPendingKey)) return 0;
  TollvaneContext* catalogue = Context::Tollvane.get();
  // Leaving before the key is touched is what makes the grants wait: the records stay stored and a
  // later call finds them again.
  if (!catalogue || !Wallet::IsValid() || !::Root::Data()) {
    Debugger::LogWarning("PurchaseGrant.GrantPending : the wallet or the level data is not loaded; the grants wait");
    return 0;
  }
  int granted = 0;
  for (const Pending& p : Read()) {
    const ShopItem* product = catalogue->GetShopItemByID(p.id);
    if (!product) {
      Debugger::LogError("PurchaseGrant.GrantPending : the catalogue does not sell ", p.id, "; order ", MaskOrderId(p.order),
                         " is dropped");
      continue;
    }
    // Guards a non-consumable whose reward already reached the wallet, for instance through a
    // restore. Consumables skip this test, since holding some says nothing about whether this
    // order was credited.
    if (!product->consumable() && Held(*product)) {
      Debugger::Log("PurchaseGrant.GrantPending : ", p.id, " is held already");
      continue;
    }
    Debugger::Log("PurchaseGrant.GrantPending : granting ", p.id, " of order ", MaskOrderId(p.order));
    Apply(*product, "iap", {});
    ++granted;
  }
  // The whole list goes, including records that were skipped or dropped above, so they are not
  // tried again at the next start. The deletion must come before the save, so that the rewards and
  // the missing list are stored together; a kill before it leaves the old list to be granted.
  rt::Prefs::DeleteKey(kPendingKey);
  Wallet::Save();
  return granted;
}

std::string PurchaseGrant::MaskOrderId(std::string_view orderId) {
  // Up to 8 characters nothing is shown, as four of them would be half the id or more. "ABCDEFGHI"
  // has 9 and becomes "****FGHI".
  if (orderId.size() <= 8) return "****";
  return "****" + std::string(orderId.substr(orderId.size() - 4));
}

}  // namespace Pallomir::Store
