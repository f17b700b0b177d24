// The desktop store: products from the definitions the game gives, priced from a local catalogue;
// purchases end as told, one frame later, on the main thread. Until a test tells it how purchases end,
// the store asks the installed confirmation (the game's sandbox sheet) and ends as the player answers.
#include <cstdio>
#include <map>
#include <mutex>

#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/ServiceThread.h"

namespace rt::vendor {
namespace {
void Say(std::string_view text) { Log::Info("[vendor] Store." + std::string(text)); }

struct Confirmation {
  std::mutex mutex;
  PurchaseConfirmation confirm;
};
Confirmation& TheConfirmation() {
  static Confirmation c;
  return c;
}
PurchaseConfirmation CurrentConfirmation() {
  auto& c = TheConfirmation();
  std::lock_guard lock(c.mutex);
  return c.confirm;
}
const bool kReset = RegisterReset(Layer::Runtime, "DesktopStore.Confirmation", [] { SetPurchaseConfirmation(nullptr); });

std::string PriceText(const std::string& currency, double price) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%.2f", currency == "USD" ? "$" : (currency + " ").c_str(), price);
  return buf;
}
}  // namespace

struct DesktopStore::Impl : std::enable_shared_from_this<DesktopStore::Impl> {
  StoreListener* listener = nullptr;
  int generation = 0;  // a new Initialize drops the answers meant for the old listener
  std::string storeName;
  std::vector<Product> products;
  std::map<std::string, std::pair<std::string, double>, std::less<>> prices;
  // Unset until a test says how purchases end: then the installed confirmation asks (none: they succeed).
  std::optional<Outcome> outcome;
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
  // Ends the purchase of `id` as told, through the listener.
  void Finish(const std::string& id, Outcome how);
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

// The player's answer to one confirmation: its first call ends the purchase, and one never given
// cancels it when the last copy of the answer goes.
struct PurchaseAnswer {
  std::weak_ptr<DesktopStore::Impl> impl;
  int generation = 0;
  std::string id;
  bool given = false;
  std::mutex mutex;

  void Give(bool buy) {
    {
      std::lock_guard lock(mutex);
      if (given) return;
      given = true;
    }
    MainThreadCalls::Post([weak = impl, gen = generation, id = id, buy] {
      auto s = weak.lock();
      if (s && s->generation == gen && s->listener) s->Finish(id, buy ? DesktopStore::Outcome::Succeed : DesktopStore::Outcome::Cancel);
    });
  }
  ~PurchaseAnswer() { Give(false); }
};

void DesktopStore::Impl::Finish(const std::string& id, Outcome how) {
  Product* p = initialized ? Find(id) : nullptr;
  if (!initialized) {
    listener->OnPurchaseFailed(nullptr, PurchaseFailureReason::PurchasingUnavailable);
    return;
  }
  if (!p) {
    listener->OnPurchaseFailed(nullptr, PurchaseFailureReason::ProductUnavailable);
    return;
  }
  if (how == Outcome::Cancel) {
    listener->OnPurchaseFailed(p, PurchaseFailureReason::UserCancelled);
    return;
  }
  if (how == Outcome::Fail) {
    listener->OnPurchaseFailed(p, PurchaseFailureReason::PaymentDeclined);
    return;
  }
  p->transactionID = "desktop." + std::to_string(++transactions);
  // Consumables are used up once processed; the others keep their receipt for restores.
  p->hasReceipt = true;
  p->receipt = R"({"Store":")" + storeName + R"(","TransactionID":")" + p->transactionID + R"("})";
  Product copy = *p;
  bool complete = listener->ProcessPurchase(copy);
  // The listener may have initialised the store again meanwhile.
  if (Product* q = Find(id); q && complete && q->definition.type == ProductType::Consumable) {
    q->hasReceipt = false;
    q->receipt.clear();
  }
}

void DesktopStore::InitiatePurchase(std::string_view productId) {
  Say("InitiatePurchase " + std::string(productId));
  std::string id(productId);
  impl_->Later(impl_, [id](Impl& s) {
    PurchaseConfirmation confirm = s.outcome ? nullptr : CurrentConfirmation();
    Product* p = s.initialized ? s.Find(id) : nullptr;
    if (!confirm || !p) {
      s.Finish(id, s.outcome.value_or(Outcome::Succeed));
      return;
    }
    Say("Confirm " + id);
    auto answer = std::make_shared<PurchaseAnswer>();
    answer->impl = s.weak_from_this();
    answer->generation = s.generation;
    answer->id = id;
    Product copy = *p;
    confirm(copy, [answer](bool buy) { answer->Give(buy); });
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

void SetPurchaseConfirmation(PurchaseConfirmation confirm) {
  auto& c = TheConfirmation();
  std::lock_guard lock(c.mutex);
  c.confirm = std::move(confirm);
}

bool HasPurchaseConfirmation() { return CurrentConfirmation() != nullptr; }
void DesktopStore::FailInitialization(std::optional<InitializationFailureReason> reason) { impl_->initFailure = reason; }

}  // namespace rt::vendor
