// The desktop store asks the player before it charges: the installed confirmation (the game's sandbox
// sheet) decides each purchase, unless a test said how purchases end; every purchase ends once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/vendor/Desktop.h"

using namespace rt::vendor;

namespace {

// Writes each callback down as one line, in the order heard, so a test can compare a whole outcome
// with one list. A failure without a product is written with "?".
struct Heard : StoreListener {
  std::vector<std::string> what;
  void OnInitialized() override { what.push_back("initialized"); }
  void OnInitializeFailed(InitializationFailureReason) override { what.push_back("init failed"); }
  bool ProcessPurchase(const Product& p) override {
    what.push_back("purchased " + p.definition.id);
    return true;
  }
  void OnPurchaseFailed(const Product* p, PurchaseFailureReason r) override {
    what.push_back("failed " + (p ? p->definition.id : std::string("?")) + " " + Name(r));
  }
};

// Stands in for the player: the installed confirmation notes the question in asked and keeps the
// answer function in pending, so a test chooses when, how and whether to answer.
class DesktopStoreConfirmationTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    store.SetPrice("coins", "USD", 0.99);
    store.Initialize(heard, {{"coins", ProductType::Consumable, {}}}, "GooglePlay");
    Frame();
    // The frame above lets initialization be reported; clearing leaves just the purchase results
    // in the record.
    heard.what.clear();
    SetPurchaseConfirmation([this](const Product& p, std::function<void(bool)> answer) {
      asked.push_back(p.definition.id + " " + p.metadata.localizedPriceString);
      pending = std::move(answer);
    });
  }
  DesktopStore store;
  Heard heard;
  std::vector<std::string> asked;
  std::function<void(bool)> pending;
};

TEST_F(DesktopStoreConfirmationTest, ThePlayersAnswerEndsThePurchaseOnce) {
  for (bool buy : {true, false}) {
    heard.what.clear();
    store.InitiatePurchase("coins");
    Frames(3);
    ASSERT_TRUE(pending);
    EXPECT_TRUE(heard.what.empty());  // waiting for the player
    auto answer = std::move(pending);
    answer(buy);
    // Were the opposite answer counted, heard would hold a second line after the frames below.
    answer(!buy);  // only the first answer counts
    Frames(2);
    EXPECT_EQ(heard.what, std::vector<std::string>{buy ? "purchased coins" : "failed coins UserCancelled"});
  }
  // asked isn't cleared between the rounds: two purchases, two questions, each with the price set
  // as 0.99 USD.
  EXPECT_EQ(asked, (std::vector<std::string>{"coins $0.99", "coins $0.99"}));
}

TEST_F(DesktopStoreConfirmationTest, AnAnswerDroppedUnheardCancelsAndATestsOutcomeSkipsTheQuestion) {
  store.InitiatePurchase("coins");
  Frame();
  // Destroys the answer function uncalled, which the store must take as a cancelled purchase.
  pending = nullptr;  // the sheet went without an answer
  Frames(2);
  EXPECT_EQ(heard.what, std::vector<std::string>{"failed coins UserCancelled"});

  heard.what.clear();
  asked.clear();
  store.SetOutcome(DesktopStore::Outcome::Succeed);
  // The confirmation is still installed; with an outcome set the store passes it over, so asked
  // stays empty.
  store.InitiatePurchase("coins");
  Frames(2);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(heard.what, std::vector<std::string>{"purchased coins"});
}

}  // namespace
