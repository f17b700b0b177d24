#pragma once
// The adapter between the billing facade (Tollvane) and the platform's in-app purchasing service
// (rt::vendor::Services::store()): prepares the store with the catalogue's products, starts purchases
// and restores, and turns the platform's answers into result texts.
//
// One purchase at a time: a purchase asked for while another waits for its answer is refused at once
// with "AlreadyOnProccess", and the waiting caller gets its own answer. An answer is handed only to
// the caller who asked for that product; a processed purchase nobody waits for (the platform handing
// over a purchase again after a restart) is granted through the pending grants, and one of a product
// the catalogue does not sell is refused and left with the platform.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/platform/PlatformContext.h"
#include "framework/tasks/SingletonComponent.h"
#include "runtime/vendor/Store.h"

namespace Pallomir {
class ShopItem;
}

namespace Pallomir::Store {

class IAPHelper : public SingletonComponent<IAPHelper> {
  RT_COMPONENT(IAPHelper, SingletonComponent<IAPHelper>, "IAPHelper")

 public:
  using InitCallback = std::function<void(const std::string& result)>;
  using PurchaseCallback = std::function<void(const std::string& result, const std::string& transactionID)>;
  using RestoreCallback = std::function<void(const std::string& result, const std::vector<std::string>& ids)>;

  IAPHelper() = default;

  // The one adapter, made when first asked for (kept across engine-scene loads).
  static IAPHelper* Get();

  std::shared_ptr<rt::vendor::Store> storeController;
  std::shared_ptr<rt::vendor::Store> storeExtension;
  // The platform's store-specific extensions: the store itself on that platform, none elsewhere.
  std::shared_ptr<rt::vendor::Store> appleExt;
  std::shared_ptr<rt::vendor::Store> googleExt;
  rt::vendor::StringMap intro_dict;
  bool _isInitialized = false;
  bool _initRequested = false;
  InitCallback _initEngineIAPCallback;
  PurchaseCallback _processPurchaseCallback;
  // The catalogue id the waiting purchase callback is for.
  std::string _processPurchaseId;

  bool IsInitialized() const { return _isInitialized; }
  PlatformContext::StoreType StoreType() const;
  // "AppleAppStore", "AmazonApps" or "GooglePlay".
  static const char* StoreName(PlatformContext::StoreType type);

  void InitEngineIAP(InitCallback callback);
  void Purchase(const std::string& id, PurchaseCallback callback);
  void RestoreAllPurchases(RestoreCallback callback);
  void UpdateServerPrices();
  void OpenStore(const std::optional<std::string>& storeParam, bool reviewPage);
  void SearchStore(const std::string& keyword);
  std::optional<rt::vendor::Product> GetProductById(const std::string& id);
  bool IsValidShopItemId(const std::string& id);
  std::optional<rt::vendor::SubscriptionInfo> GetSubscriptionInfoById(const std::string& id);
  std::vector<std::pair<std::string, rt::vendor::SubscriptionInfo>> GetSubscriptionInfoList();

  // The platform's listener operations.
  void OnInitialized();
  void OnInitializeFailed(rt::vendor::InitializationFailureReason reason);
  bool ProcessPurchase(const rt::vendor::Product& product);
  void OnPurchaseFailed(const rt::vendor::Product* product, rt::vendor::PurchaseFailureReason reason);
  void OnDeferred(const rt::vendor::Product& product);
  void OnTransactionsRestored(const RestoreCallback& callback);

  // The web addresses the store page and the store search open ("" on stores without one).
  std::string StoreUrl(const std::optional<std::string>& storeParam, bool reviewPage) const;
  std::string SearchUrl(const std::string& keyword) const;

 protected:
  void Init() override;

 private:
  static const ShopItem* CatalogueProduct(const std::string& id);
};

}  // namespace Pallomir::Store
