// The store popup: its short and long lists built from the catalogue, the rows' looks, buying through
// the sandbox sheet or a told store, what a purchase grants and stores, the coin flight, and the
// catalogue's bad entries left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "StoreFixture.h"
#include "app/records/StarterPackPopupState.h"
#include "app/store/Tollvane.h"
#include "framework/platform/Context.h"
#include "framework/pool/QVPool.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "leveldata/LevelTree.h"
#include "popups/common/PopupKit.h"
#include "popups/store/SandboxPurchasePopupHandler.h"
#include "popups/store/StoreListClip.h"
#include "popups/store/StoreItem.h"
#include "popups/store/StorePopupHandler.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Texture.h"
#include "runtime/input/Input.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/TextMesh.h"
#include "screens/scene/Scene.h"

using Outcome = rt::vendor::DesktopStore::Outcome;

namespace {

// Opens the store and reads its rows by product key, so the checks don't depend on where a row
// stands in the list. The screenshot helpers measure in the pixels of the camera that draws the
// list.
class StorePopupTest : public StoreFixture {
 protected:
  // The list is built on opening, so a test that changes the wallet, the prefs or the catalogue
  // does it before this call.
  void OpenStore() {
    Start();
    Open(StorePopupHandler::kName);
  }
  std::string Text(const std::string& key, const char* child) {
    rt::GameObject* row = Row(key);
    rt::Transform* t = row ? row->transform()->Find(child) : nullptr;
    // A missing row or child gives a text that no label has, so the comparison fails with a
    // readable message instead of a crash on a null pointer.
    return t ? TextOf(t->gameObject()) : "<none>";
  }
  bool Shown(const std::string& key, const char* child) {
    rt::GameObject* row = Row(key);
    rt::Transform* t = row ? row->transform()->Find(child) : nullptr;
    // A row or child that isn't found also reads as not shown, so a false here doesn't prove that
    // the child exists. A child under a hidden parent counts as hidden too.
    return t && t->gameObject()->activeInHierarchy();
  }
  // Drags the list by `units` of the screen's height (positive: the list moves up).
  void DragList(float share) {
    rt::GameObject* window = Find(StorePopupHandler::kName, "slide/form/listWindow");
    rt::Camera* cam = Scene::FindCameraForObject(window);
    rt::Vector3 c = cam->WorldToScreenPoint(window->transform()->position());
    const float h = static_cast<float>(shot_height);
    // Each pass presses at the same place again, so the passes add up: a share of 0.8 asks for 3 x
    // 0.8 = 2.4 screen heights of mouse travel.
    for (int pass = 0; pass < 3; ++pass) {
      // Screen y grows upwards. With a height of 960 the press lands 192 pixels below the window's
      // centre, and a share of 0.8 takes the pointer 768 pixels up from there.
      rt::Vector2 from{c.x, c.y - 0.2f * h}, to{c.x, c.y - 0.2f * h + share * h};
      rt::Input::InjectMouseMove(from);
      rt::Input::InjectMouseButton(0, true, from);
      Step();
      // The way is split over twelve frames, 64 pixels each for a share of 0.8, so the list gets a
      // run of moves and not a single jump.
      for (int i = 1; i <= 12; ++i) {
        rt::Input::InjectMouseMove({from.x, from.y + (to.y - from.y) * static_cast<float>(i) / 12.f});
        Step();
      }
      rt::Input::InjectMouseButton(0, false, to);
      // A second passes after the release, so the list has time to come to rest before the next
      // press or the caller's reading.
      StepFor(1.0);
    }
  }
  // DragList turns its shares into pixels with this height, so it has to agree with the height at
  // which the cameras count their screen points.
  static constexpr int shot_height = 960;

  // Pixels near the colour in a screen rectangle (pixels, bottom-up as the cameras count them).
  static int CountNear(const rt::Texture2D& shot, rt::Color colour, float x0, float y0, float x1, float y1) {
    int n = 0;
    // Parts of the rectangle outside the picture are cut off, and an empty or reversed rectangle
    // gives 0.
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(shot.height(), static_cast<int>(y1)); ++y)
      for (int x = std::max(0, static_cast<int>(x0)); x < std::min(shot.width(), static_cast<int>(x1)); ++x) {
        rt::Color c = shot.GetPixel(x, y);
        // Each channel has to lie within 0.12 of the wanted one, and alpha is not compared: for a
        // red of 0.30, values between 0.18 and 0.42 pass.
        n += std::fabs(c.r - colour.r) < 0.12f && std::fabs(c.g - colour.g) < 0.12f && std::fabs(c.b - colour.b) < 0.12f;
      }
    return n;
  }
  // A pack row's reward counts are ink on the slot's well, wholly inside their slot: none of their
  // pixels lies just right of the slot or just below it.
  void ExpectCountsInsideTheirSlots(const rt::Texture2D& shot, const std::string& key) {
    // The rows are drawn by the list's own camera, so the slots' places in the screenshot must
    // come from it and not from the popup's camera.
    rt::Camera* cam = Store()->listClip->camera();
    for (int k = 0; k < 4; ++k) {
      rt::Transform* slot = Row(key)->transform()->Find("slot" + std::to_string(k));
      ASSERT_NE(slot, nullptr);
      // The half size is taken a little over half the slot's scale: a slot of scale 1 is measured
      // as 1.18 units wide and high.
      const rt::Vector3 c = slot->position(), half = slot->lossyScale() * 0.59f;
      const rt::Vector3 lo = cam->WorldToScreenPoint({c.x - half.x, c.y - half.y, c.z});
      const rt::Vector3 hi = cam->WorldToScreenPoint({c.x + half.x, c.y + half.y, c.z});
      const rt::Color ink = PopupKit::kInk;
      // The count is looked for in the lower half of the slot. This check must come with the two
      // below: without it a count that isn't drawn at all would pass them.
      EXPECT_GT(CountNear(shot, ink, lo.x, lo.y, hi.x, 0.5f * (lo.y + hi.y)), 15) << key << " count " << k << " is drawn in ink";
      // A strip of 7 pixels to the right of the slot and one of 8 pixels under it must be free of
      // ink. Below means a smaller y here.
      EXPECT_EQ(CountNear(shot, ink, hi.x, lo.y, hi.x + 7.f, hi.y), 0) << key << " count " << k << " runs past its slot";
      EXPECT_EQ(CountNear(shot, ink, lo.x, lo.y - 8.f, hi.x, lo.y), 0) << key << " count " << k << " runs below its slot";
    }
  }
};

TEST_F(StorePopupTest, TheShortListShowsTwoPacksTwoCoinPacksAndTheMoreButton) {
  OpenStore();
  // The short list takes the first two packs on offer and two coin packs. When the starter pack
  // has been bought, candy moves up into the free place, as a later test checks.
  EXPECT_EQ(RowKeys(), (std::vector<std::string>{"starterpack", "taffolin", "coin120", "coin660"}));
  EXPECT_NEAR(Store()->ContentLength(), 11.8f, 1e-4f);
  EXPECT_TRUE(Active(StorePopupHandler::kName, "slide/form/more"));
  EXPECT_FALSE(Active(StorePopupHandler::kName, "slide/form/restore"));
  EXPECT_FALSE(Active(StorePopupHandler::kName, "slide/form/listWindow/bottomShadow"));
  EXPECT_EQ(TextOf(StorePopupHandler::kName, "slide/form/coin"), "300");
  // The pack rows: title, coins and the first four packages, the price.
  EXPECT_EQ(Text("starterpack", "titleText"), "Starter Pack");
  EXPECT_TRUE(Shown("starterpack", "badge"));
  EXPECT_FALSE(Shown("taffolin", "badge"));
  EXPECT_EQ(Text("taffolin", "rewardCoin"), "2000");
  EXPECT_EQ(Text("taffolin", "rewardItem1"), "3");
  EXPECT_EQ(Text("taffolin", "buy/label"), "USD 4.99");
  // The coin rows: a plain one and a sale with its badge.
  EXPECT_EQ(Text("coin120", "rewardText1"), "120");
  EXPECT_FALSE(Shown("coin120", "ribbonSprite"));
  EXPECT_FALSE(Shown("coin120", "rewardText2"));
  // The first text is the amount before the bonus and the second the amount granted: 600 + 10% =
  // 660. The coin16800 row follows the same sum, 12000 + 40% = 16800.
  EXPECT_EQ(Text("coin660", "rewardText1"), "600");
  EXPECT_EQ(Text("coin660", "ribbonSprite/saleText"), "+10%");
  EXPECT_EQ(Text("coin660", "rewardText2"), "660");
  EXPECT_TRUE(Shown("coin660", "badge"));
  EXPECT_EQ(Text("coin660", "buy/label"), "USD 4.99");

  auto shot = Shot("store_short");
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {0.86f, 0.78f, 0.98f, 1.f}, {0.1f, 0.2f, 0.8f, 0.35f}));  // the lilac pack rows
  EXPECT_TRUE(HasColourIn(*shot, {0.30f, 0.71f, 0.25f, 1.f}, {0.5f, 0.2f, 0.45f, 0.6f}));   // green price buttons
  // Nothing of the list is drawn above the window: the header keeps its pink.
  EXPECT_TRUE(HasColourIn(*shot, {1.f, 0.44f, 0.57f, 1.f}, {0.3f, 0.02f, 0.4f, 0.1f}));
  ExpectCountsInsideTheirSlots(*shot, "starterpack");
  ExpectCountsInsideTheirSlots(*shot, "taffolin");
  // "MOST POPULAR" stays on its tag's face, off the tails at either end.
  rt::GameObject* tag = Row("coin660")->transform()->Find("badge")->gameObject();
  rt::Camera* list = Store()->listClip->camera();
  // The face must hold some white, or the two checks on the tails would also pass for a tag
  // without lettering. The narrow gaps between the bands, 0.14 to 0.15 and 0.85 to 0.86, are left
  // unchecked.
  EXPECT_GT(WhiteOverSprite(*shot, list, tag, 0.15f, 0.85f), 40);
  EXPECT_EQ(WhiteOverSprite(*shot, list, tag, 0.f, 0.14f), 0);
  EXPECT_EQ(WhiteOverSprite(*shot, list, tag, 0.86f, 1.f), 0);
}

TEST_F(StorePopupTest, TheLongListShowsEveryProductScrollsClippedAndComesBackShort) {
  OpenStore();
  Click(StorePopupHandler::kName, "slide/form/more");
  EXPECT_EQ(RowKeys(), (std::vector<std::string>{"starterpack", "taffolin", "candy", "jelly", "cookie", "coin120", "coin660",
                                                 "coin1320", "coin2880", "coin7800", "coin16800", "adfree"}));
  // Eight more rows make the list 32.8 - 11.8 = 21 units longer than the short one.
  EXPECT_NEAR(Store()->ContentLength(), 32.8f, 1e-4f);
  EXPECT_FALSE(Active(StorePopupHandler::kName, "slide/form/more"));
  EXPECT_FALSE(Active(StorePopupHandler::kName, "slide/form/listWindow/topShadow"));
  EXPECT_TRUE(Active(StorePopupHandler::kName, "slide/form/listWindow/bottomShadow"));
  EXPECT_EQ(Text("coin16800", "rewardText1"), "12000");
  EXPECT_EQ(Text("coin16800", "ribbonSprite/saleText"), "+40%");
  EXPECT_EQ(Text("adfree", "rewardText1"), "adfree");
  EXPECT_FALSE(Shown("adfree", "ribbonSprite"));
  EXPECT_FALSE(Shown("adfree", "rewardText2"));
  auto top = Shot("store_long");
  EXPECT_GT(DistinctColours(*top), 40);

  // Dragged up the list scrolls; the rows stay inside the window and the shadows follow the ends.
  DragList(0.8f);
  // The value is the share of the way scrolled, with 1 at the bottom end.
  const float v = Store()->scroll->Value();
  EXPECT_GT(v, 0.3f);
  EXPECT_TRUE(Active(StorePopupHandler::kName, "slide/form/listWindow/topShadow"));
  auto scrolled = Shot("store_long_scrolled");
  EXPECT_GT(DistinctColours(*scrolled), 40);
  EXPECT_TRUE(HasColourIn(*scrolled, {1.f, 0.44f, 0.57f, 1.f}, {0.3f, 0.02f, 0.4f, 0.1f}));
  // Three passes of two screen heights ask for more than the list has left, so it must stop
  // exactly at its end.
  DragList(2.f);
  EXPECT_NEAR(Store()->scroll->Value(), 1.f, 1e-3f);
  EXPECT_FALSE(Active(StorePopupHandler::kName, "slide/form/listWindow/bottomShadow"));

  // A row scrolled out of the window takes no touches there: the first pack's buy button sits above it.
  std::vector<std::string> before = RowKeys();
  ClickBuy("starterpack");
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_FALSE(Scene::IsPopupOpen(SandboxPurchasePopupHandler::kName));

  // Left and opened again: the short list.
  Back();
  Settle();
  EXPECT_FALSE(Scene::IsPopupOpen(StorePopupHandler::kName));
  EXPECT_EQ(closes, 1);
  // Leaving the store hands back no value, unlike the starter pack popup, which closes with true
  // or false.
  EXPECT_FALSE(result.has_value());
  Open(StorePopupHandler::kName);
  EXPECT_EQ(RowKeys().size(), 4u);
}

TEST_F(StorePopupTest, BoughtOffersAndHeldNoAdsLeaveTheListAndABonusRowsObjectServesNoAdsPlainly) {
  // Both marks are set before the store opens: the bought starter pack and the held no-ads item
  // are left out while the rows are being chosen.
  rt::Prefs::SetInt(StarterPackPopupState::kBuyKey, 1);
  SetWallet({{"adfree", 1}});
  OpenStore();
  EXPECT_EQ(RowKeys(), (std::vector<std::string>{"taffolin", "candy", "coin120", "coin660"}));
  Click(StorePopupHandler::kName, "slide/form/more");
  std::vector<std::string> keys = RowKeys();
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "adfree"), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "starterpack"), 0);

  // Row objects are pooled and can be filled again with another product. This one has just shown a
  // sale, so its ribbon, second amount and badge are on, and filling it with the no-ads product
  // has to turn all three off.
  StoreItem* row = Row("coin660")->GetComponent<StoreItem>();
  // The no-ads item is taken back first, so the row is filled with a product that the player
  // doesn't hold.
  SetWallet({{"adfree", 0}});
  row->UpdateItem("adfree", Store());
  EXPECT_FALSE(Shown("adfree", "ribbonSprite"));
  EXPECT_FALSE(Shown("adfree", "rewardText2"));
  EXPECT_FALSE(Shown("adfree", "badge"));
}

TEST_F(StorePopupTest, ACoinPackBoughtThroughTheSandboxSheetIsGrantedSavedAndFliesToTheCounter) {
  OpenStore();
  // Sounds played while the store opened are taken out here, so the later list holds just those of
  // the purchase.
  TakeSounds();
  ClickBuy("coin660");
  Step();  // the store asks in the next frame
  Settle();
  ASSERT_TRUE(Scene::IsPopupOpen(SandboxPurchasePopupHandler::kName));
  EXPECT_FALSE(Scene::IsLocked());  // the sheet takes the back key and the mouse
  EXPECT_EQ(TextOf(SandboxPurchasePopupHandler::kName, "slide/form/product"), "660 Coins");
  EXPECT_EQ(TextOf(SandboxPurchasePopupHandler::kName, "slide/form/price"), "$4.99");
  EXPECT_EQ(TextOf(SandboxPurchasePopupHandler::kName, "slide/form/notice"), "Sandbox purchase:\nno money is charged.");
  auto sheet = Shot("store_sandbox_sheet");
  EXPECT_GT(DistinctColours(*sheet), 30);
  EXPECT_TRUE(HasColourIn(*sheet, {0.30f, 0.71f, 0.25f, 1.f}, {0.5f, 0.6f, 0.4f, 0.2f}));   // Buy, lower right
  EXPECT_TRUE(HasColourIn(*sheet, {0.98f, 0.55f, 0.2f, 1.f}, {0.1f, 0.6f, 0.4f, 0.2f}, 0.2f));  // Cancel, lower left
  // Nothing is granted while the sheet is still waiting for an answer.
  EXPECT_EQ(Count("coin"), 300);

  Click(SandboxPurchasePopupHandler::kName, "slide/form/buy");
  // Stops at the first frame in which the wallet changes, 30 at most. The checks below need that
  // moment: the coins are already granted and saved, but four coin objects are still flying and
  // the label shows the old 300.
  for (int i = 0; i < 30 && Count("coin") == 300; ++i) Step();
  EXPECT_EQ(Count("coin"), 960);
  EXPECT_EQ(SavedCount("coin"), 960);
  EXPECT_TRUE(Pallomir::Store::Tollvane::IsRich());
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_EQ(QVPool::GetUsingItems("CoinItem").size(), 4u);
  EXPECT_EQ(TextOf(StorePopupHandler::kName, "slide/form/coin"), "300");  // counts up after the flight
  // Long enough for the flight and the counting up: afterwards the label shows 300 + 660 = 960 and
  // the coin objects are back in the pool.
  StepFor(1.6);
  EXPECT_EQ(TextOf(StorePopupHandler::kName, "slide/form/coin"), "960");
  EXPECT_TRUE(QVPool::GetUsingItems("CoinItem").empty());
  std::vector<std::string> sounds = TakeSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "coin"), sounds.end());
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "coin_get"), sounds.end());
}

TEST_F(StorePopupTest, CancelledOrFailedPurchasesOnlyUnlock) {
  OpenStore();
  ClickBuy("coin120");
  Step();
  Settle();
  ASSERT_TRUE(Scene::IsPopupOpen(SandboxPurchasePopupHandler::kName));
  Click(SandboxPurchasePopupHandler::kName, "slide/form/cancel");
  // The sheet closes and the store comes back before the lock and the wallet are looked at.
  Finish();
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_EQ(Count("coin"), 300);
  ClickBuy("coin120");
  Step();
  Settle();
  ASSERT_TRUE(Scene::IsPopupOpen(SandboxPurchasePopupHandler::kName));
  Back();  // the back key is a cancel too
  Finish();
  EXPECT_FALSE(Scene::IsPopupOpen(SandboxPurchasePopupHandler::kName));
  EXPECT_TRUE(Scene::IsPopupOpen(StorePopupHandler::kName));
  EXPECT_EQ(Count("coin"), 300);
  // From here the store ends purchases by itself, so no sheet opens and Finish alone carries the
  // purchase to its end.
  PurchasesEnd(Outcome::Fail);
  ClickBuy("coin120");
  Finish();
  EXPECT_FALSE(Scene::IsPopupOpen(SandboxPurchasePopupHandler::kName));
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_EQ(Count("coin"), 300);
  // This mark is set by a purchase that succeeds, so none of the three failed attempts may have
  // set it.
  EXPECT_FALSE(Pallomir::Store::Tollvane::IsRich());
}

TEST_F(StorePopupTest, APackUnlocksTheItemsAndTheStarterPackRowMarksTheOfferAllInOneSave) {
  PurchasesEnd(Outcome::Succeed);
  OpenStore();
  ClickBuy("starterpack");
  Finish();
  // The pack brings 1000 coins on top of the starting 300.
  EXPECT_EQ(Count("coin"), 1300);
  EXPECT_EQ(Count("magicwand"), 2);
  EXPECT_TRUE(Unlocked());
  EXPECT_TRUE(StarterPackPopupState::IsPurchased());
  // The unlock is looked for in the stored text and the coins in the saved wallet, so a grant held
  // only in memory would fail here.
  EXPECT_NE(Stored("gamedata").find("\"HoneyBrushUnlocked\":true"), std::string::npos);
  EXPECT_EQ(SavedCount("coin"), 1300);
  // The no-ads row: no coin sound, no flight.
  Click(StorePopupHandler::kName, "slide/form/more");
  // The no-ads row is the last of the long list. It has to be scrolled into the window first,
  // because a row outside it takes no clicks.
  DragList(2.f);
  TakeSounds();
  ClickBuy("adfree");
  Finish();
  EXPECT_EQ(Count("adfree"), 1);
  EXPECT_TRUE(QVPool::GetUsingItems("CoinItem").empty());
  std::vector<std::string> sounds = TakeSounds();
  EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "coin"), sounds.end());
}

TEST_F(StorePopupTest, BadCatalogueEntriesAreLoggedAndLeftOut) {
  TollvaneContext* ctx = Pallomir::Context::Tollvane.get();
  // Changes the loaded catalogue in place, so the edits must be made before OpenStore builds the
  // rows from it.
  auto edit = [&](const char* id, auto change) {
    for (auto& s : ctx->shopItems)
      if (s.id == id) change(s);
  };
  // Five entries are spoilt, each in its own way: a price that isn't a number, no price id, too
  // few reward packages, switched off, and missing altogether. The long list then keeps 12 - 5 = 7
  // rows in their usual order.
  edit("candy", [](Pallomir::ShopItem& s) { s.price = "ten dollars"; });
  edit("jelly", [](Pallomir::ShopItem& s) { s.productId.clear(); });
  edit("cookie", [](Pallomir::ShopItem& s) { s.rewards.resize(3); });
  edit("coin1320", [](Pallomir::ShopItem& s) { s.enabled = false; });
  std::erase_if(ctx->shopItems, [](const Pallomir::ShopItem& s) { return s.id == "coin2880"; });
  OpenStore();
  Click(StorePopupHandler::kName, "slide/form/more");
  EXPECT_EQ(RowKeys(), (std::vector<std::string>{"starterpack", "taffolin", "coin120", "coin660", "coin7800", "coin16800",
                                                 "adfree"}));
  // The messages are counted exactly, so an entry that is logged again for the second list would
  // fail the test.
  EXPECT_EQ(log->Count(rt::LogType::Error, "candy is left out: its price \"ten dollars\" is not a number"), 1);
  EXPECT_EQ(log->Count(rt::LogType::Error, "jelly is left out: it has no price id"), 1);
  EXPECT_EQ(log->Count(rt::LogType::Error, "cookie is left out: it has 3 reward packages"), 1);
  EXPECT_EQ(Asserted("ShopItem Key Must Exist. coin2880"), 2);  // the short list reached it too
  // What is left is sold as usual.
  PurchasesEnd(Outcome::Succeed);
  ClickBuy("coin120");
  Finish();
  // 300 + 120 coins: the bad entries don't keep a good one from being sold.
  EXPECT_EQ(Count("coin"), 420);
}

TEST_F(StorePopupTest, TheRestoreButtonRestoresAndMarksTheAttempt) {
  PurchasesEnd(Outcome::Succeed);
  OpenStore();
  // Nothing in the game shows the button; shown here, it works.
  Find(StorePopupHandler::kName, "slide/form/restore")->SetActive(true);
  Click(StorePopupHandler::kName, "slide/form/restore");
  // Waits out any lock the restore takes, so the two checks see the state after it has ended.
  Finish();
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_EQ(rt::Prefs::GetInt(StorePopupHandler::kRestoredKey), 1);
}

}  // namespace
