// The desktop store: products from the definitions the game gives, priced from a local catalogue;
// purchases end as told, one frame later, on the main thread.
#include <cstdio>
#include <map>

#include "runtime/Log.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/ServiceThread.h"

namespace rt::vendor {
namespace {
void Say(std::string_view text) { Log::Info("[vendor] Store." + std::string(text)); }

std::string PriceText(const std::string& currency, double price) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%.2f", currency == "USD" ? "$" : (currency + " ").c_str(), price);
  return buf;
}
}  // namespace

struct DesktopStore::Impl {
  StoreListener* listener = nullptr;
  int generation = 0;  // a new Initialize drops the answers meant for the old listener
  std::string storeName;
  std::vector<Product> products;
  std::map<std::string, std::pair<std::string, double>, std::less<>> prices;
  Outcome outcome = Outcome::Succeed;
  std::optional<InitializationFailureReason> initFailure;
  bool initialized = false;
  int transactions = 0;

  Product* Find(std::string_view id) {
    for (auto& p : products)
      if (p.definition.id == id) return &p;
    return nullptr;
  }
  void Price(Product& p) {
    auto it = prices.find(p.definition.id);
    auto [currency, price] = it != prices.end() ? it->second : std::make_pair(std::string("USD"), 0.99);
    p.metadata.isoCurrencyCode = currency;
    p.metadata.localizedPrice = price;
    p.metadata.localizedPriceString = PriceText(currency, price);
    p.metadata.localizedTitle = p.definition.id;
  }
  // Runs `call` next frame unless the store was initialised again meanwhile.
  void Later(std::shared_ptr<Impl> self, std::function<void(Impl&)> call) {
    int gen = generation;
    MainThreadCalls::Post([weak = std::weak_ptr<Impl>(self), gen, call = std::move(call)] {
      auto impl = weak.lock();
      if (impl && impl->generation == gen && impl->listener) call(*impl);
    });
  }
};

DesktopStore::DesktopStore() : impl_(std::make_shared<Impl>()) {}
DesktopStore::~DesktopStore() = default;

void DesktopStore::Initialize(StoreListener& listener, std::vector<ProductDefinition> definitions, std::string storeName) {
  Say("Initialize " + std::to_string(definitions.size()) + " products for " + storeName);
  auto& s = *impl_;
  ++s.generation;
  s.listener = &listener;
  s.storeName = storeName;
  s.initialized = false;
  s.products.clear();
  for (auto& d : definitions) {
    Product p;
    auto it = d.storeSpecificIds.find(storeName);
    p.storeSpecificId = it != d.storeSpecificIds.end() ? it->second : d.id;
    p.definition = std::move(d);
    p.availableToPurchase = true;
    s.Price(p);
    s.products.push_back(std::move(p));
  }
  s.Later(impl_, [](Impl& impl) {
    if (impl.initFailure) {
      impl.listener->OnInitializeFailed(*impl.initFailure);
      return;
    }
    if (impl.products.empty()) {
      impl.listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
      return;
    }
    impl.initialized = true;
    impl.listener->OnInitialized();
  });
}

std::vector<Product> DesktopStore::products() const { return impl_->initialized ? impl_->products : std::vector<Product>{}; }

std::optional<Product> DesktopStore::WithID(std::string_view id) const {
  if (!impl_->initialized) return std::nullopt;
  if (Product* p = impl_->Find(id)) return *p;
  return std::nullopt;
}

void DesktopStore::InitiatePurchase(std::string_view productId) {
  Say("InitiatePurchase " + std::string(productId));
  std::string id(productId);
  impl_->Later(impl_, [id](Impl& s) {
    Product* p = s.initialized ? s.Find(id) : nullptr;
    if (!s.initialized) {
      s.listener->OnPurchaseFailed(nullptr, PurchaseFailureReason::PurchasingUnavailable);
      return;
    }
    if (!p) {
      s.listener->OnPurchaseFailed(nullptr, PurchaseFailureReason::ProductUnavailable);
      return;
    }
    if (s.outcome == Outcome::Cancel) {
      s.listener->OnPurchaseFailed(p, PurchaseFailureReason::UserCancelled);
      return;
    }
    if (s.outcome == Outcome::Fail) {
      s.listener->OnPurchaseFailed(p, PurchaseFailureReason::PaymentDeclined);
      return;
    }
    p->transactionID = "desktop." + std::to_string(++s.transactions);
    // Consumables are used up once processed; the others keep their receipt for restores.
    p->hasReceipt = true;
    p->receipt = R"({"Store":")" + s.storeName + R"(","TransactionID":")" + p->transactionID + R"("})";
    Product copy = *p;
    bool complete = s.listener->ProcessPurchase(copy);
    if (complete && p->definition.type == ProductType::Consumable) {
      p->hasReceipt = false;
      p->receipt.clear();
    }
  });
}

void DesktopStore::ConfirmPendingPurchase(std::string_view productId) {
  Say("ConfirmPendingPurchase " + std::string(productId));
  if (Product* p = impl_->Find(productId); p && p->definition.type == ProductType::Consumable) {
    p->hasReceipt = false;
    p->receipt.clear();
  }
}

void DesktopStore::RestoreTransactions(std::function<void(bool)> done) {
  Say("RestoreTransactions");
  impl_->Later(impl_, [done = std::move(done)](Impl& s) {
    if (done) done(s.initialized);
  });
}

StringMap DesktopStore::ProductDetails() const {
  StringMap out;
  for (auto& p : impl_->products) out[p.storeSpecificId] = "{}";
  return out;
}

// Subscriptions bought here run for 30 days from now; the desktop cannot tell their real end.
std::optional<SubscriptionInfo> DesktopStore::GetSubscriptionInfo(std::string_view productId) const {
  Product* p = impl_->Find(productId);
  if (!p || p->definition.type != ProductType::Subscription || !p->hasReceipt) return std::nullopt;
  return SubscriptionInfo{SubscriptionResult::False, 30.0 * 24 * 3600};
}

void DesktopStore::SetPrice(std::string_view productId, std::string currency, double price) {
  impl_->prices[std::string(productId)] = {std::move(currency), price};
  if (Product* p = impl_->Find(productId)) impl_->Price(*p);
}

void DesktopStore::SetOutcome(Outcome outcome) { impl_->outcome = outcome; }
void DesktopStore::FailInitialization(std::optional<InitializationFailureReason> reason) { impl_->initFailure = reason; }

}  // namespace rt::vendor
