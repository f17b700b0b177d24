/*
 * Moves products, purchases and restores between the catalogue, the wallet and the platform's
 * store. InitEngineIAP hands the cash-priced catalogue items to the store, whose answers return
 * through a static listener to the adapter; a success there opens Purchase, RestoreAllPurchases
 * and the subscription queries, which until then answer as uninitialized or empty. Purchase parks
 * its callback together with the product id, and ProcessPurchase or OnPurchaseFailed clears both
 * before answering. A restore walks the store's products and brings the wallet in line with their
 * receipts. The store pages at the end need no prepared store: they build an address and open it.
 */
#include "app/store/IAPHelper.h"

#include "app/store/ProductCheck.h"
#include "app/store/PurchaseGrant.h"
#include "app/store/StoreResult.h"
#include "app/store/Tollvane.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/GameObject.h"
#include "runtime/android/Java.h"
#include "runtime/data/Encoding.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/Services.h"
#include "services/analytics/FirebaseAnalyticsHelper.h"

using Pallomir::Diagnostics::Debugger;

namespace Pallomir::Store {

namespace {

// The platform keeps a plain pointer to its listener for as long as it runs, longer than any one
// adapter object lives (tests and scene changes destroy it): this static forwarder is what it holds.
class Listener final : public rt::vendor::StoreListener {
 public:
  // Looked up again for each event, so one that arrives before an adapter is set or after it is
  // gone is dropped instead of reaching a dead object.
  rt::Ref<IAPHelper> helper;
  void OnInitialized() override {
    if (IAPHelper* h = helper.get()) h->OnInitialized();
  }
  void OnInitializeFailed(rt::vendor::InitializationFailureReason reason) override {
    if (IAPHelper* h = helper.get()) h->OnInitializeFailed(reason);
  }
  bool ProcessPurchase(const rt::vendor::Product& product) override {
    IAPHelper* h = helper.get();
    // With no adapter the answer is false, the same as for a refused purchase, so the platform
    // does not take it as delivered.
    return h ? h->ProcessPurchase(product) : false;
  }
  void OnPurchaseFailed(const rt::vendor::Product* product, rt::vendor::PurchaseFailureReason reason) override {
    if (IAPHelper* h = helper.get()) h->OnPurchaseFailed(product, reason);
  }
  void OnDeferred(const rt::vendor::Product& product) override {
    if (IAPHelper* h = helper.get()) h->OnDeferred(product);
  }
};

// A function-local static is built on the first call and lives until the program ends, which keeps
// the reference given to Initialize valid.
Listener& TheListener() {
  static Listener listener;
  return listener;
}

const char* Result(RESULT r) { return ToString(r); }

bool IsInfiniteCount(int count) { return InventoryItem::IsInfiniteCount(count); }

}  // namespace

// Searches on each call instead of caching a pointer. If the adapter was destroyed, the next call
// makes a new one whose _isInitialized is false, and the store has to be prepared again.
IAPHelper* IAPHelper::Get() {
  if (IAPHelper* found = rt::FindObjectOfType<IAPHelper>()) return found;
  rt::GameObject* go = rt::GameObject::Create("IAPHelper");
  return go->AddComponent<IAPHelper>();
}

// Without this an engine-scene load would destroy the adapter, and with it the prepared state and
// any waiting callback.
void IAPHelper::Init() { rt::DontDestroyOnLoad(gameObject()); }

// The billing context decides before the platform context; with neither loaded the store counts as
// Google's, so names and addresses can still be built.
PlatformContext::StoreType IAPHelper::StoreType() const {
  if (TollvaneContext* c = Context::Tollvane.get()) return c->storeType();
  if (PlatformContext* p = Context::QVPlatform.get()) return p->storeType;
  return PlatformContext::StoreType::GoogleStore;
}

// InitEngineIAP uses this text both as the key of each product's store-specific id and as the
// store name given to Initialize, so the two must stay equal.
const char* IAPHelper::StoreName(PlatformContext::StoreType type) {
  switch (type) {
    case PlatformContext::StoreType::AppleStore: return "AppleAppStore";
    case PlatformContext::StoreType::AmazonStore: return "AmazonApps";
    default: return "GooglePlay";
  }
}

const ShopItem* IAPHelper::CatalogueProduct(const std::string& id) {
  TollvaneContext* c = Context::Tollvane.get();
  return c ? c->GetShopItemByID(id) : nullptr;
}

bool IAPHelper::IsValidShopItemId(const std::string& id) {
  if (id.empty()) {
    Debugger::Log("IAPHelper.IsValidId - id is null");
    return false;
  }
  if (!CatalogueProduct(id)) {
    Debugger::Log("IAPHelper.GetProductById - ", id, " isn't in ShopItemList");
    return false;
  }
  return true;
}

// An empty result can mean that the store is not ready, that the catalogue lacks the id, or that
// the store itself has no such product.
std::optional<rt::vendor::Product> IAPHelper::GetProductById(const std::string& id) {
  if (!_isInitialized || !storeController) {
    Debugger::Log("IAPHelper.GetProductById - IAPHelper.Instance hasn't initialized");
    return std::nullopt;
  }
  if (!IsValidShopItemId(id)) {
    Debugger::Assert(false, "IAPHelper.GetProductById - id isn't valid");
    return std::nullopt;
  }
  return storeController->WithID(id);
}

// ---- Preparation ----------------------------------------------------------------------------------

void IAPHelper::InitEngineIAP(InitCallback callback) {
  // A repeated call succeeds at once and does not hand over products again, so items added to the
  // catalogue after the first success stay unknown to the store.
  if (_isInitialized) {
    Debugger::Log("IAPHelper.InitEngineIAP - already initialized");
    Platform::SafeCallback(callback, Result(RESULT::success));
    return;
  }
  // This caller is refused and its callback is not queued; the first caller's callback stays
  // parked and gets the real result.
  if (_initRequested) {
    Debugger::Log("IAPHelper.InitEngineIAP - a preparation is under way");
    Platform::SafeCallback(callback, Result(RESULT::AlreadyOnProccess));
    return;
  }
  TollvaneContext* catalogue = Context::Tollvane.get();
  std::shared_ptr<rt::vendor::Store> store = rt::vendor::Services::store();
  const std::string storeName = StoreName(StoreType());
  Debugger::Log("IAPHelper.InitEngineIAP - initializing for ", storeName);
  // Raised before Initialize because both of its answers lower it; raised afterwards, it would
  // stay set if the store answered within the call.
  _initRequested = true;
  std::vector<rt::vendor::ProductDefinition> definitions;
  auto* desktop = dynamic_cast<rt::vendor::DesktopStore*>(store.get());
  // Without a catalogue the definitions stay empty, yet the store is still initialized.
  if (catalogue)
    for (const ShopItem& item : catalogue->shopItems) {
      if (!item.IsCashPrice()) continue;  // an action "price" is a button, not a store product
      rt::vendor::ProductDefinition d;
      d.id = item.id;
      // The cast goes by number, so the two product type enums must keep the same numbering.
      d.type = static_cast<rt::vendor::ProductType>(static_cast<int>(item.productType));
      // The catalogue id stays the key in all calls here; the price id is only what this store
      // calls the product.
      d.storeSpecificIds[storeName] = item.GetPriceID();
      definitions.push_back(std::move(d));
      // The desktop store sells from the catalogue: its prices are the catalogue's.
      if (desktop)
        if (auto cents = ProductCheck::PriceInCents(item.price)) desktop->SetPrice(item.id, "USD", *cents / 100.0);
    }
  // Callback, controller and listener target are in place before Initialize, since OnInitialized
  // reads all three and may arrive before that call returns.
  _initEngineIAPCallback = std::move(callback);
  storeController = store;
  TheListener().helper = this;
  store->Initialize(TheListener(), std::move(definitions), storeName);
}

void IAPHelper::OnInitialized() {
  Debugger::Assert(storeController != nullptr, "IAPHelper.OnInitialized - controller is null");
  Debugger::Log("IAPHelper.OnInitialized");
  storeExtension = storeController;
  const auto type = StoreType();
  // At most one of the two is set. On the Amazon store both stay null, which is how
  // RestoreAllPurchases knows there is nothing to restore from.
  appleExt = type == PlatformContext::StoreType::AppleStore ? storeController : nullptr;
  googleExt = type == PlatformContext::StoreType::GoogleStore ? storeController : nullptr;
  if (appleExt) intro_dict = appleExt->ProductDetails();
  if (googleExt) intro_dict = googleExt->ProductDetails();
  // Switched before the callback runs, so the caller can start a purchase from inside it.
  _isInitialized = true;
  _initRequested = false;
  FirebaseAnalyticsHelper::logEvent("IAPHelper.Initialized", {"success"});
  // Taken out and emptied before the call. A moved-from std::function has no guaranteed state,
  // hence the explicit null.
  InitCallback waiting = std::move(_initEngineIAPCallback);
  _initEngineIAPCallback = nullptr;
  // The caller hears success before UpdateServerPrices has run, so the store's prices are not yet
  // in the catalogue during this callback.
  Platform::SafeCallback(waiting, Result(RESULT::success));
  // Google Play restores at every start, so a non-consumable bought elsewhere reaches the wallet.
  if (googleExt) Tollvane::RestoreAllPurchases(nullptr);
  UpdateServerPrices();
}

// Lowering _initRequested lets a later InitEngineIAP try again. The controller stays set after a
// failure, so readiness depends on _isInitialized and not on the pointer alone. The caller
// receives the platform's name for the reason, not a RESULT text.
void IAPHelper::OnInitializeFailed(rt::vendor::InitializationFailureReason reason) {
  Debugger::Log("IAPHelper.OnInitializeFailed - error : ", rt::vendor::Name(reason));
  _initRequested = false;
  InitCallback waiting = std::move(_initEngineIAPCallback);
  _initEngineIAPCallback = nullptr;
  Platform::SafeCallback(waiting, std::string(rt::vendor::Name(reason)));
}

void IAPHelper::UpdateServerPrices() {
  if (!storeController) {
    Debugger::Assert(false, "IAPHelper.UpdateServerPrices::storeController is null");
    return;
  }
  TollvaneContext* catalogue = Context::Tollvane.get();
  for (const rt::vendor::Product& p : storeController->products()) {
    // Matched by catalogue id; if two items share an id, the last one gets the price. A product
    // without an item is skipped and the others are still updated.
    ShopItem* item = nullptr;
    if (catalogue)
      for (ShopItem& s : catalogue->shopItems)
        if (s.id == p.definition.id) item = &s;
    if (!item) {
      Debugger::Assert(false, "IAPHelper.UpdateServerPrices::Null sItem by id-" + p.definition.id);
      continue;
    }
    // Currency code first, then the store's own price text: "USD" and "$4.99" give "USD $4.99".
    item->serverPrice = p.metadata.isoCurrencyCode + " " + p.metadata.localizedPriceString;
  }
}

// ---- Purchase -------------------------------------------------------------------------------------

void IAPHelper::Purchase(const std::string& id, PurchaseCallback callback) {
  if (!IsValidShopItemId(id)) {
    Debugger::Assert(false, "IAPHelper.Purchase - id isn't valid");
    Platform::SafeCallback(callback, Result(RESULT::InvalidId), std::string());
    return;
  }
  // Below this point the callback is called directly, and calling an empty std::function throws.
  // An empty one would also make the parked purchase look as if nobody waited for it.
  if (!callback) {
    Debugger::Assert(false, "IAPHelper.Purchase - callback is null");
    return;
  }
  if (!_isInitialized || !storeController) {
    Debugger::Log("IAPHelper.Purchase - IAPHelper.Instance hasn't initialized");
    callback(Result(RESULT::Uninitialized), std::string());
    return;
  }
  // A set callback doubles as the sign that a purchase is under way, so each path that answers the
  // caller must clear it or later purchases are refused.
  if (_processPurchaseCallback) {
    // The waiting caller keeps its own answer; this one is refused at once.
    Debugger::LogWarning("IAPHelper.Purchase - the purchase of ", _processPurchaseId, " is under way; ", id, " is refused");
    callback(Result(RESULT::AlreadyOnProccess), std::string());
    return;
  }
  std::optional<rt::vendor::Product> product = storeController->WithID(id);
  if (!product) {
    Debugger::Assert(false, "IAPHelper.Purchase - product obtained by " + id + " is null");
    callback(Result(RESULT::NullProduct), std::string());
    return;
  }
  if (!product->availableToPurchase) {
    Debugger::Log("IAPHelper.Purchase - availableToPurchase of product obtained by ", id, " is false");
    callback(Result(RESULT::UnavailableProduct), std::string());
    return;
  }
  Debugger::Log("IAPHelper.Purchase - try purchasing - id : ", id);
  // Parked before the store is asked: if it answered within InitiatePurchase and nothing was
  // parked, ProcessPurchase would treat the purchase as one nobody asked for.
  _processPurchaseCallback = std::move(callback);
  _processPurchaseId = id;
  storeController->InitiatePurchase(id);
}

// True tells the platform that the purchase is dealt with, and is returned only after the waiting
// callback has finished or the pending grant has been started. False leaves it with the platform.
bool IAPHelper::ProcessPurchase(const rt::vendor::Product& product) {
  const std::string& id = product.definition.id;
  const ShopItem* item = CatalogueProduct(id);
  if (!item) {
    // Nothing the catalogue does not sell is credited; the platform keeps the purchase pending.
    Debugger::LogError("IAPHelper.ProcessPurchase - ", id.substr(0, 64), " is not in the catalogue; refused");
    return false;
  }
  // Both parts are needed: if one product is waited for and the platform delivers another, this is
  // false and the waiting caller is left undisturbed.
  const bool forWaiting = _processPurchaseCallback && _processPurchaseId == id;
  if (product.transactionID.empty()) {
    Debugger::LogError("IAPHelper.ProcessPurchase - the purchase of ", id, " came without its data");
    // A waiting caller is told and its slot freed, so the next Purchase is not refused. With
    // nobody waiting, the log entry is the only trace.
    if (forWaiting) {
      PurchaseCallback waiting = std::move(_processPurchaseCallback);
      _processPurchaseCallback = nullptr;
      _processPurchaseId.clear();
      waiting(Result(RESULT::NullPurchaseEventArgs), std::string());
    }
    return false;
  }
  if (!forWaiting) {
    // A purchase nobody here asked for (handed over again after a restart, or bought while another
    // waits): granted as a pending grant, and never reported to the waiting caller as its own.
    Debugger::LogWarning("IAPHelper.ProcessPurchase - ", id, " was not asked for now; granted as pending, order ",
                         PurchaseGrant::MaskOrderId(product.transactionID));
    Tollvane::SetIsRich(true);
    // Held first, so that the grant run right after it can include this purchase.
    PurchaseGrant::Hold(id, product.transactionID);
    PurchaseGrant::GrantPending();
    return true;
  }
  // Emptied before the call because the callback may start the next purchase. Clearing afterwards
  // would wipe that new purchase's callback and id.
  PurchaseCallback waiting = std::move(_processPurchaseCallback);
  _processPurchaseCallback = nullptr;
  _processPurchaseId.clear();
  waiting(Result(RESULT::success), product.transactionID);
  return true;
}

void IAPHelper::OnPurchaseFailed(const rt::vendor::Product* product, rt::vendor::PurchaseFailureReason reason) {
  // Without a product there is no id to compare, so the failure goes to whoever is waiting.
  if (!product) {
    Debugger::Assert(false, "IAPHelper.OnPurchaseFailed - product is null");
    if (!_processPurchaseCallback) return;
    PurchaseCallback waiting = std::move(_processPurchaseCallback);
    _processPurchaseCallback = nullptr;
    _processPurchaseId.clear();
    waiting(Result(RESULT::NullProduct), std::string());
    return;
  }
  const std::string& id = product->definition.id;
  Debugger::Log("IAPHelper.OnPurchaseFailed - ", id, ", reason ", rt::vendor::Name(reason));
  if (!_processPurchaseCallback || _processPurchaseId != id) return;  // not the waiting caller's product
  PurchaseCallback waiting = std::move(_processPurchaseCallback);
  _processPurchaseCallback = nullptr;
  _processPurchaseId.clear();
  // The result is the platform's name for the reason, so callers cannot expect only RESULT texts
  // here.
  waiting(rt::vendor::Name(reason), std::string());
}

// Deferral is not an answer yet: the waiting callback stays parked until the purchase is processed
// or fails.
void IAPHelper::OnDeferred(const rt::vendor::Product& product) {
  Debugger::Log("IAPHelper.OnDeferred - Purchase deferred : ", product.definition.id);
}

// ---- Restore --------------------------------------------------------------------------------------

void IAPHelper::RestoreAllPurchases(RestoreCallback callback) {
  if (!callback) {
    Debugger::Assert(false, "IAPHelper.RestoreAllPurchases - callback is null");
    return;
  }
  if (!_isInitialized || !storeController) {
    Debugger::Log("IAPHelper.RestoreAllPurchases - IAPHelper.Instance hasn't initialized");
    callback(Result(RESULT::Uninitialized), {});
    return;
  }
  std::shared_ptr<rt::vendor::Store> ext = appleExt ? appleExt : googleExt;
  if (!ext) {
    // No restore on this store; the caller must still hear, since its input lock waits for it.
    Debugger::Log("IAPHelper.RestoreAllPurchases - this store has no restore");
    callback(Result(RESULT::FailRestoreTransactions), {});
    return;
  }
  // The store may answer after the adapter is destroyed, so the lambda holds a reference it can
  // test instead of a bare this; the caller then still hears a failure.
  rt::Ref<IAPHelper> self(this);
  ext->RestoreTransactions([self, callback](bool success) {
    IAPHelper* h = self.get();
    if (!success || !h) {
      callback(Result(RESULT::FailRestoreTransactions), {});
      return;
    }
    h->OnTransactionsRestored(callback);
  });
}

void IAPHelper::OnTransactionsRestored(const RestoreCallback& callback) {
  if (!callback) {
    Debugger::Assert(false, "IAPHelper.OnTransactionsRestored - callback is null");
    return;
  }
  std::vector<std::string> restored;
  TollvaneContext* catalogue = Context::Tollvane.get();
  // Without a controller the loop runs over an empty list, and the caller gets success with no
  // ids.
  for (const rt::vendor::Product& p : storeController ? storeController->products() : std::vector<rt::vendor::Product>{}) {
    // Consumables are left out because crediting them again would repeat something already used
    // up; no receipt means the product is not owned.
    if (p.definition.type == rt::vendor::ProductType::Consumable || !p.hasReceipt) continue;
    const std::string& id = p.definition.id;
    // Listed before the checks below, so the caller's list also holds expired subscriptions and
    // products that changed nothing in the wallet.
    restored.push_back(id);
    Debugger::Log("IAPHelper.OnTransactionsRestored::product.definition.id : ", id);
    const ShopItem* item = catalogue ? catalogue->GetShopItemByID(id) : nullptr;
    if (p.definition.type == rt::vendor::ProductType::Subscription) {
      std::optional<rt::vendor::SubscriptionInfo> info = storeController->GetSubscriptionInfo(id);
      // Without subscription details the wallet is left as it is: nothing is taken away and
      // nothing granted.
      if (!info) {
        Debugger::Log("IAPHelper.OnTransactionsRestored::The product isn't available for SubscriptionManager");
        continue;
      }
      // Either sign is enough: a subscription not flagged as expired but with 0 seconds left
      // counts as expired.
      bool expired = info->isExpired == rt::vendor::SubscriptionResult::True || info->remainingSeconds <= 0;
      if (expired) {
        Debugger::Log("IAPHelper.OnTransactionsRestored - ", id, " has expired");
        // Taken away under its own reason: a use may not be booked as a purchase.
        if (int held = Wallet::GetItemCount(id); held > 0) {
          Wallet::Use(id, held, "expired", 0.f);
          Debugger::Log("IAPHelper.OnTransactionsRestored - ", id, " : ", held, " removed");
        }
      } else {
        Debugger::Log("IAPHelper.OnTransactionsRestored - ", id, " hasn't expired");
        // Granted only when the wallet holds none, so restoring at each start does not pile up
        // copies. A subscription is counted under its own product id, unlike the products below.
        if (item && Wallet::GetItemCount(id) <= 0) Wallet::Gain(*item, "restore", 0.f);
      }
    } else {
      if (!item) {
        Debugger::Log("IAPHelper.OnTransactionsRestored:: Null sItem");
        continue;
      }
      if (item->rewards.empty()) {
        Debugger::Log("IAPHelper.OnTransactionsRestored:: Null rewards in sItem obtained by ", id);
        continue;
      }
      // The first package alone decides whether the product is missing, but Gain then receives the
      // whole item.
      const ShopItem::Package& first = item->rewards.front();
      const InventoryItem* held = Wallet::Get(first.itemId);
      // Holding 3 of a finite reward leaves the wallet alone, while holding 3 when the package is
      // infinite grants it again, because the finite stock falls short of what was bought.
      if (!held || held->count == 0 || (IsInfiniteCount(first.count) && !held->IsInfinite())) {
        Debugger::Log("IAPHelper.OnTransactionsRestored... Restoring : ", item->name);
        Wallet::Gain(*item, "restore", 0.f);
      }
    }
    Debugger::Log("IAPHelper.OnTransactionsRestored - storeSpecificId : ", p.storeSpecificId);
  }
  // Saved once for the whole walk, and before the caller hears success.
  Wallet::Save();
  callback(Result(RESULT::success), restored);
}

// ---- Store pages ----------------------------------------------------------------------------------

std::string IAPHelper::StoreUrl(const std::optional<std::string>& storeParam, bool reviewPage) const {
  // An absent parameter means this game's own page, while a given one is used as it stands, even
  // when empty. reviewPage matters only for Apple: "123" with it ends in
  // "id123?mt=8&action=write-review".
  switch (StoreType()) {
    case PlatformContext::StoreType::GoogleStore: {
      const std::string id = storeParam ? *storeParam : NativeInterface::GetBundleIdentifier();
      // "market:" links open only in the store app of a device; a desktop opens the store's web page.
      if (!rt::android::IsAndroid()) return "https://play.google.com/store/apps/details?id=" + rt::data::UrlEscape(id);
      return "market://details?id=" + id;
    }
    case PlatformContext::StoreType::AppleStore: {
      PlatformContext* p = Context::QVPlatform.get();
      std::string appId = storeParam ? *storeParam : (p ? p->storeKey : std::string());
      return "https://apps.apple.com/app/id" + rt::data::UrlEscape(appId) + (reviewPage ? "?mt=8&action=write-review" : "?mt=8");
    }
    // The empty text is what makes OpenStore do nothing on a store without a page.
    default: return {};
  }
}

std::string IAPHelper::SearchUrl(const std::string& keyword) const {
  // The keyword is the player's or a caller's text: escaped, so it stays the query's value.
  switch (StoreType()) {
    case PlatformContext::StoreType::GoogleStore:
      if (!rt::android::IsAndroid()) return "https://play.google.com/store/search?c=apps&q=" + rt::data::UrlEscape(keyword);
      return "market://search?c=apps&q=" + rt::data::UrlEscape(keyword);
    case PlatformContext::StoreType::AppleStore:
      return "itms-apps://itunes.apple.com/WebObjects/MZSearch.woa/wa/search?media=software&submit=media&term=" +
             rt::data::UrlEscape(keyword);
    default: return {};
  }
}

void IAPHelper::OpenStore(const std::optional<std::string>& storeParam, bool reviewPage) {
  Debugger::Log("IAPHelper.OpenStore");
  std::string url = StoreUrl(storeParam, reviewPage);
  if (!url.empty()) NativeInterface::ApplicationOpenURL(url);
}

void IAPHelper::SearchStore(const std::string& keyword) {
  if (keyword.empty()) {
    Debugger::Assert(false, "IAPHelper.SearchStore - keywork is null");
    return;
  }
  // Only the log entry is cut to 64 bytes; the search uses the whole keyword.
  Debugger::Log("IAPHelper.SearchStore: ", keyword.substr(0, 64));
  std::string url = SearchUrl(keyword);
  if (!url.empty()) NativeInterface::ApplicationOpenURL(url);
}

// ---- Subscriptions --------------------------------------------------------------------------------

std::optional<rt::vendor::SubscriptionInfo> IAPHelper::GetSubscriptionInfoById(const std::string& id) {
  std::optional<rt::vendor::Product> p = GetProductById(id);
  // A product is found only when the store is ready, so the controller can be used below without
  // another check.
  if (!p || p->definition.type != rt::vendor::ProductType::Subscription) return std::nullopt;
  return storeController->GetSubscriptionInfo(id);
}

// Unlike GetSubscriptionInfoById, this lists only subscriptions with a receipt, and it leaves out
// those the store has no details for.
std::vector<std::pair<std::string, rt::vendor::SubscriptionInfo>> IAPHelper::GetSubscriptionInfoList() {
  std::vector<std::pair<std::string, rt::vendor::SubscriptionInfo>> out;
  if (!_isInitialized || !storeController) return out;
  for (const rt::vendor::Product& p : storeController->products())
    if (p.definition.type == rt::vendor::ProductType::Subscription && p.hasReceipt)
      if (auto info = storeController->GetSubscriptionInfo(p.definition.id)) out.emplace_back(p.definition.id, *info);
  return out;
}

}  // namespace Pallomir::Store
