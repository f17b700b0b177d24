// What a purchase grants is stored together: the pending record of a confirmed purchase, its grant in
// one save, the next start's grant of what was left, and a purchase killed at any moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BillingFixture.h"
#include "app/records/StarterPackPopupState.h"
#include "app/store/PurchaseGrant.h"
#include "app/store/Tollvane.h"
#include "framework/store/ShopItem.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "leveldata/LevelTree.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "support/Mutate.h"
#include "support/TempDir.h"

using Pallomir::Store::PurchaseGrant;
using Pallomir::Store::Tollvane;
using Pallomir::Wallet;

namespace {

class PurchaseGrantTest : public BillingFixture {};

TEST_F(PurchaseGrantTest, APackGrantsItsRewardsFlagsAndMarkInOneSave) {
  Prepare();
  const Pallomir::ShopItem* pack = ctx->GetShopItemByID("starterpack");
  ASSERT_NE(pack, nullptr);
  std::vector<std::string> reported;
  PurchaseGrant::Hold("starterpack", "GPA.1");
  ASSERT_TRUE(PurchaseGrant::Release("starterpack"));
  PurchaseGrant::Grant(*pack, "iap", [&](const Pallomir::ShopItem::Package& p) { reported.push_back(p.itemId); });
  EXPECT_EQ(reported, (std::vector<std::string>{"coin", "bomb", "hammer", "magicwand", "honeybrush"}));
  EXPECT_EQ(Coins(), 1300);
  EXPECT_TRUE(ItemsUnlocked());
  EXPECT_TRUE(StarterPackPopupState::IsPurchased());
  EXPECT_TRUE(PurchaseGrant::Read().empty());
  EXPECT_FALSE(rt::Prefs::HasKey(PurchaseGrant::kPendingKey));
  // A coin pack unlocks nothing.
  tree->gameData->record().HammerUnlocked = false;
  PurchaseGrant::Grant(*ctx->GetShopItemByID("coin120"), "iap");
  EXPECT_FALSE(tree->gameData->record().HammerUnlocked);
}

TEST_F(PurchaseGrantTest, TheNextStartGrantsWhatWasLeftOnceAndNothingTheCatalogueDoesNotSell) {
  BuildWorld();
  PurchaseGrant::Hold("coin120", "GPA.1");
  PurchaseGrant::Hold("ghost", "GPA.2");
  PurchaseGrant::Hold("adfree", "GPA.3");
  PurchaseGrant::Hold("adfree", "GPA.4");  // a non-consumable is granted once
  Frame();  // the catalogue holder starts: pending grants first, then the store's preparation
  EXPECT_EQ(Coins(), 420);
  EXPECT_EQ(Wallet::GetItemCount("adfree"), 1);
  EXPECT_EQ(Wallet::GetItemCount("ghost"), 0);
  EXPECT_FALSE(rt::Prefs::HasKey(PurchaseGrant::kPendingKey));
  EXPECT_EQ(PurchaseGrant::GrantPending(), 0);
  EXPECT_EQ(store->Count("Initialize"), 1);
}

TEST_F(PurchaseGrantTest, ADamagedRecordIsRefusedWholeAndNeverCredits) {
  const std::string valid = PurchaseGrant::Encode({{"coin120", "GPA.1"}, {"candy", "GPA.2"}});
  auto decoded = PurchaseGrant::Decode(valid);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), 2u);
  for (std::string bad : {std::string("[{\"id\":\"\"}]"), std::string("{\"id\":\"coin120\"}"), std::string("[[[[[1]]]]]"),
                          std::string("[{\"id\":") + std::string(5000, '9') + "}]"})
    EXPECT_FALSE(PurchaseGrant::Decode(bad)) << bad;
  std::string many = "[";
  for (int i = 0; i < 40; ++i) many += std::string(i ? "," : "") + "{\"id\":\"coin120\"}";
  EXPECT_FALSE(PurchaseGrant::Decode(many + "]"));

  nib::test::Mutator mutate(4021);
  for (int i = 0; i < 3000; ++i) {
    std::string text = mutate.Mutate(valid);
    auto r = PurchaseGrant::Decode(text);
    if (!r) continue;
    ASSERT_LE(r->size(), PurchaseGrant::kMaxPending) << text;
    for (const auto& p : *r) {
      ASSERT_FALSE(p.id.empty()) << text;
      ASSERT_LE(p.id.size(), PurchaseGrant::kMaxIdBytes) << text;
      ASSERT_LE(p.order.size(), PurchaseGrant::kMaxOrderBytes) << text;
    }
  }
  // Stored damaged, the record is dropped at the start with a line, and nothing is credited.
  BuildWorld();
  rt::Prefs::SetString(PurchaseGrant::kPendingKey, "[{\"id\":\"coin120\"");
  EXPECT_EQ(PurchaseGrant::GrantPending(), 0);
  EXPECT_EQ(Coins(), 300);
  EXPECT_GE(log->Count(rt::LogType::Error, "damaged"), 1);
}

// Where the child is killed while the player buys the taffolin pack (2,000 coins, three items, and
// the in-level items unlocked): before its grant, half-way through it, right after it.
enum class KillAt { BeforeTheGrant, HalfWayThroughTheGrant, AfterTheGrant };

class PurchaseKillTest : public BillingFixture, public ::testing::WithParamInterface<KillAt> {};

TEST_P(PurchaseKillTest, AKillLeavesAllOrNoneAndTheNextStartGrantsWhatWasLeft) {
  nib::test::TempDir dir("nib_purchase_kill");
  ASSERT_TRUE(rt::Prefs::Open(dir.Path()));
  Prepare();
  store->AnswerRestore(true);
  Wallet::Save();
  rt::Prefs::Close();  // no connection may cross the fork

  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    rt::Log::SetStderr(false);
    if (!rt::Prefs::Open(dir.Path())) _exit(10);
    const Pallomir::ShopItem product = *ctx->GetShopItemByID("taffolin");
    const KillAt at = GetParam();
    Tollvane::AskForBuy(product.GetPriceID(), true, [&](const std::string& result) {
      if (result != "success") _exit(11);
      if (at == KillAt::BeforeTheGrant) kill(getpid(), SIGKILL);
      int packages = 0;
      PurchaseGrant::Grant(product, "iap", [&](const Pallomir::ShopItem::Package&) {
        if (at == KillAt::HalfWayThroughTheGrant && ++packages == 2) kill(getpid(), SIGKILL);
      });
      if (at == KillAt::AfterTheGrant) kill(getpid(), SIGKILL);
    });
    store->AnswerPurchase("taffolin", "GPA.2718-2818-2845");
    _exit(12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

  // What a restarted program reads.
  ASSERT_TRUE(rt::Prefs::Open(dir.Path()));
  Wallet::Reset();
  Wallet::SetCurrent(std::make_unique<Pallomir::WalletInstance>(ctx));
  Wallet::current()->Load();
  const std::string record = rt::Prefs::GetString("gamedata");
  const bool granted = Coins() == 2300;
  EXPECT_TRUE(granted || Coins() == 300) << Coins();
  EXPECT_EQ(granted, record.find("\"HammerUnlocked\":true") != std::string::npos) << record;
  EXPECT_EQ(Wallet::GetItemCount("bomb") == 3 + 1, granted);
  // Never lost: either granted, or held for the next start.
  EXPECT_EQ(PurchaseGrant::Read().size(), granted ? 0u : 1u);
  EXPECT_EQ(rt::Prefs::GetString(Tollvane::BuyerKey()), "yes");
  EXPECT_EQ(GetParam() == KillAt::AfterTheGrant, granted);

  PurchaseGrant::GrantPending();
  EXPECT_EQ(Coins(), 2300);
  EXPECT_NE(rt::Prefs::GetString("gamedata").find("\"HammerUnlocked\":true"), std::string::npos);
  EXPECT_TRUE(PurchaseGrant::Read().empty());
  EXPECT_EQ(PurchaseGrant::GrantPending(), 0);
  EXPECT_EQ(Coins(), 2300);
  rt::Prefs::Close();
}

INSTANTIATE_TEST_SUITE_P(Moments, PurchaseKillTest,
                         ::testing::Values(KillAt::BeforeTheGrant, KillAt::HalfWayThroughTheGrant, KillAt::AfterTheGrant));

}  // namespace
