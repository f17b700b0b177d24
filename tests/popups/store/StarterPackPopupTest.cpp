// The starter pack: the first showing fixes a three-day offer and counts it down, later showings keep
// its end, the ended look, and buying it (the pack's grant and mark in one save, closing with true).
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "app/records/StarterPackPopupState.h"
#include "popups/store/SandboxPurchasePopupHandler.h"
#include "popups/store/StarterPackPopupHandler.h"
#include "runtime/Prefs.h"
#include "runtime/draw/Camera.h"
#include "runtime/data/DateTime.h"
#include "screens/scene/Scene.h"

using rt::data::DateTime;
using Outcome = rt::vendor::DesktopStore::Outcome;

namespace {

class StarterPackPopupTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // Half a second into 14:20:05 local time: a showing's end is stored to the second.
    Pin(*DateTime::FromParts(2024, 5, 10, 14, 20, 5, 500));
  }
  void TearDown() override {
    DateTime::SetUtcNowOverride(std::nullopt);
    StoreFixture::TearDown();
  }
  void Pin(DateTime local) {
    now = local;
    DateTime::SetUtcNowOverride(local.ToUniversalTime());
  }
  // The clock and the game run on together.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
      Pin(now.AddSeconds(1.0 / 60.0));
      Step();
    }
  }
  std::string Timer() { return TextOf(StarterPackPopupHandler::kName, "slide/form/limitedOffer/timer"); }
  bool OfferShown() { return Active(StarterPackPopupHandler::kName, "slide/form/limitedOffer"); }
  float BoxY() { return Find(StarterPackPopupHandler::kName, "slide/form/coinBox")->transform()->localPosition().y; }
  DateTime now;
};

TEST_F(StarterPackPopupTest, TheFirstShowingFixesTheOfferAndCountsDownFrom71_59_59) {
  EXPECT_FALSE(StarterPackPopupState::IsShowed());
  Start();
  Open(StarterPackPopupHandler::kName);
  EXPECT_EQ(rt::Prefs::GetString("STARTER_PACK_END_TIME"), "20240513142005");
  EXPECT_EQ(rt::Prefs::GetString("DAILY_STARTER_PACK_DATE"), "2024/05/11 00:00:00");
  EXPECT_TRUE(StarterPackPopupState::IsShowed());
  EXPECT_TRUE(OfferShown());
  EXPECT_FLOAT_EQ(BoxY(), 1.f);
  EXPECT_EQ(TextOf(StarterPackPopupHandler::kName, "slide/form/buy/label"), "USD 2.99");
  const std::string first = Timer();
  EXPECT_TRUE(first == "71:59:59" || first == "71:59:58") << first;
  Run(1.5);
  EXPECT_EQ(Timer(), "71:59:58");
  Run(1.0);
  EXPECT_EQ(Timer(), "71:59:57");
  auto shot = Shot("starter_pack");
  EXPECT_GT(DistinctColours(*shot), 40);
  EXPECT_TRUE(HasColourIn(*shot, {0.9f, 0.25f, 0.3f, 1.f}, {0.2f, 0.15f, 0.6f, 0.12f}, 0.15f));  // the red offer ribbon
  EXPECT_TRUE(HasColourIn(*shot, {0.30f, 0.71f, 0.25f, 1.f}, {0.3f, 0.8f, 0.4f, 0.12f}));        // the buy button
  // "LIMITED OFFER" ends well inside the ribbon's face (its right end from 0.85 of the picture on).
  rt::GameObject* ribbon = Find(StarterPackPopupHandler::kName, "slide/form/limitedOffer/ribbon");
  rt::Camera* cam = Scene::FindCameraForObject(ribbon);
  EXPECT_GT(WhiteOverSprite(*shot, cam, ribbon, 0.32f, 0.85f), 100);
  EXPECT_EQ(WhiteOverSprite(*shot, cam, ribbon, 0.85f, 1.f), 0);

  // Closed with the button: false. A later showing keeps the end and moves the daily date.
  Click(StarterPackPopupHandler::kName, "slide/form/close");
  Settle();
  EXPECT_EQ(result.has_value() ? *rt::AnyAs<bool>(result) : true, false);
  Pin(*DateTime::FromParts(2024, 5, 11, 23, 59, 0));
  Open(StarterPackPopupHandler::kName);
  EXPECT_EQ(rt::Prefs::GetString("STARTER_PACK_END_TIME"), "20240513142005");
  EXPECT_EQ(rt::Prefs::GetString("DAILY_STARTER_PACK_DATE"), "2024/05/12 00:00:00");
  EXPECT_EQ(Timer(), "38:21:05");
  Back();
  Settle();
  EXPECT_EQ(*rt::AnyAs<bool>(result), false);
}

TEST_F(StarterPackPopupTest, WholeDaysLeftKeepTheCountdownGoingAndItEndsAtZero) {
  rt::Prefs::SetString("STARTER_PACK_END_TIME", "20240512142005");
  Pin(*DateTime::FromParts(2024, 5, 10, 14, 20, 5));  // exactly two days left
  Start();
  Open(StarterPackPopupHandler::kName);
  EXPECT_EQ(Timer(), "48:00:00");
  Pin(*DateTime::FromParts(2024, 5, 12, 14, 20, 3));
  Run(1.0);
  EXPECT_EQ(Timer(), "00:00:01");
  Run(2.5);
  EXPECT_EQ(Timer(), "00:00:00");
  Run(2.0);
  EXPECT_EQ(Timer(), "00:00:00");
  EXPECT_TRUE(OfferShown());  // the look stays while the popup is open
}

TEST_F(StarterPackPopupTest, AfterTheOfferTheEndedLookShowsAndThePackIsStillSold) {
  rt::Prefs::SetString("STARTER_PACK_END_TIME", "20240501000000");
  PurchasesEnd(Outcome::Succeed);
  Start();
  Open(StarterPackPopupHandler::kName);
  EXPECT_FALSE(OfferShown());
  EXPECT_FLOAT_EQ(BoxY(), 0.17f);
  EXPECT_FLOAT_EQ(Find(StarterPackPopupHandler::kName, "slide/form/items")->transform()->localPosition().y, -2.17f);
  auto shot = Shot("starter_pack_ended");
  EXPECT_GT(DistinctColours(*shot), 30);

  TakeSounds();
  Click(StarterPackPopupHandler::kName, "slide/form/buy");
  Finish();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(*rt::AnyAs<bool>(result), true);
  EXPECT_TRUE(StarterPackPopupState::IsPurchased());
  EXPECT_TRUE(Unlocked());
  EXPECT_EQ(Count("coin"), 1300);
  EXPECT_EQ(Count("honeybrush"), 2);
  EXPECT_EQ(SavedCount("coin"), 1300);
  EXPECT_NE(Stored("gamedata").find("\"MagicWandUnlocked\":true"), std::string::npos);
  // No coins fly and no coin sound plays.
  std::vector<std::string> sounds = TakeSounds();
  EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "coin"), sounds.end());
}

TEST_F(StarterPackPopupTest, APurchaseThatDoesNotSucceedLeavesThePopupOpenAndUnlocked) {
  Start();
  Open(StarterPackPopupHandler::kName);
  Click(StarterPackPopupHandler::kName, "slide/form/buy");
  Step();
  Settle();
  ASSERT_TRUE(Scene::IsPopupOpen(SandboxPurchasePopupHandler::kName));
  EXPECT_EQ(TextOf(SandboxPurchasePopupHandler::kName, "slide/form/product"), "Starter Pack");
  Click(SandboxPurchasePopupHandler::kName, "slide/form/cancel");
  Finish();
  EXPECT_TRUE(Scene::IsPopupOpen(StarterPackPopupHandler::kName));
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(StarterPackPopupState::IsPurchased());
  EXPECT_EQ(Count("coin"), 300);
}

}  // namespace
