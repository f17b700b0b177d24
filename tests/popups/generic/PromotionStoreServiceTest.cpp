// The promotion planner's choice of plans, and the store-service wrapper over the billing facade.
#include <gtest/gtest.h>

#include "framework/platform/NativeExt.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Context.h"
#include "framework/store/TollvaneContext.h"
#include "popups/generic/PromotionPlanner.h"
#include "popups/generic/StoreService.h"
#include "popups/store/StoreFixture.h"
#include "runtime/Prefs.h"
#include "runtime/data/DateTime.h"

using QVCommon::PromotionPlanner;
using rt::data::DateTime;
using Outcome = rt::vendor::DesktopStore::Outcome;

namespace {

// A host whose system alert answers as the player would.
struct AnsweringExt : Pallomir::Native::NativeExt {
  bool answer = true;
  // Each alert is kept as title|message|ok|cancel joined by bars, with an empty last part when no
  // cancel button was passed, so a test can match the pieces by text.
  std::vector<std::string> asked;
  // The region checks below rest on this locale: a plan listing US and KR is active, one listing
  // only US is not.
  std::string GetCurrentLocaleID() override { return "KR"; }
  std::string GetBundleVersion() override { return "2.3.4"; }
  std::string GetBundleIdentifier() override { return "com.pallomir.nibbleton"; }
  std::string AdvertiserIdentifier() override { return "empty"; }
  void SystemAlert(const std::string& title, const std::string& message, const std::string& ok,
                   const std::optional<std::string>& cancel, Pallomir::Native::BoolCallback callback) override {
    // The answer is given inside this same call, so any delay a test sees before the player's
    // choice takes effect comes from the store service and not from the alert.
    asked.push_back(title + "|" + message + "|" + ok + "|" + cancel.value_or(""));
    if (callback) callback(answer);
  }
};

class GenericStoreTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ext = std::make_shared<AnsweringExt>();
    Pallomir::NativeInterface::SetExt(ext);
  }
  void TearDown() override {
    // The pinned clock is static state, so it is cleared here or the next test would run at this
    // test's hour.
    DateTime::SetUtcNowOverride(std::nullopt);
    Pallomir::NativeInterface::SetExt(nullptr);
    StoreFixture::TearDown();
  }
  // The override takes UTC while the plans' hours are local, so converting here makes 11:00 in a
  // case mean 11:00 whatever the machine's time zone.
  static void PinLocal(DateTime local) { DateTime::SetUtcNowOverride(local.ToUniversalTime()); }
  static PromotionPlanner::Plan Daily(std::string name, std::string type, int fromHour, int toHour) {
    PromotionPlanner::Plan p;
    p.name = std::move(name);
    p.type = std::move(type);
    // The 2020 date is only a carrier for the hours: the plan repeats daily, and the cases run in
    // June 2024. The result is dereferenced unchecked, so the hours must form a valid time.
    p.begin = *DateTime::FromParts(2020, 1, 1, fromHour, 0, 0);
    p.end = *DateTime::FromParts(2020, 1, 1, toHour, 0, 0);
    p.repeat = PromotionPlanner::Repeat::Daily;
    return p;
  }
  std::shared_ptr<AnsweringExt> ext;
};

TEST_F(GenericStoreTest, ADailyPlanIsActiveInsideItsHoursOnAnyDay) {
  PromotionPlanner::Plan ev = Daily("lunch", "event", 10, 12);
  // The event goes last because the test reaches it through back(). The discount plan keeps the
  // same hours, so a count of one current event shows that CurrentEvent filters by type.
  PromotionPlanner::schedules = std::vector<PromotionPlanner::Plan>{Daily("sale", "discount", 10, 12), ev};
  struct Case {
    int day, hour, minute;
    bool active;
  };
  // 11:00 on two different days is inside 10 to 12, while 12:30 is past the end and 9:59 is one
  // minute early.
  for (const Case& c : {Case{3, 11, 0, true}, Case{17, 11, 0, true}, Case{3, 12, 30, false}, Case{3, 9, 59, false}}) {
    PinLocal(*DateTime::FromParts(2024, 6, c.day, c.hour, c.minute, 0));
    EXPECT_EQ(PromotionPlanner::schedules->back().IsActive(), c.active) << c.day << " " << c.hour << ":" << c.minute;
    // With schedules present but no event running, the optional still holds a list, an empty one.
    // It has no value only once the schedules themselves are gone, as checked at the end of the
    // test.
    EXPECT_EQ(PromotionPlanner::CurrentEvent()->size(), c.active ? 1u : 0u);
    EXPECT_EQ(PromotionPlanner::CurrentPlan() != nullptr, c.active);
  }
  PinLocal(*DateTime::FromParts(2024, 6, 3, 11, 15, 0));
  // The time left runs to today's end, not to the end stored with its 2020 date: from 11:15 to
  // 12:00 is 45 minutes.
  EXPECT_EQ(PromotionPlanner::schedules->back().EndsAfter().TotalMinutes(), 45.0);
  // Regions: the device's locale must be listed.
  PromotionPlanner::schedules->back().regions = std::vector<std::string>{"US", "KR"};
  EXPECT_TRUE(PromotionPlanner::schedules->back().IsActive());
  PromotionPlanner::schedules->back().regions = std::vector<std::string>{"US"};
  EXPECT_FALSE(PromotionPlanner::schedules->back().IsActive());
  bool loaded = false;
  PromotionPlanner::LoadSchedules([&](bool ok) { loaded = ok; });
  EXPECT_TRUE(loaded);
  PromotionPlanner::schedules.reset();
  EXPECT_FALSE(PromotionPlanner::CurrentEvent().has_value());
  EXPECT_EQ(PromotionPlanner::CurrentGift(), nullptr);
}

TEST_F(GenericStoreTest, AGiftPlanIsActiveUntilItsGiftIsDeliveredOnce) {
  // No hours or regions are set and the clock is not pinned, yet the gift is current; what ends it
  // here is its delivery.
  PromotionPlanner::Plan gift;
  gift.name = "welcome";
  gift.type = "gift";
  gift.items = {{"coin120", 0.f, PromotionPlanner::ItemTag::Value}};
  PromotionPlanner::schedules = std::vector<PromotionPlanner::Plan>{gift};
  const PromotionPlanner::Plan* current = PromotionPlanner::CurrentGift();
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->items[0].IsValue());
  EXPECT_EQ(current->items[0].AsShopItem()->id, "coin120");
  current->DeliverGift();
  // The gift's 120 coins come on top of 300 already held, the same base from which the 660 bought
  // in the next test make 960.
  EXPECT_EQ(Count("coin"), 420);
  EXPECT_EQ(SavedCount("coin"), 420);
  // Delivery leaves a saved key ending in the plan's name, and from then on CurrentGift passes the
  // plan over.
  EXPECT_TRUE(rt::Prefs::HasKey("PromotionPlanner.welcome"));
  EXPECT_EQ(PromotionPlanner::CurrentGift(), nullptr);
}

TEST_F(GenericStoreTest, TheStoreServiceBuysCreditsAndAnswersEveryRequest) {
  PurchasesEnd(Outcome::Succeed);
  TollvaneContext* ctx = Pallomir::Context::Tollvane.get();
  std::vector<std::string> heard;
  StoreService::ProcessBuyItem(ctx->GetShopItemByID("coin660"), [&](const std::string& r) { heard.push_back(r); });
  // A real purchase needs frames to run before its answer is read. The two refusals below are
  // answered within the call, with no step in between.
  StepFor(0.1);
  EXPECT_EQ(heard, std::vector<std::string>{"success"});
  EXPECT_EQ(Count("coin"), 960);
  EXPECT_EQ(SavedCount("coin"), 960);
  // Not sold for money, or nothing at all: refused with an assertion, and still answered.
  Pallomir::ShopItem video;
  video.id = "free_coins_video";
  video.type = Pallomir::ItemType::Action2Item;
  StoreService::ProcessBuyItem(&video, [&](const std::string& r) { heard.push_back(r); });
  StoreService::ProcessBuyItem(nullptr, [&](const std::string& r) { heard.push_back(r); });
  EXPECT_EQ(heard, (std::vector<std::string>{"success", "InvalidId", "InvalidId"}));
  EXPECT_EQ(Asserted("Action Price item buy : free_coins_video"), 1);
  EXPECT_EQ(Asserted("item is null"), 1);
}

TEST_F(GenericStoreTest, TheRestoreAsksFirstAndACancelAnswersEmptyOneFrameLater) {
  std::vector<std::string> heard;
  ext->answer = false;
  // The brackets make an empty answer visible, so a cancel is heard as [] and can be told from no
  // answer at all.
  StoreService::ProcessRestoreAllPurchases([&](const std::string& r) { heard.push_back("[" + r + "]"); });
  EXPECT_TRUE(heard.empty());
  StepFor(0.05);
  EXPECT_EQ(heard, std::vector<std::string>{"[]"});
  ASSERT_EQ(ext->asked.size(), 1u);
  EXPECT_EQ(ext->asked[0].substr(0, 8), "restore|");
  EXPECT_NE(ext->asked[0].find("|ok|cancel"), std::string::npos);

  // The second request changes only the player's answer; the earlier [] stays in the list, so the
  // final comparison also shows that the cancelled request was not answered twice.
  ext->answer = true;
  StoreService::ProcessRestoreAllPurchases([&](const std::string& r) { heard.push_back("[" + r + "]"); });
  StepFor(0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"[]", "[success]"}));
  EXPECT_EQ(rt::Prefs::GetInt(StoreService::kRestoredKey), 1);
}

}  // namespace
