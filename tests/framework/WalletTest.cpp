/*
 * Drives the wallet and its item catalogue end to end, with the saved inventory held as text in
 * rt::Prefs under wallet_inventory. A wallet test usually seeds that text, calls MakeCatalogue,
 * whose waking component loads the wallet from it, then acts through the static Wallet calls and
 * reads the text back. The order matters: a record stored after the component wakes would not be
 * the one loaded. Changes are observed through two lists the fixture fills, one from the
 * item-changed listener and one from the report hooks. The last tests skip the wallet and load
 * catalogue files straight into a local TollvaneContext.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/platform/Context.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/data/Encoding.h"

#include <nlohmann/json.hpp>

namespace {

using Pallomir::InventoryItem;
using Pallomir::ShopItem;
using Pallomir::Wallet;

// The name is copied from i.id, not from the parameter, because id has already been moved from by
// then.
InventoryItem Entry(std::string id, int count, bool consumable) {
  InventoryItem i;
  i.id = std::move(id);
  i.name = i.id;
  i.count = count;
  i.consumable = consumable;
  i.hidden = false;
  return i;
}

// Sets only the id and the rewards; type, productId and enabled keep their defaults, which the
// sellability test relies on for a product that is on sale and bought with money.
ShopItem Product(std::string id, std::vector<ShopItem::Package> rewards) {
  ShopItem s;
  s.id = std::move(id);
  s.rewards = std::move(rewards);
  return s;
}

// One call of a report hook, copied by value; kind says which of the three hooks was called.
struct Report {
  std::string kind, id;
  int change, total;
  std::string where;
  float price;
};

// The hooks and listeners set here capture this fixture object, while the hooks themselves are
// static. TearDown therefore clears the hooks, or the next test could call into a destroyed
// fixture.
class WalletTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Wallet::Reset();
    Pallomir::WalletReports::logItemBuy = Recorder("buy");
    Pallomir::WalletReports::logItemEarn = Recorder("earn");
    Pallomir::WalletReports::logItemUse = Recorder("use");
    // The change is signed: spending 50 coins is recorded as {"coin", -50}.
    Wallet::AddItemChanged([this](InventoryItem& item, int change) { events.emplace_back(item.id, change); });
    Wallet::AddLoadingDone([this] { ++loadingDone; });
  }
  void TearDown() override {
    Wallet::Reset();
    Pallomir::WalletReports::logItemBuy = nullptr;
    Pallomir::WalletReports::logItemEarn = nullptr;
    Pallomir::WalletReports::logItemUse = nullptr;
    FrameworkTest::TearDown();
  }
  // Captures kind by value, so the returned function stays valid after this call ends and stamps
  // its own kind on what it records.
  Pallomir::WalletReports::ItemReport Recorder(std::string kind) {
    return [this, kind](const std::string& id, int change, int total, const std::string& where, float price) {
      reports.push_back({kind, id, change, total, where, price});
    };
  }
  // The catalogue component wakes (and loads the wallet) once its fields are set, as on the module object.
  TollvaneContext* MakeCatalogue() {
    TollvaneContext* ctx = nullptr;
    rt::BuildThenWake([&] {
      ctx = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<TollvaneContext>();
      // The mix matters to the tests: consumables with a plain count, one with the infinite count
      // -1, and two permanent items that get no wallet entry until they are gained or loaded.
      ctx->inventoryItems = {Entry("coin", 300, true), Entry("bomb", 0, true), Entry("unlimited", -1, true),
                             Entry("adfree", 0, false), Entry("theme_b", 0, false)};
    });
    return ctx;
  }

  std::vector<std::pair<std::string, int>> events;
  std::vector<Report> reports;
  int loadingDone = 0;
};

// The first reads must come before a PlatformContext exists, since they check the GoogleStore
// fallback and its log line.
TEST_F(WalletTest, StoreTypeIsThePlatformSetting) {
  TollvaneContext* ctx = MakeCatalogue();
  rt::LogCapture log;
  EXPECT_EQ(ctx->storeType(), PlatformContext::StoreType::GoogleStore);
  EXPECT_TRUE(log.Contains("TollvaneContext.storeType : no PlatformContext is registered"));
  auto* platform = ctx->gameObject()->AddComponent<PlatformContext>();  // registers itself as it wakes
  // Set after the component has registered, so the expectation below holds only if storeType reads
  // the setting at the time of the call.
  platform->storeType = PlatformContext::StoreType::AmazonStore;
  EXPECT_EQ(ctx->storeType(), PlatformContext::StoreType::AmazonStore);
}

// With no stored record the load warns once and takes the consumables' counts from the catalogue.
// The saved text is a flat array of id and count in turn, in catalogue order, where the
// catalogue's -1 for "unlimited" comes out as 2147483647. The permanent items are absent from it.
TEST_F(WalletTest, FirstRunStartsAtTheCatalogueCounts) {
  rt::LogCapture log;
  MakeCatalogue();
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Error loading wallet_inventory"), 1);
  EXPECT_EQ(loadingDone, 1);
  EXPECT_TRUE(Wallet::IsValid());
  EXPECT_EQ(Wallet::GetItemCount("coin"), 300);
  EXPECT_EQ(Wallet::GetItemCount("bomb"), 0);
  EXPECT_EQ(Wallet::GetItemCount("unlimited"), InventoryItem::kInfinite);
  EXPECT_EQ(Wallet::Get("adfree"), nullptr) << "permanent items are not pre-created";
  ASSERT_TRUE(Wallet::Save());
  EXPECT_EQ(rt::Prefs::GetString("wallet_inventory"), R"(["coin", 300, "bomb", 0, "unlimited", 2147483647])");
}

TEST_F(WalletTest, StoredRecordLoadsAndUnknownIdsAreDropped) {
  // Four cases in one record: 50.4 is rounded to 50, "ghost" is not in the catalogue and is
  // dropped, "adfree" gets an entry because it is stored, and the last "bomb" has no count after
  // it, so bomb stays at the catalogue's 0.
  rt::Prefs::SetString("wallet_inventory", R"(["coin", 50.4, "ghost", 3, "adfree", 1, "bomb"])");
  rt::LogCapture log;
  MakeCatalogue();
  EXPECT_EQ(Wallet::GetItemCount("coin"), 50);
  EXPECT_EQ(Wallet::GetItemCount("adfree"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Wallet.Load ItemID Not Found : ghost"), 1);
  EXPECT_TRUE(Wallet::hasNonConsumable());
  // Loading raises change events too, with the loaded count as the change.
  EXPECT_EQ(events.front(), (std::pair<std::string, int>{"coin", 50}));
  Wallet::Save();
  // The consumables created from the catalogue come first and the loaded permanent item follows
  // them, although the stored record named adfree before bomb.
  EXPECT_EQ(rt::Prefs::GetString("wallet_inventory"), R"(["coin", 50, "bomb", 0, "unlimited", 2147483647, "adfree", 1])");
}

TEST_F(WalletTest, UseSpendsOnlyWhatIsHeld) {
  rt::Prefs::SetString("wallet_inventory", R"(["coin", 50])");
  MakeCatalogue();
  // Drops the events raised by the load, so that the counts below see only the uses.
  events.clear();
  rt::LogCapture log;
  // A use is all or nothing: 120 of 50 takes nothing and raises no event. Spending exactly the 50
  // held is allowed and leaves 0, after which even 1 is refused.
  EXPECT_FALSE(Wallet::Use("coin", 120, "", 0)) << "more than held is refused";
  EXPECT_EQ(Wallet::GetItemCount("coin"), 50);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(Wallet::Use("coin", -5, "", 0)) << "a negative use would credit";
  EXPECT_TRUE(Wallet::Use("coin", 50, "continue", 0.f));
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0);
  EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"coin", -50}}));
  EXPECT_FALSE(Wallet::Use("coin", 1, "", 0));
  EXPECT_EQ(events.size(), 1u);
  EXPECT_FALSE(Wallet::Use("hammer", 1, "", 0));
  EXPECT_EQ(log.Count(rt::LogType::Error, "Wallet Error : Use of non-existing item [hammer]"), 1);
  // Five uses were tried and one succeeded, so one report shows that refusals are not reported.
  // Its total is the count after the spend, 50 - 50 = 0.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, "use");
  EXPECT_EQ(reports[0].total, 0);
}

TEST_F(WalletTest, InfinitePackagesAndRefunds) {
  MakeCatalogue();
  // An infinite package replaces the count instead of being added to it; adding would give 300 - 1
  // = 299. Uses then succeed without lowering the count.
  Wallet::Gain(Product("endless", {{"coin", -1}}), "buy", 0);
  EXPECT_EQ(Wallet::GetItemCount("coin"), -1);
  EXPECT_TRUE(Wallet::Use("coin", 999, "", 0));
  EXPECT_EQ(Wallet::GetItemCount("coin"), -1);
  Wallet::Refund(Product("endless", {{"coin", -1}}));
  EXPECT_EQ(Wallet::GetItemCount("coin"), 300) << "back to the catalogue count";
  // Coin goes from 300 to 400 and bomb from 0 to 2. The refund below asks for 1000 coins, which
  // stops at 0, and one bomb, which leaves 1. The hammer is not in this catalogue and does not
  // keep the other rewards from being taken back.
  Wallet::Gain(Product("pack", {{"coin", 100}, {"bomb", 2}}), "buy", 0);
  Wallet::Refund(Product("pack", {{"coin", 1000}, {"bomb", 1}, {"hammer", 1}}));
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0) << "a refund never goes below zero";
  EXPECT_EQ(Wallet::GetItemCount("bomb"), 1);
}

TEST_F(WalletTest, ReasonsDecideTheTrackerEventAndPricesRoundHalfToEven) {
  MakeCatalogue();
  // A restore changes the count but calls no report hook, so four gains in this test leave three
  // reports.
  Wallet::Gain("coin", 10, "restore", 0.f);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 310);
  EXPECT_TRUE(reports.empty());
  // 0.125 and 0.375 are exact in binary, so both are true ties at two decimals: 12.5 goes to the
  // even 12 and 37.5 to the even 38. Rounding half up would give 0.13 for the first.
  Wallet::Gain("coin", 10, "iap", 0.125f);
  Wallet::Gain("coin", 10, "clear", 0.375f);
  Wallet::Gain(Product("p", {{"bomb", 1}}), "recovery", 0);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].kind, "buy");
  EXPECT_FLOAT_EQ(reports[0].price, 0.12f);
  EXPECT_EQ(reports[1].kind, "earn");
  EXPECT_FLOAT_EQ(reports[1].price, 0.38f);
  // The total is the count after the gain: 300 plus three gains of 10, the unreported restore
  // among them.
  EXPECT_EQ(reports[1].total, 330);
  EXPECT_EQ(reports[2].kind, "buy") << "a product gain reports recovery as a buy";
}

TEST_F(WalletTest, GainsSaturateInsteadOfWrappingIntoInfinite) {
  rt::Prefs::SetString("wallet_inventory", R"(["coin", 2147483000])");
  MakeCatalogue();
  // 2147483000 + 5000 passes the largest int. The result stops at 2147483646, one below the number
  // that a saved infinite count uses, so a large balance can't turn into an endless one.
  Wallet::Gain("coin", 5000, "clear", 0);
  EXPECT_EQ(Wallet::GetItemCount("coin"), 2147483646);
  EXPECT_FALSE(Wallet::Get("coin")->IsInfinite());
}

TEST_F(WalletTest, SaveNeedsALoadedWalletAndReplacingSavesTheOldOne) {
  // An instance that has loaded nothing must refuse to save, and must not even create the key,
  // since an empty record would later read as a real one.
  Pallomir::WalletInstance unloaded(nullptr);
  rt::LogCapture log;
  EXPECT_FALSE(unloaded.Save());
  EXPECT_EQ(log.Count(rt::LogType::Error, "Can't Save non initialized Wallet"), 1);
  EXPECT_FALSE(rt::Prefs::HasKey("wallet_inventory"));
  MakeCatalogue();
  Wallet::Gain("coin", 1, "clear", 0);
  // Replacing the current wallet saves the outgoing one first, so the 301 coins reach the record
  // without a call to Save. With no wallet current, a count reads as 0 and logs an error.
  Wallet::SetCurrent(nullptr);
  EXPECT_EQ(rt::Prefs::GetString("wallet_inventory"), R"(["coin", 301, "bomb", 0, "unlimited", 2147483647])");
  EXPECT_EQ(Wallet::GetItemCount("coin"), 0);
  EXPECT_EQ(log.Count(rt::LogType::Error, "Wallet.current is null"), 1);
}

TEST_F(WalletTest, PauseAndQuitSaveTheWallet) {
  MakeCatalogue();
  Wallet::Gain("bomb", 3, "tutorial", 0);
  // The pause alone writes the three gained bombs; nothing here calls Save.
  rt::Application::Pause(true);
  EXPECT_EQ(rt::Prefs::GetString("wallet_inventory"), R"(["coin", 300, "bomb", 3, "unlimited", 2147483647])");
}

// A stored text that can't be read as a record, and the coin count expected once it has been
// loaded.
struct DamagedCase {
  const char* record;
  int expectedCoin;
};

// The cases are text that is not JSON, an object in place of the array, a count given as a string
// and an id given as a number. Coin then falls back to the catalogue's 300, and saving goes on
// because the old text is first put in wallet_inventory.unread.
TEST_F(WalletTest, ADamagedRecordIsKeptAsideNeverOverwrittenWithLess) {
  for (DamagedCase c : {DamagedCase{"not json at all", 300}, DamagedCase{R"({"coin": 900})", 300},
                        DamagedCase{R"(["coin", "900", "bomb", 2])", 300}, DamagedCase{R"([7, 900, "bomb", 2])", 300}}) {
    SCOPED_TRACE(c.record);
    Wallet::Reset();
    // The unread entry is an array that grows with each refused record, so it must be emptied or
    // the next case would find the earlier texts in it too.
    rt::Prefs::DeleteAll();
    rt::Prefs::SetString("wallet_inventory", c.record);
    rt::LogCapture log;
    MakeCatalogue();
    EXPECT_EQ(Wallet::GetItemCount("coin"), c.expectedCoin);
    EXPECT_TRUE(Wallet::Save());
    EXPECT_EQ(rt::Prefs::GetString("wallet_inventory.unread"), nlohmann::json::array({c.record}).dump())
        << "the unreadable text is kept";
    EXPECT_GE(log.Count(rt::LogType::Warning), 1);
  }
}

// One flipped byte on disk: the record is not UTF-8, so no JSON text can hold it. Saving must not stop the
// program, and the bytes are kept aside exactly.
TEST_F(WalletTest, ARecordThatIsNotUtf8IsKeptAsideAsBytesAndSavingGoesOn) {
  // 0x80 can't start a UTF-8 character and 0xFF never occurs in UTF-8. The \xFF escape ends by
  // itself at the m, which is not a hex digit.
  for (std::string record : {std::string("\x80"), std::string("[\"coin\", 50, \"b\xFFmb\", 2]")}) {
    SCOPED_TRACE(record.size());
    Wallet::Reset();
    rt::Prefs::DeleteAll();
    rt::Prefs::SetString("wallet_inventory", record);
    MakeCatalogue();
    EXPECT_TRUE(Wallet::Save());
    rt::Application::Pause(true);  // every later save goes on too
    rt::Application::Pause(false);
    EXPECT_TRUE(Wallet::Save());
    auto kept = nlohmann::json::parse(rt::Prefs::GetString("wallet_inventory.unread"));
    // One entry after several saves: the record is put aside once, not again at each save.
    ASSERT_EQ(kept.size(), 1u);
    // Bytes that JSON text can't carry are kept as an object with a base64 member, where readable
    // records are kept as plain strings.
    EXPECT_EQ(*rt::data::Base64Decode(kept[0]["base64"].get<std::string>()), record);
    // Coin is 300, not the 50 that stood before the bad byte: the record is given up as a whole.
    EXPECT_EQ(rt::Prefs::GetString("wallet_inventory"), R"(["coin", 300, "bomb", 0, "unlimited", 2147483647])");
  }
}

TEST_F(WalletTest, EveryRecordThatCouldNotBeTakenWholeIsKept) {
  rt::Prefs::SetString("wallet_inventory", "garbage one");
  MakeCatalogue();
  Wallet::Save();
  Wallet::Reset();
  // This record is readable and its 40 coins are taken, but the unknown ghost would be lost by the
  // next save, so its text is kept as well, after the first one.
  rt::Prefs::SetString("wallet_inventory", R"(["coin", 40, "ghost", 9])");
  MakeCatalogue();
  Wallet::Save();
  EXPECT_EQ(rt::Prefs::GetString("wallet_inventory.unread"),
            nlohmann::json::array({"garbage one", R"(["coin", 40, "ghost", 9])"}).dump());
  EXPECT_EQ(rt::Prefs::GetString("wallet_inventory"), R"(["coin", 40, "bomb", 0, "unlimited", 2147483647])");
}

TEST_F(WalletTest, WithoutACatalogueTheStoredWalletIsNeverReplaced) {
  rt::Prefs::SetString("wallet_inventory", R"(["coin", 500, "bomb", 3])");
  rt::LogCapture log;
  TollvaneContext* ctx = nullptr;
  // The component wakes with no inventoryItems. Each stored id would then be unknown, and a save
  // would replace 500 coins and 3 bombs with nothing, so both Save and the pause must leave the
  // record alone.
  rt::BuildThenWake([&] { ctx = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<TollvaneContext>(); });
  EXPECT_FALSE(Wallet::Save());
  rt::Application::Pause(true);
  EXPECT_EQ(rt::Prefs::GetString("wallet_inventory"), R"(["coin", 500, "bomb", 3])");
  EXPECT_GE(log.Count(rt::LogType::Error, "no item catalogue"), 1);
}

TEST_F(WalletTest, InfiniteCountsSurviveAReloadAndTheOldBalanceMigrates) {
  rt::Prefs::SetString("wallet_inventory", R"(["bomb", -1])");
  rt::Prefs::SetInt("wallet_balance", 75);
  MakeCatalogue();
  EXPECT_TRUE(Wallet::Get("bomb")->IsInfinite()) << "the record stores infinite counts as they are";
  // The old balance is moved over only when the item's count is 0: at 300 it is ignored, and after
  // all 300 are spent it sets the count to 75.
  Wallet::MigrationFromBalanceToInventory("coin");
  EXPECT_EQ(Wallet::GetItemCount("coin"), 300) << "a held count is not overwritten";
  Wallet::Use("coin", 300, "", 0);
  Wallet::MigrationFromBalanceToInventory("coin");
  EXPECT_EQ(Wallet::GetItemCount("coin"), 75);
  EXPECT_EQ(rt::Prefs::GetInt("wallet_balance"), 75) << "the old balance is left in place";
}

TEST_F(WalletTest, ActionDescriptionsAndSellability) {
  MakeCatalogue();
  ShopItem video = Product("video", {{"coin", 50}});
  video.type = Pallomir::ItemType::Action2Item;
  video.productId = "btnVideo@ShopScene.OnClickVideo";
  EXPECT_EQ(video.GetBuyButtonName(), "btnVideo");
  EXPECT_EQ(video.GetActionTarget(), "ShopScene");
  EXPECT_EQ(video.GetActionMethod(), "OnClickVideo");
  video.productId = "broken";
  rt::LogCapture log;
  EXPECT_EQ(video.GetActionTarget(), "");
  EXPECT_EQ(log.Count(rt::LogType::Error, "PriceID is mal formrmed"), 1);
  // With the default type there is no action to parse, and the method is "buy".
  ShopItem cash = Product("cash", {{"adfree", 1}});
  EXPECT_EQ(cash.GetActionMethod(), "buy");
  EXPECT_TRUE(cash.IsSellable());
  Wallet::Gain(cash, "iap", 3.99f);
  EXPECT_FALSE(cash.IsSellable()) << "a permanent item already owned is not sold again";
  cash.enabled = false;
  EXPECT_FALSE(cash.IsSellable());
}

TEST_F(WalletTest, CatalogueAssetListsTheGamesItems) {
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  // This context is a local object that belongs to no game object, so the test calls LoadCatalogue
  // itself.
  TollvaneContext ctxHolder;
  ctxHolder.LoadCatalogue();
  for (const char* id : {"coin", "score", "bomb", "move", "hammer", "magicwand", "honeybrush", "adfree"})
    EXPECT_NE(ctxHolder.GetInventoryItemByID(id), nullptr) << id;
  EXPECT_NE(ctxHolder.GetShopItemByPriceID("com.nibbleton.adfree"), nullptr);
}

// Counts the catalogue cannot hold in 32 bits are refused, never converted into the infinite count.
TEST_F(WalletTest, CatalogueCountsOutsideThirtyTwoBitsAreRefused) {
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer that
  // outlives the call.
  std::string tmpl = (std::filesystem::temp_directory_path() / "nib_catalogue_XXXXXX").string();
  std::string dir = mkdtemp(tmpl.data());
  // The temporary stream closes at the end of this statement, so the file is complete before
  // LoadCatalogue reads it.
  std::ofstream(dir + "/Odd.json") << R"({"inventoryItems": [
      {"id": "huge", "count": 1e20}, {"id": "wide", "count": 3000000000}, {"id": "low", "count": -1e12},
      {"id": "word", "count": "lots"}, {"id": "part", "count": 12.6}, {"id": "endless", "count": -1}],
    "shopItems": [{"id": "pack", "rewards": [{"itemId": "huge", "count": 1e30}, {"itemId": "part", "count": 5}]}]})";
  const std::string resourceRoot = rt::Resources::Root();
  rt::Resources::SetRoot(dir);
  TollvaneContext ctxHolder;
  rt::LogCapture log;
  ctxHolder.LoadCatalogue("Odd");
  // The root is put back and the folder removed before the first ASSERT, which would otherwise
  // return early and leave both behind.
  rt::Resources::SetRoot(resourceRoot);
  std::filesystem::remove_all(dir);
  // 3000000000 is above 2147483647 and -1e12 is below the smallest int; "lots" is no number at
  // all. The item stays in the catalogue with a count of 0, so it is neither lost nor endless.
  for (const char* id : {"huge", "wide", "low", "word"}) {
    ASSERT_NE(ctxHolder.GetInventoryItemByID(id), nullptr) << id;
    EXPECT_EQ(ctxHolder.GetInventoryItemByID(id)->count, 0) << id;
  }
  EXPECT_EQ(ctxHolder.GetInventoryItemByID("part")->count, 13);
  EXPECT_EQ(ctxHolder.GetInventoryItemByID("endless")->count, -1) << "a negative count is the infinite count";
  const auto* pack = ctxHolder.GetShopItemByID("pack");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->rewards[0].count, 0);
  EXPECT_FALSE(pack->rewards[0].IsInfinite());
  EXPECT_EQ(pack->rewards[1].count, 5);
  // Four items and the huge reward of the pack; 12.6 is not among them, as it is rounded to 13.
  EXPECT_EQ(log.Count(rt::LogType::Error, "not a whole number of 32 bits"), 5);
}

// A row with a field of the wrong kind is refused alone (logged); the rest of the catalogue loads.
TEST_F(WalletTest, ACatalogueRowOfTheWrongKindIsRefusedAloneAndTheRestLoads) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "nib_catalogue_XXXXXX").string();
  std::string dir = mkdtemp(tmpl.data());
  // The bad inventory rows are an id that is a number and a bare string. Among the shop rows,
  // coins2 has a number for its price, and coins3 is sound except for one reward, which is enough
  // to refuse the whole row.
  std::ofstream(dir + "/Mixed.json") << R"({"inventoryItems": [
      {"id": "coin", "count": 0}, {"id": 7, "count": 1}, "bomb", {"id": "move", "count": 5}],
    "shopItems": [{"id": "coins1", "price": "0.99"}, {"id": "coins2", "price": 1.99},
                  {"id": "coins3", "price": "4.99", "rewards": [{"itemId": 3, "count": 1}]},
                  {"id": "coins4", "price": "9.99", "rewards": [{"itemId": "coin", "count": 900}]}]})";
  const std::string resourceRoot = rt::Resources::Root();
  rt::Resources::SetRoot(dir);
  TollvaneContext ctxHolder;
  rt::LogCapture log;
  ctxHolder.LoadCatalogue("Mixed");
  rt::Resources::SetRoot(resourceRoot);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(ctxHolder.inventoryItems.size(), 2u);
  EXPECT_NE(ctxHolder.GetInventoryItemByID("coin"), nullptr);
  EXPECT_EQ(ctxHolder.GetInventoryItemByID("move")->count, 5);
  ASSERT_EQ(ctxHolder.shopItems.size(), 2u);
  EXPECT_EQ(ctxHolder.GetShopItemByID("coins1")->price, "0.99");
  EXPECT_EQ(ctxHolder.GetShopItemByID("coins2"), nullptr);
  EXPECT_EQ(ctxHolder.GetShopItemByID("coins3"), nullptr);
  EXPECT_EQ(ctxHolder.GetShopItemByID("coins4")->rewards.at(0).count, 900);
  EXPECT_EQ(log.Count(rt::LogType::Error, "of inventoryItems refused"), 2);
  // Rows are counted from 0, so row 1 is coins2 and row 2 is coins3.
  EXPECT_EQ(log.Count(rt::LogType::Error, "row 1 of shopItems refused"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Error, "row 2 of shopItems refused"), 1);
  EXPECT_FALSE(log.Contains("Mixed"));  // the asset as a whole is not refused
}

}  // namespace
