// Push messages that grant wallet items, through a recording messaging client that delivers on the
// service's thread as the real one does.
#include <gtest/gtest.h>

#include "../AnalyticsFixture.h"
#include "framework/platform/Context.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Prefs.h"
#include "runtime/vendor/ServiceThread.h"
#include "services/push/FIRMDummyImpl.h"
#include "services/push/Push.h"
#include "services/push/PushSettings.h"
#include "support/Mutate.h"

using QVCommon::Push;
using rt::vendor::PushMessage;
using rt::vendor::StringMap;

// Drives messages from a fake messaging client through Push to a subscriber, and checks what
// reaches the wallet, the preferences, analytics and the log. The fixture builds a small
// catalogue, sets an amount limit of 100 and subscribes a handler that records each message it
// hears and, unless told otherwise, credits it at once. Reading a message and crediting it are
// separate steps, so the tests can look at a message that arrived but was not granted. The granted
// ids and the switch are kept in preferences, which is why the tests call Push::Clear to act out a
// restart.
class PushTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    EnableLocalLog();
    // The catalogue sells coins and hammers; it holds a hidden consumable and the no-ads item besides.
    struct Entry {
      const char* id;
      bool consumable, hidden;
    };
    // The items are added inside the build step, so the context already has its catalogue when it
    // wakes.
    rt::BuildThenWake([&] {
      auto* ctx = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<TollvaneContext>();
      for (Entry e : {Entry{"coin", true, false}, Entry{"hammer", true, false}, Entry{"gem", true, true},
                      Entry{"adfree", false, true}}) {
        Pallomir::InventoryItem item;
        item.id = item.name = e.id;
        item.consumable = e.consumable;
        item.hidden = e.hidden;
        // Each item starts with a count of 2, the base of the wallet sums below: three hammers
        // granted make 5.
        item.count = 2;
        ctx->inventoryItems.push_back(item);
      }
    });
    // The player bought the no-ads item: the wallet holds it too.
    Pallomir::Wallet::Gain("adfree", 1, "iap", 3.99f);
    messaging = std::make_shared<rt::vendor::FakeMessaging>();
    rt::vendor::Services::Install(std::shared_ptr<rt::vendor::Messaging>(messaging));
    PushSettings settings;
    settings.maxAmount = 100;
    PushSettings::Set(settings);
    Push::AddMessageHandler([this](const Push::Msg& m) {
      heard.push_back(m);
      if (creditOnArrival) granted.push_back(Push::ProcessGainItem(m));
    });
  }

  // Posting alone is not enough: the service thread's queue is drained first, then frames run, so
  // the handlers have finished when this returns. Calls that leave the id out share "m-1", so such
  // a message can be credited only once within a test.
  void Deliver(StringMap data, std::string id = "m-1") {
    PushMessage m;
    m.messageId = std::move(id);
    m.data = std::move(data);
    messaging->DeliverMessage(m);
    rt::vendor::ServiceThread::Drain();
    Frames(2);
  }
  static StringMap Gift(std::string item, std::string amount) {
    return {{"title", "A gift"}, {"desc", "For you"}, {"item", std::move(item)}, {"amount", std::move(amount)}};
  }

  std::shared_ptr<rt::vendor::FakeMessaging> messaging;
  std::vector<Push::Msg> heard;
  std::vector<bool> granted;
  // Turned off, a message is heard but its id stays unspent, so a later refusal by ProcessGainItem
  // cannot be put down to a replay.
  bool creditOnArrival = true;
};

TEST_F(PushTest, AMessageGrantsThreeHammersOnceAndItsReplayGrantsNothing) {
  Deliver(Gift("hammer", "3"), "gift-42");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0].isWrong);
  EXPECT_EQ(heard[0].title, "A gift");
  EXPECT_EQ(heard[0].desc, "For you");
  EXPECT_EQ(heard[0].item, "hammer");
  EXPECT_EQ(heard[0].amount, 3);
  EXPECT_EQ(granted, std::vector<bool>{true});
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("hammer"), 5);

  // The same message again, now and after a restart of the class: it still reads well, but grants nothing.
  Deliver(Gift("hammer", "3"), "gift-42");
  // Clear also drops the handler from SetUp. The one added next records only the grant result, so
  // the third delivery adds a single false to the list and nothing to heard.
  Push::Clear();
  Push::AddMessageHandler([this](const Push::Msg& m) { granted.push_back(Push::ProcessGainItem(m)); });
  Deliver(Gift("hammer", "3"), "gift-42");
  EXPECT_EQ(granted, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("hammer"), 5);
  EXPECT_TRUE(log->Contains("a replay grants nothing"));

  // Another message id grants again; a message without one cannot be told from a replay.
  Deliver(Gift("hammer", "3"), "gift-43");
  Deliver(Gift("hammer", "3"), "");
  EXPECT_EQ(granted, (std::vector<bool>{true, false, false, true, false}));
  // 2 at the start plus 3 for gift-42 and 3 for gift-43 make 8; the two replays and the message
  // with an empty id add nothing.
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("hammer"), 8);
  EXPECT_EQ(Push::GrantedIds(), (std::vector<std::string>{"gift-42", "gift-43"}));
}

TEST_F(PushTest, AWrongMessageReachesNoSubscriberAndChangesNothing) {
  struct Case {
    StringMap data;
    const char* assertion;
  };
  // Each row breaks one rule and names the log text expected for it. 101 is one past the limit,
  // and "5 " fails because of its trailing space. -99999999999 does not fit the amount's type and
  // is reported as an overflow, not as an amount below zero. The hidden items exist in the
  // catalogue but are not sold, which is a different refusal from the unknown "sword".
  const Case cases[] = {
      {Gift("coin", "0"), "item amount <= 0"},
      {Gift("coin", "-3"), "item amount <= 0"},
      {Gift("coin", "five"), "amount value _ wrong format"},
      {Gift("coin", "5 "), "amount value _ wrong format"},
      {Gift("coin", ""), "amount value _ wrong format"},
      {Gift("coin", "99999999999"), "amount value _ overflow"},
      {Gift("coin", "-99999999999"), "amount value _ overflow"},
      {Gift("coin", "101"), "item amount over the limit"},
      {Gift("sword", "5"), "itemKey is wrong"},
      {Gift("adfree", "1"), "itemKey is not sold"},
      {Gift("gem", "1"), "itemKey is not sold"},
      {{{"title", "t"}, {"amount", "5"}}, "itemKey is wrong"},
      {{{"title", std::string(300, 't')}, {"item", "coin"}, {"amount", "5"}}, "text too long"},
  };
  // Taken as a baseline because the purchase in SetUp has already changed this count.
  const int adfree = Pallomir::Wallet::GetItemCount("adfree");
  for (const Case& c : cases) {
    // Several rows expect the same text, so a line left from an earlier row would let a later one
    // pass.
    log->Clear();
    Deliver(c.data);
    EXPECT_TRUE(log->Contains(c.assertion)) << c.assertion;
    EXPECT_TRUE(log->Contains("QVCommon.Push : a message is refused")) << c.assertion;
  }
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), 2);
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("adfree"), adfree);
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("gem"), 2);
  // A refused message leaves no record of its id, so "m-1" can still be used below.
  EXPECT_FALSE(rt::Prefs::HasKey(Push::kGrantedKey));

  // Within the bound and of a sold item, it arrives; without a data map nothing happens.
  creditOnArrival = false;
  // Exactly 100 passes: the limit is inclusive.
  Deliver(Gift("coin", "100"));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].amount, 100);
  PushMessage bare;
  bare.messageId = "m-2";
  messaging->DeliverMessage(bare);
  rt::vendor::ServiceThread::Drain();
  Frames(2);
  EXPECT_EQ(heard.size(), 1u);

  // A subscriber that hands over a message it changed gains nothing by it.
  Push::Msg forged = heard[0];
  forged.amount = 100000;
  EXPECT_FALSE(Push::ProcessGainItem(forged));
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), 2);
}

TEST_F(PushTest, TheSwitchStartsOffAndEveryChangeIsStoredAndReported) {
  EXPECT_FALSE(Push::Enable());
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(rt::Prefs::GetInt(Push::kSwitchKey, -1), 0);
  EXPECT_EQ(Push::GetNotificationValue(), "0");
  Push::Enable(true);
  EXPECT_EQ(rt::Prefs::GetInt(Push::kSwitchKey, -1), 1);
  auto calls = analytics->CallsTo("SetUserProperty");
  // Two reports for one change: the starting value is sent as well as the new one.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"noti", "0"}));
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"noti", "1"}));
  // The next class start reads it back.
  Push::Clear();
  EXPECT_TRUE(Push::Enable());
}

TEST_F(PushTest, TheDeviceTokenGoesToAnalyticsButNeverIntoTheLog) {
  const std::string token = "fcm-token-0123456789abcdefghijklmnopqrstuvwxyz";
  Push::impl();
  messaging->DeliverToken(token);
  rt::vendor::ServiceThread::Drain();
  Frames(2);
  // Only the length is logged, 46 characters for this token, while analytics gets the full text.
  EXPECT_TRUE(log->Contains("devicetoken : ***(" + std::to_string(token.size()) + " chars)"));
  EXPECT_FALSE(log->Contains(token));
  EXPECT_EQ(Sent("devicetoken"), std::vector<std::string>{"devicetoken v1=" + token});
}

TEST_F(PushTest, TheDummyImplementationKeepsTopicsAndRaisesItsHandlersWithAnEmptyMessage) {
  auto dummy = std::make_shared<QVCommon::FIRMDummyImpl>();
  Push::SetImpl(dummy);
  dummy->Subscribe("news");
  dummy->Subscribe("sale");
  dummy->UnSubscribe("sale");
  // Unsubscribing keeps the topic with false instead of erasing it.
  EXPECT_EQ(dummy->topics, (std::map<std::string, bool>{{"news", true}, {"sale", false}}));
  int raised = 0;
  int id = dummy->AddMessageHandler([&](QVCommon::FIRMImpl* sender, const PushMessage& m) {
    EXPECT_EQ(sender, dummy.get());
    EXPECT_FALSE(m.data.has_value());
    ++raised;
  });
  // The handler runs within this call; no drain or frame is needed before counting.
  dummy->DoAction();
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(log->Contains("call event handler"));
  EXPECT_TRUE(heard.empty());  // Push ignores a message without data
  dummy->RemoveMessageHandler(id);
  dummy->DoAction();
  EXPECT_EQ(raised, 1);
}

// Whatever a message's texts are, a message that reads as right grants a sold item within the bound.
TEST_F(PushTest, SeededMutationsOfAMessageReadAsRightOnlyWithinTheRules) {
  nib::test::HarshMutator mutate(109);
  int right = 0;
  for (int i = 0; i < 400; ++i) {
    // Every third message keeps "hammer" intact, so that some get past the item check and the
    // amount rules are reached. The amount starts from 42 on odd rounds and from 100, the limit
    // itself, on even ones.
    StringMap data = Gift(i % 3 ? mutate.Mutate("hammer") : "hammer", mutate.Mutate(i % 2 ? "42" : "100"));
    if (i % 5 == 0) data["title"] = mutate.Mutate(std::string(250, 'x'));
    // MakeMsg only reads the texts and nothing is credited here, so one id can serve every round.
    Push::Msg msg = Push::MakeMsg(data, "id");
    if (msg.isWrong) continue;
    ++right;
    EXPECT_TRUE(msg.item == "hammer" || msg.item == "coin");
    EXPECT_GE(msg.amount, 1);
    EXPECT_LE(msg.amount, 100);
  }
  // Without this the test would pass even if every message were refused and the checks in the loop
  // never ran.
  EXPECT_GT(right, 0);
}
