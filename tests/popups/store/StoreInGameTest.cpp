// The store in the game as the program builds it: the catalogue holder prepares the desktop store at
// the start, "StorePopup" and "StarterPackPopup" open by name, and a purchase asks the sandbox sheet
// and ends as the player chooses.
#include <gtest/gtest.h>

#include "app/GameFixture.h"
#include "app/store/Tollvane.h"
#include "framework/store/Wallet.h"
#include "popups/store/SandboxPurchasePopupHandler.h"
#include "popups/store/StorePopupHandler.h"
#include "runtime/net/Reachability.h"

namespace {

class StoreInGameTest : public GameFixture {
 protected:
  void BeforeStart() override { rt::net::SetReachabilityOverride(rt::net::NetworkReachability::ViaLocalArea); }
  void UntilAnswered() {
    Frames(2);  // the click's release, then the close it starts
    RunUntil([] { return !Scene::IsLocked() && !Scene::IsPopupShowing() && !Scene::IsPopupClosing(); }, 5.0);
    Settle();
  }
};

TEST_F(StoreInGameTest, APurchaseInTheGameAsksTheSandboxSheetAndEndsAsThePlayerChooses) {
  ASSERT_TRUE(Scene::ShowPopup("StorePopup"));
  Settle();
  const int coins = Pallomir::Wallet::GetItemCount("coin");
  auto* store = Handler<StorePopupHandler>("StorePopup");
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->poolItems.size(), 4u);
  rt::GameObject* row = store->poolItems[2];  // coin120
  Click(Find(row, "buy"));
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "SandboxPurchasePopup"; }, 3.0));
  Settle();
  Shot sheet = Screenshot("store_ingame_sandbox_sheet");
  EXPECT_FALSE(sheet.IsOneColour());
  Click("SandboxPurchasePopup", "cancel");
  EXPECT_TRUE(RunUntil([] { return CurrentPopupName() == "StorePopup"; }, 3.0));
  UntilAnswered();
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), coins);

  Click(Find(row, "buy"));
  ASSERT_TRUE(RunUntil([] { return CurrentPopupName() == "SandboxPurchasePopup"; }, 3.0));
  Settle();
  Click("SandboxPurchasePopup", "buy");
  EXPECT_TRUE(RunUntil([] { return CurrentPopupName() == "StorePopup"; }, 3.0));
  UntilAnswered();
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), coins + 120);
  EXPECT_TRUE(Pallomir::Store::Tollvane::IsRich());
  PressEscape();
  Settle();
  EXPECT_EQ(CurrentPopupName(), "");

  ASSERT_TRUE(Scene::ShowPopup("StarterPackPopup"));
  Settle();
  EXPECT_EQ(CurrentPopupName(), "StarterPackPopup");
}

}  // namespace
