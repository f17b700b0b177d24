#pragma once
// The platform's in-app purchasing service. Its listener is called on the main thread, in a later
// frame than the call that caused it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vendor/Event.h"

namespace rt::vendor {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
const char* Name(InitializationFailureReason reason);
const char* Name(PurchaseFailureReason reason);

struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
  StringMap storeSpecificIds;  // store name ("GooglePlay", "AppleAppStore", ...) -> the store's id
};

struct ProductMetadata {
  std::string isoCurrencyCode;
  std::string localizedPriceString;
  std::string localizedTitle;
  double localizedPrice = 0;
};

struct Product {
  ProductDefinition definition;
  std::string storeSpecificId;
  bool availableToPurchase = false;
  bool hasReceipt = false;
  std::string receipt;
  std::string transactionID;
  ProductMetadata metadata;
};

enum class SubscriptionResult { True, False, Unsupported };
struct SubscriptionInfo {
  SubscriptionResult isExpired = SubscriptionResult::Unsupported;
  double remainingSeconds = 0;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  // Returns true when the purchase is complete; false keeps it pending until ConfirmPendingPurchase.
  virtual bool ProcessPurchase(const Product& product) = 0;
  // `product` is null when the store could not name it.
  virtual void OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) = 0;
  virtual void OnDeferred(const Product& /*product*/) {}
};

class Store {
 public:
  virtual ~Store() = default;
  // The listener must outlive the store's use, or be replaced by another Initialize.
  virtual void Initialize(StoreListener& listener, std::vector<ProductDefinition> products, std::string storeName) = 0;
  virtual std::vector<Product> products() const = 0;
  virtual std::optional<Product> WithID(std::string_view id) const = 0;
  virtual void InitiatePurchase(std::string_view productId) = 0;
  virtual void ConfirmPendingPurchase(std::string_view productId) = 0;
  // Restores non-consumables and subscriptions; `done(success)` on the main thread.
  virtual void RestoreTransactions(std::function<void(bool success)> done) = 0;
  // Per store-specific id: the store's product information text.
  virtual StringMap ProductDetails() const = 0;
  virtual std::optional<SubscriptionInfo> GetSubscriptionInfo(std::string_view productId) const = 0;
};

// The question a store may put to the player before it charges a purchase. The desktop store asks it
// (the game draws it as a sandbox sheet) while one is installed and no test has told the store how its
// purchases end. `answer` takes true to buy and false to cancel; only its first call counts, and an
// answer dropped without a call counts as a cancel, so every purchase ends. Kept across store
// replacements; the runtime's reset removes it.
using PurchaseConfirmation = std::function<void(const Product& product, std::function<void(bool buy)> answer)>;
void SetPurchaseConfirmation(PurchaseConfirmation confirm);
bool HasPurchaseConfirmation();

}  // namespace rt::vendor
