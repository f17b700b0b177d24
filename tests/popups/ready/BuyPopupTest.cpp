// The buy popup: what it offers per item, buying with exactly enough coins, the store when coins are
// short, the closes, cheat mode, a wrong parameter, and a purchase when the wallet cannot be saved.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "framework/platform/Profile.h"
#include "framework/store/Wallet.h"
#include "popups/PopupsFixture.h"
#include "popups/ready/BuyPopupHandler.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Texture.h"
#include "runtime/tk/Sprite.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kBuy = "BuyPopup";

class BuyPopupTest : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    store = AddStandIn("StorePopup");
  }
  std::string IconSprite() {
    auto* s = Find(kBuy, "slide/form/itemIcon")->GetComponent<rt::tk::Sprite>();
    // A missing sprite gives an empty name, so the comparison fails instead of the test crashing.
    return s && s->CurrentSprite() ? s->CurrentSprite()->name : "";
  }
  StandInPopup* store = nullptr;
};

// One row of what the popup must show for an item type: the icon's sprite name, the texts and the
// price in coins.
struct Offer {
  BUY_ITEM_TYPE type;
  const char *icon, *title, *description;
  int price;
  // False for the three items that act at the start of a level, true for the three used during
  // play.
  bool countShown;
};

TEST_F(BuyPopupTest, EachItemShowsItsPictureTitleDescriptionPriceAndCountLabel) {
  const Offer offers[] = {
      {BUY_ITEM_TYPE::BOMB, "item_bomb", "Bomb", "Remove 20 cookies at once", 90, false},
      {BUY_ITEM_TYPE::MOVE, "item_extra3m", "Extra 3 Moves", "Add 3 moves when starting level", 90, false},
      {BUY_ITEM_TYPE::SCORE, "item_heart", "Special Arrows", "Start level with 2 special arrows", 90, false},
      {BUY_ITEM_TYPE::HAMMER, "buy_item_hammer", "Magic Hammer", "Remove a single cookie you select", 120, true},
      {BUY_ITEM_TYPE::MAGICWAND, "buy_item_magicwand", "Magic Wand", "Remove all cookies of the same color", 190, true},
      {BUY_ITEM_TYPE::HONEYBRUSH, "buy_item_honeybrush", "Honey Brush", "Rearrange all cookies easier to link", 290, true},
  };
  SetWallet({{"coin", 12345}});
  Start();
  for (const Offer& o : offers) {
    SCOPED_TRACE(o.title);
    TakeSounds();
    Open(kBuy, o.type);
    // Only the first sound is checked, so the opening may add others after it.
    EXPECT_EQ(TakeSounds().front(), "popup");
    EXPECT_EQ(IconSprite(), o.icon);
    EXPECT_EQ(TextOf(kBuy, "slide/form/title"), o.title);
    EXPECT_EQ(TextOf(kBuy, "slide/form/description"), o.description);
    EXPECT_EQ(TextOf(kBuy, "slide/form/buy/price"), std::to_string(o.price));
    EXPECT_EQ(Active(kBuy, "slide/form/itemCountLabel"), o.countShown);
    EXPECT_EQ(TextOf(kBuy, "slide/form/coinText"), "12,345");
    Click(kBuy, "slide/form/close");
    Settle();
    // The fallback is BUY, so a close without a result cannot pass for a cancel.
    EXPECT_EQ(rt::AnyOr(result, BUY_RESULT::BUY), BUY_RESULT::CANCLE);
  }
  // Looking at all six offers and closing them has cost nothing.
  EXPECT_EQ(Count("coin"), 12345);
}

TEST_F(BuyPopupTest, ExactlyEnoughCoinsBuysThreeAndClosesWithBuy) {
  // The bomb costs 90, so this is the limit at which a purchase is still allowed: 90 - 90 leaves
  // 0, and the store must stay closed.
  SetWallet({{"coin", 90}, {"bomb", 0}});
  Start();
  Open(kBuy, BUY_ITEM_TYPE::BOMB);
  Click(kBuy, "slide/form/buy");
  Settle();
  EXPECT_EQ(rt::AnyOr(result, BUY_RESULT::CANCLE), BUY_RESULT::BUY);
  EXPECT_EQ(Count("coin"), 0);
  EXPECT_EQ(Count("bomb"), 3);
  // Count reads the live wallet and SavedCount what was stored; both must agree without the test
  // calling Save.
  EXPECT_EQ(SavedCount("coin"), 0);
  EXPECT_EQ(SavedCount("bomb"), 3);
  EXPECT_EQ(store->entered, 0);
}

TEST_F(BuyPopupTest, TooFewCoinsOpensTheStoreAndTheLabelFollowsWhatWasBoughtThere) {
  // One coin short of the hammer's price of 120.
  SetWallet({{"coin", 119}});
  // Plays the part of a purchase in the store: on entering, 119 + 1381 gives 1500 coins while the
  // buy popup waits underneath.
  store->onEnter = [] { Pallomir::Wallet::Gain("coin", 1381, "iap", 0); };
  Start();
  Open(kBuy, BUY_ITEM_TYPE::HAMMER);
  Click(kBuy, "slide/form/buy");
  Settle();
  EXPECT_EQ(store->entered, 1);
  EXPECT_EQ(Count("hammer"), 0);
  EXPECT_EQ(Count("coin"), 1500);
  store->Close();
  Settle();
  EXPECT_TRUE(Scene::IsPopupOpen(kBuy));
  // The buy popup has not closed with any result; it waited under the store and can be used again.
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(TextOf(kBuy, "slide/form/coinText"), "1500");
  Click(kBuy, "slide/form/buy");  // enough now
  Settle();
  EXPECT_EQ(Count("hammer"), 3);
  // 1500 - 120 is 1380, so only the second press was charged; the first one opened the store and
  // bought nothing.
  EXPECT_EQ(Count("coin"), 1380);
}

TEST_F(BuyPopupTest, TheBackKeyClosesWithCancel) {
  SetWallet({{"coin", 500}});
  Start();
  Open(kBuy, BUY_ITEM_TYPE::MOVE);
  TakeSounds();
  Back();
  Settle();
  // The back key makes just the closing sound, without a button click.
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"popdown"});
  EXPECT_EQ(rt::AnyOr(result, BUY_RESULT::BUY), BUY_RESULT::CANCLE);
  EXPECT_EQ(Count("coin"), 500);
}

TEST_F(BuyPopupTest, CheatModeGivesTheItemsFreeAndStaysOpen) {
  Pallomir::Profile::SetUserLv(Pallomir::Profile::ENABLE_CHEAT);
  // With no coins at all, a normal player would be sent to the store for this item priced at 290.
  SetWallet({{"coin", 0}});
  Start();
  Open(kBuy, BUY_ITEM_TYPE::HONEYBRUSH);
  Click(kBuy, "slide/form/buy");
  Settle();
  EXPECT_EQ(Count("honeybrush"), 3);
  EXPECT_EQ(SavedCount("honeybrush"), 3);
  // Unlike a paid purchase, the free one does not close the popup.
  EXPECT_TRUE(Scene::IsPopupOpen(kBuy));
  EXPECT_EQ(store->entered, 0);
}

TEST_F(BuyPopupTest, AWrongParameterIsReportedAndThePopupStillClosesWithAResult) {
  SetWallet({{"coin", 200}});
  Start();
  // A string where a BUY_ITEM_TYPE is expected: the popup reports it and falls back to the bomb's
  // offer, as the title shows.
  Open(kBuy, std::string("bomb"));
  EXPECT_EQ(Asserted("BuyPopupHandler.OnEnterPopup : Param is wrong."), 1);
  EXPECT_EQ(TextOf(kBuy, "slide/form/title"), "Bomb");
  Back();
  Settle();
  EXPECT_EQ(closes, 1);
  // The type is right this time but the value is not one of the six items. The popup must still
  // open, close with a result and charge nothing.
  Open(kBuy, static_cast<BUY_ITEM_TYPE>(17));  // outside the tables
  Click(kBuy, "slide/form/close");
  Settle();
  EXPECT_EQ(rt::AnyOr(result, BUY_RESULT::BUY), BUY_RESULT::CANCLE);
  EXPECT_EQ(Count("coin"), 200);
}

TEST_F(BuyPopupTest, APurchaseTheDiskRefusesIsKeptAndWrittenByTheNextSave) {
  nib::test::TempDir dir("nib-buy");
  // The store has to be a file that a second connection can lock, so it is opened in a temporary
  // folder before the wallet is filled.
  ASSERT_TRUE(rt::Prefs::Open(dir.Path()));
  SetWallet({{"coin", 300}, {"bomb", 1}});
  Start();
  Open(kBuy, BUY_ITEM_TYPE::BOMB);
  // Another writer holds the store: every save is refused (as on a data folder that cannot be written).
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &other), SQLITE_OK);
  // An exclusive transaction holds the write lock without changing data, so the popup's save fails
  // while the file itself stays as it was.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  Click(kBuy, "slide/form/buy");
  Settle();
  EXPECT_EQ(rt::AnyOr(result, BUY_RESULT::CANCLE), BUY_RESULT::BUY);
  // At least one, since more than one save may be tried while the lock is held.
  EXPECT_GE(log->Count(rt::LogType::Error, "the changes are kept for the next save"), 1);
  // 300 - 90 is 210 coins, and 1 + 3 is 4 bombs.
  EXPECT_EQ(Count("coin"), 210);  // granted: the player has what was paid for
  EXPECT_EQ(Count("bomb"), 4);
  // The lock must be released before the save below, or that one would be refused too.
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  Pallomir::Wallet::Save();  // the next save of anything
  // Closing and reopening makes the counts below come from the file and not from values still held
  // in memory.
  rt::Prefs::Close();
  ASSERT_TRUE(rt::Prefs::Open(dir.Path()));
  EXPECT_EQ(SavedCount("coin"), 210);
  EXPECT_EQ(SavedCount("bomb"), 4);
  // Closed before the temporary folder goes out of scope, so the store no longer uses a file in
  // it.
  rt::Prefs::Close();
}

TEST_F(BuyPopupTest, TheBuyPopupReadsAsAShopOffer) {
  SetWallet({{"coin", 2480}});
  Start();
  Open(kBuy, BUY_ITEM_TYPE::MAGICWAND);
  auto shot = Shot("BuyPopup");
  // A blank or half-drawn popup would have few colours. The checks below look for one colour
  // within a region, which tolerates small changes of layout.
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {1.f, 0.965f, 0.9f, 1.f}, {0.2f, 0.3f, 0.6f, 0.4f})) << "the cream panel";
  EXPECT_TRUE(HasColourIn(*shot, {0.3f, 0.71f, 0.25f, 1.f}, {0.25f, 0.55f, 0.5f, 0.15f})) << "the green buy button";
  EXPECT_TRUE(HasColourIn(*shot, {0.61f, 0.35f, 0.84f, 1.f}, {0.3f, 0.25f, 0.4f, 0.2f})) << "the purple wand badge";
}

}  // namespace
