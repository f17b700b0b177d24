// The billing facade and its adapter over a scripted platform store: what a purchase answers and to
// whom, what a success reports and records, restores, and the store's web addresses.
#include <gtest/gtest.h>

#include "BillingFixture.h"
#include "app/store/IAPHelper.h"
#include "app/store/PurchaseGrant.h"
#include "app/store/Tollvane.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/PlatformContext.h"
#include "framework/store/InventoryItem.h"
#include "framework/store/ShopItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/Prefs.h"
#include "runtime/android/Java.h"
#include "runtime/testing/RecordingJavaHost.h"
#include "runtime/net/Reachability.h"

using Pallomir::Store::IAPHelper;
using Pallomir::Store::PurchaseGrant;
using Pallomir::Store::Tollvane;
using Pallomir::Wallet;

namespace {

class BillingFacadeTest : public BillingFixture {};

// Each case must end in a single refusal with no store purchase begun and no recover point set.
// The three share one prepared store, so the InitiatePurchase count of 0 covers the earlier cases
// as well.
TEST_F(BillingFacadeTest, RefusedRequestsAnswerOnceAndStartNothing) {
  Prepare();
  struct Case {
    const char* name;
    std::string priceId;
    bool online;
    const char* answer;
  };
  for (const Case& c : {Case{"empty price id", "", true, "InvalidPriceId"},
                        Case{"a price id nothing has", "com.nibbleton.nothing", true, "InvalidPriceId"},
                        Case{"no network", "com.nibbleton.coins.120", false, "NetworkNotReachable"}}) {
    SCOPED_TRACE(c.name);
    // The recover point is emptied before each request, so finding it still empty afterwards shows
    // that this request did not set it.
    platform->recoverPoint.reset();
    rt::net::SetReachabilityOverride(c.online ? rt::net::NetworkReachability::ViaLocalArea
                                              : rt::net::NetworkReachability::NotReachable);
    std::vector<std::string> heard;
    Tollvane::AskForBuy(c.priceId, true, [&](const std::string& r) { heard.push_back(r); });
    // Three frames pass before the answers are compared, so a repeated answer arriving a little
    // later would make the list too long and fail the check.
    Frames(3);
    EXPECT_EQ(heard, std::vector<std::string>{c.answer});
    EXPECT_FALSE(platform->recoverPoint.has_value());
    EXPECT_EQ(store->Count("InitiatePurchase"), 0);
  }
  // Counted over the whole loop: one assertion for three refusals, so an unknown price id and a
  // missing network do not both add to it.
  EXPECT_EQ(Asserted("Tollvane.AskForBuy::priceID is null"), 1);
}

TEST_F(BillingFacadeTest, APurchaseBeforeTheStoreIsPreparedPreparesItAndAnswersOnceWithTheRepeat) {
  BuildWorld();  // no frame yet: the catalogue holder has not prepared the store
  Buy("coin120");
  EXPECT_TRUE(answers.empty());
  // No frame has run since the world was built, so it is the purchase itself that asked the store
  // to initialise.
  EXPECT_EQ(store->Count("Initialize"), 1);
  store->AnswerInitialized();
  // The waiting purchase goes to the store as soon as initialisation is answered; the caller does
  // not ask twice, and still hears nothing until the sale.
  EXPECT_EQ(store->Count("InitiatePurchase"), 1);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(StoreSells("coin120"));
  EXPECT_EQ(answers, std::vector<std::string>{"success"});

}

TEST_F(BillingFacadeTest, AFailedPreparationIsThePurchasesOneAnswer) {
  BuildWorld();
  Buy("coin120");
  store->AnswerInitializeFailed(rt::vendor::InitializationFailureReason::AppNotKnown);
  // The caller hears the name of the initialisation failure, and the purchase is dropped without
  // reaching the store.
  EXPECT_EQ(answers, std::vector<std::string>{"AppNotKnown"});
  EXPECT_EQ(store->Count("InitiatePurchase"), 0);
}

TEST_F(BillingFacadeTest, ASuccessMakesABuyerReportsCentsAndSetsTheRecoverPoint) {
  Prepare();
  Buy("coin660");  // "4.99"
  // The recover point is checked while the purchase is still waiting: it is set when the request
  // goes out, not when the store answers.
  EXPECT_EQ(platform->recoverPoint, std::optional<std::string>("tollvane"));
  EXPECT_FALSE(Tollvane::IsRich());
  EXPECT_TRUE(StoreSells("coin660"));
  EXPECT_EQ(answers, std::vector<std::string>{"success"});
  EXPECT_TRUE(Tollvane::IsRich());
  EXPECT_EQ(rt::Prefs::GetString(Tollvane::BuyerKey()), "yes");
  auto business = ga->CallsTo("NewBusinessEvent");
  ASSERT_EQ(business.size(), 1u);
  // The price text "4.99" is reported as 499, in whole cents.
  EXPECT_EQ(business[0].args, (std::vector<std::string>{"USD", "499", "coin660", "coin660", "iap"}));
  // The facade credits nothing: the caller does.
  EXPECT_EQ(Coins(), 300);
}

TEST_F(BillingFacadeTest, OnePurchaseAtATimeAndNoAnswerReachesAnotherCaller) {
  Prepare();
  std::vector<std::string> first, second;
  // The two requests overlap on purpose: the store has not answered coins.120 when coins.660 is
  // asked for, so the second is refused at once and the first keeps its place.
  Tollvane::AskForBuy("com.nibbleton.coins.120", true, [&](const std::string& r) { first.push_back(r); });
  Tollvane::AskForBuy("com.nibbleton.coins.660", true, [&](const std::string& r) { second.push_back(r); });
  EXPECT_EQ(second, std::vector<std::string>{"AlreadyOnProccess"});
  EXPECT_EQ(store->Count("InitiatePurchase"), 1);

  // A failure of another product is not the waiting caller's.
  store->AnswerPurchaseFailed("coin660", rt::vendor::PurchaseFailureReason::UserCancelled);
  EXPECT_TRUE(first.empty());
  // Nor is a success of another product: it is granted by itself, and the waiting caller still waits.
  EXPECT_TRUE(StoreSells("coin660", "GPA.7777-0000"));
  EXPECT_TRUE(first.empty());
  // 300 at the start plus 660 makes 960. With no caller waiting for coin660, its coins are
  // credited without one, unlike a purchase whose own caller is answered and does the crediting.
  EXPECT_EQ(Coins(), 300 + 660);
  // The grant has already been made, so no pending record may stay behind; one left here would be
  // granted again at the next start.
  EXPECT_TRUE(PurchaseGrant::Read().empty());
  // A product the catalogue does not sell is refused and left with the store.
  rt::vendor::Product ghost;
  // The product is added to the store's list only, so the store can sell it while the catalogue
  // has no entry that says what to grant.
  ghost.definition.id = "ghost";
  store->mutableProducts().push_back(ghost);
  EXPECT_FALSE(StoreSells("ghost"));
  EXPECT_EQ(Coins(), 300 + 660);
  EXPECT_TRUE(first.empty());

  // Only now does the answer carry the product the first caller waits for, and that ends its wait.
  store->AnswerPurchaseFailed("coin120", rt::vendor::PurchaseFailureReason::UserCancelled);
  EXPECT_EQ(first, std::vector<std::string>{"UserCancelled"});
  // The refused caller still has its single answer, so none of the later store answers reached it.
  EXPECT_EQ(second, std::vector<std::string>{"AlreadyOnProccess"});
  // The next purchase is taken again.
  Buy("coin120");
  EXPECT_TRUE(StoreSells("coin120"));
  EXPECT_EQ(answers, std::vector<std::string>{"success"});
}

TEST_F(BillingFacadeTest, TheOrderIdReachesTheLogOnlyMasked) {
  Prepare();
  // The masked line is looked for in the local log, so logging is on for this test and switched
  // off again at the end, the setting being static.
  Pallomir::Diagnostics::Debugger::SetEnableLocalLog(true);
  Buy("coin120");
  StoreSells("coin120", "GPA.3141-5926-5358-97932");
  EXPECT_EQ(log->Count(rt::LogType::Log, "GPA.3141-5926-5358-97932"), 0);
  // Only the last four characters survive: 97932 ends in 7932.
  EXPECT_EQ(log->Count(rt::LogType::Log, "orderID : ****7932"), 1);

  Pallomir::Diagnostics::Debugger::SetEnableLocalLog(false);
}

TEST_F(BillingFacadeTest, ARestoreGainsAMissingNonConsumableForTheReasonRestore) {
  Prepare();
  Pallomir::Diagnostics::Debugger::SetEnableLocalLog(true);
  EXPECT_EQ(store->Count("RestoreTransactions"), 1);  // Google Play restores at every start
  // The restore begun at the start is answered first, so that the answer given further down
  // belongs to the request this test makes.
  store->AnswerRestore(true);
  // A receipt on the store's product is what tells the restore that the player owns it; the wallet
  // does not hold adfree yet.
  for (auto& p : store->mutableProducts())
    if (p.definition.id == "adfree") p.hasReceipt = true;
  std::vector<std::string> heard, ids;
  Tollvane::RestoreAllPurchases([&](const std::string& r, const std::vector<std::string>& restored) {
    heard.push_back(r);
    ids = restored;
  });
  store->AnswerRestore(true);
  EXPECT_EQ(heard, std::vector<std::string>{"success"});
  EXPECT_EQ(ids, std::vector<std::string>{"adfree"});
  EXPECT_EQ(Wallet::GetItemCount("adfree"), 1);
  EXPECT_EQ(log->Count(rt::LogType::Log, "IAPHelper.OnTransactionsRestored... Restoring : No Ads"), 1);
  // Held already: not gained again.
  Tollvane::RestoreAllPurchases(nullptr);
  store->AnswerRestore(true);
  // The count stays at 1 instead of rising to 2, although the receipt is still there.
  EXPECT_EQ(Wallet::GetItemCount("adfree"), 1);
  // A failed restore answers too.
  EXPECT_EQ(log->Count(rt::LogType::Log, "Restoring"), 1);
  heard.clear();
  Tollvane::RestoreAllPurchases([&](const std::string& r, const std::vector<std::string>&) { heard.push_back(r); });
  store->AnswerRestore(false);
  EXPECT_EQ(heard, std::vector<std::string>{"FailRestoreTransactions"});
  Pallomir::Diagnostics::Debugger::SetEnableLocalLog(false);
}

TEST_F(BillingFacadeTest, ARestoreAnswersOnEveryStoreAndOnceAfterPreparing) {
  BuildWorld();
  // The store type is changed before the first request, so both the preparation and the restore
  // run as the Amazon store.
  platform->storeType = PlatformContext::StoreType::AmazonStore;
  std::vector<std::string> heard;
  Tollvane::RestoreAllPurchases([&](const std::string& r, const std::vector<std::string>&) { heard.push_back(r); });
  EXPECT_TRUE(heard.empty());  // preparing first
  store->AnswerInitialized();
  // On this store the caller gets the failure answer once preparation ends, without the platform
  // store being asked to restore, as the count of 0 below shows.
  EXPECT_EQ(heard, std::vector<std::string>{"FailRestoreTransactions"});
  EXPECT_EQ(store->Count("RestoreTransactions"), 0);
}

TEST_F(BillingFacadeTest, AnExpiredSubscriptionIsTakenAwayWithoutAnAssertion) {
  Pallomir::ShopItem vip;
  vip.id = vip.name = "vip";
  vip.productId = "com.nibbleton.vip";
  vip.price = "1.99";
  vip.productType = Pallomir::ProductType::Subscription;
  vip.rewards = {{"vip", 1}};
  BuildWorld();
  // The product and its inventory entry go in after BuildWorld, which creates the context, and
  // before Prepare, so they are in the catalogue when the store is initialised.
  ctx->shopItems.push_back(vip);
  Pallomir::InventoryItem entry;
  entry.id = entry.name = "vip";
  entry.consumable = false;
  ctx->inventoryItems.push_back(entry);
  Prepare();
  // The start's own restore is finished before the subscription is gained, so the removal checked
  // below comes from the later request.
  store->AnswerRestore(true);
  Wallet::Gain("vip", 1, "test", 0.f);
  for (auto& p : store->mutableProducts())
    if (p.definition.id == "vip") p.hasReceipt = true;
  store->subscriptions["vip"] = {rt::vendor::SubscriptionResult::False, 0.0};  // "not expired", no time left
  Tollvane::RestoreAllPurchases(nullptr);
  store->AnswerRestore(true);
  EXPECT_EQ(Wallet::GetItemCount("vip"), 0);
  EXPECT_EQ(Asserted(""), 0);

}

TEST_F(BillingFacadeTest, StorePagesAndTheSearchKeywordEscaped) {
  Prepare();
  std::vector<std::string> opened;
  // The opener collects addresses instead of launching anything; StoreUrl and SearchUrl only
  // return text and add nothing to the list.
  Pallomir::NativeInterface::SetApplicationUrlOpener([&](const std::string& url) { opened.push_back(url); });
  IAPHelper* iap = IAPHelper::Get();
  Tollvane::SearchStore("cookie & \"cream\" q=1#x");
  Tollvane::OpenStore();
  Tollvane::OpenStore(std::string("com.example.other"));
  platform->storeType = PlatformContext::StoreType::AppleStore;
  platform->storeKey = "123456";
  // With no id given, the address is built from the store key, 123456 becoming id123456, and the
  // true flag adds the write-review action.
  EXPECT_EQ(iap->StoreUrl(std::nullopt, true), "https://apps.apple.com/app/id123456?mt=8&action=write-review");
  EXPECT_EQ(iap->SearchUrl("a b"),
            "itms-apps://itunes.apple.com/WebObjects/MZSearch.woa/wa/search?media=software&submit=media&term=a%20b");
  platform->storeType = PlatformContext::StoreType::Tstore;
  // This search opens nothing for the Tstore type: the list still holds just the three addresses
  // from before the store type changed.
  Tollvane::SearchStore("x");
  // Off the device the store's web pages: a desktop has no app for "market:" links.
  ASSERT_EQ(opened.size(), 3u);
  // Space, ampersand, quote, equals and hash become %20, %26, %22, %3D and %23. Left as they are,
  // the ampersand would start a new parameter and the hash would cut the query short.
  EXPECT_EQ(opened[0], "https://play.google.com/store/search?c=apps&q=cookie%20%26%20%22cream%22%20q%3D1%23x");
  EXPECT_EQ(opened[1], "https://play.google.com/store/apps/details?id=" + Pallomir::NativeInterface::GetBundleIdentifier());
  EXPECT_EQ(opened[2], "https://play.google.com/store/apps/details?id=com.example.other");
  // The opener refers to the local list by reference, so it is removed before that list goes out
  // of scope.
  Pallomir::NativeInterface::SetApplicationUrlOpener(nullptr);
  // On the device the store app's own links.
  platform->storeType = PlatformContext::StoreType::GoogleStore;
  auto java = std::make_shared<rt::android::RecordingJavaHost>();
  // While this scoped host lives, the address code takes its on-device branch, so it must be in
  // place before the two checks below.
  rt::android::ScopedJavaHost onDevice(java);
  EXPECT_EQ(iap->StoreUrl(std::string("com.example.other"), true), "market://details?id=com.example.other");
  EXPECT_EQ(iap->SearchUrl("a b"), "market://search?c=apps&q=a%20b");
}

}  // namespace
