// The general daily-reward calendar and the quest registry: which day is due by each rule, states that
// only rise, tracking, rewards, and achieved quests announced one after the other.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CatalogueFixture.h"
#include "framework/FrameworkFixture.h"
#include "framework/store/Wallet.h"
#include "popups/generic/DailyReward.h"
#include "popups/generic/Quest.h"
#include "popups/generic/QuestManager.h"
#include "runtime/GameObject.h"
#include "runtime/Prefs.h"
#include "runtime/Time.h"
#include "runtime/data/DateTime.h"

using Pallomir::DailyReward;
using rt::data::DateTime;

namespace {

class DailyRewardTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The clock stands still at this moment until a test pins another, so the elapsed times below
    // are exact.
    Pin(*DateTime::FromParts(2024, 3, 10, 9, 30, 0));
  }
  void TearDown() override {
    // The override is static and would otherwise stay in force for the tests that run afterwards.
    DateTime::SetUtcNowOverride(std::nullopt);
    FrameworkTest::TearDown();
  }
  // Takes local time and converts it, since the override is in UTC; the dates in the tests then
  // hold in any time zone.
  void Pin(DateTime local) { DateTime::SetUtcNowOverride(local.ToUniversalTime()); }
  // Writes the saved state as if the given days had been received, the last of them `daysAgo`
  // before the pinned time. Marks from earlier calls stay. The date format has to match the one
  // MarkTodayReward stores.
  static void Received(std::initializer_list<int> days, double daysAgo) {
    for (int d : days) rt::Prefs::SetInt("PallomirDailyReward" + std::to_string(d), 1);
    rt::Prefs::SetString(DailyReward::kDateTimeKey, DateTime::Now().AddDays(-daysAgo).Format("yyyy/MM/dd HH:mm:ss"));
  }
};

TEST_F(DailyRewardTest, TheCalendarRuleFollowsTheDaysElapsed) {
  EXPECT_TRUE(DailyReward::IsRewardDay());
  EXPECT_EQ(DailyReward::GetRewardDay(), 1);
  struct Case {
    double daysAgo;
    bool repeat;
    int due;
  };
  // With days 1 to 3 received, the due day is 3 plus the whole days elapsed: 2 gives 5 and 4.5
  // gives 7. Ten days run past day 7, which means no day at all, or day 1 when repeating.
  for (const Case& c : {Case{2, false, 5}, Case{4.5, false, 7}, Case{10, false, -1}, Case{10, true, 1}}) {
    rt::Prefs::DeleteAll();
    DailyReward::isRepeatDailyReward = c.repeat;
    Received({1, 2, 3}, c.daysAgo);
    EXPECT_EQ(DailyReward::GetRewardDay(), c.due) << c.daysAgo << " days ago";
  }
  // Repeating starts the days again.
  EXPECT_FALSE(DailyReward::HasRecivedReward(3));
}

TEST_F(DailyRewardTest, TheProgressiveRuleTakesDaysInOrder) {
  DailyReward::isProgressive = true;
  // Thirty days have passed, yet day 3 is due: this rule looks at the marks and not at the time
  // elapsed.
  Received({1, 2}, 30);
  EXPECT_EQ(DailyReward::GetRewardDay(), 3);
  Received({3, 4, 5, 6, 7}, 30);
  EXPECT_EQ(DailyReward::GetRewardDay(), -1);
  DailyReward::isRepeatDailyReward = true;
  // Asking for the day is not a pure read: with every day taken and repeating on, the call clears
  // the saved marks, as the next check shows.
  EXPECT_EQ(DailyReward::GetRewardDay(), 1);
  EXPECT_FALSE(DailyReward::HasRecivedReward(7));
}

TEST_F(DailyRewardTest, ADayIsDueAfterADayOrOnANewDateAndMarkingStoresIt) {
  EXPECT_EQ(DailyReward::GetRewardDay(), 1);
  DailyReward::MarkTodayReward();
  EXPECT_TRUE(DailyReward::HasRecivedReward(1));
  EXPECT_EQ(rt::Prefs::GetString(DailyReward::kDateTimeKey), "2024/03/10 09:30:00");
  EXPECT_FALSE(DailyReward::IsRewardDay());
  Pin(*DateTime::FromParts(2024, 3, 11, 9, 0, 0));  // 23.5 hours on, a new date
  // Under the 24-hour rule 23.5 hours are not enough, while DAY_1 accepts the new date. One minute
  // past the full 24 hours then satisfies the first rule too.
  EXPECT_FALSE(DailyReward::IsRewardDay());
  DailyReward::timeType = DailyReward::TIME_TYPE::DAY_1;
  EXPECT_TRUE(DailyReward::IsRewardDay());
  DailyReward::timeType = DailyReward::TIME_TYPE::HOUR_24;
  Pin(*DateTime::FromParts(2024, 3, 11, 9, 31, 0));
  EXPECT_TRUE(DailyReward::IsRewardDay());
  EXPECT_EQ(DailyReward::GetRewardDay(), 2);
}

// A quest that counts what the registry asked of it.
class CountingQuest : public Pallomir::Quest::Quest {
  RT_COMPONENT(CountingQuest, Pallomir::Quest::Quest, "Tests.CountingQuest")

 public:
  CountingQuest() = default;
  std::string id = "q1";
  bool achieved = false;
  int began = 0, ended = 0;
  int GroupIndex() const override { return 0; }
  int Index() const override { return 0; }
  std::string Title() const override { return "Collect"; }
  std::string Description() const override { return "Collect things"; }
  std::string RewardItemName() const override { return "coin"; }
  int RewardCount() const override { return 25; }
  std::string ID() const override { return id; }
  bool IsAchieved() const override { return achieved; }
  void BeginTracking() override { ++began; }
  void EndTracking() override { ++ended; }
};

std::vector<std::string> g_shown;

// The id is taken by value because the routine outlives the call; a reference could dangle once it
// resumes after the wait. The "in" entry is noted before the first suspension.
rt::Routine ShowBanner(std::string id) {
  g_shown.push_back(id + " in");
  co_yield rt::WaitForSeconds{1.f};
  g_shown.push_back(id + " out");
}

class QuestTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    g_shown.clear();
    nibtest::MakeCatalogue({{"coin", 100, true}});
    // The manager has to exist before any quest is enabled, since enabling is what registers a
    // quest.
    rt::GameObject::Create("QuestManager")->AddComponent<Pallomir::Quest::QuestManager>();
  }
  CountingQuest* Make(std::string id, bool achieved = false) {
    rt::GameObject* go = rt::GameObject::Create("quest " + id);
    // Kept inactive while the component is added and filled in. Otherwise the quest would be
    // enabled, and registered, under its default id and not yet achieved.
    go->SetActive(false);
    auto* q = go->AddComponent<CountingQuest>();
    q->id = std::move(id);
    q->achieved = achieved;
    go->SetActive(true);
    return q;
  }
};

TEST_F(QuestTest, StatesOnlyRiseTrackingEndsOnAchievingAndARewardIsPaid) {
  using Pallomir::Quest::QuestManager;
  using Pallomir::Quest::STATE;
  CountingQuest* q = Make("q1");
  EXPECT_EQ(q->began, 1);
  EXPECT_EQ(QuestManager::GetQuestWithID("q1"), q);
  int heard = 0;
  q->AddOnChangeState([&](Pallomir::Quest::Quest*, STATE) { ++heard; });
  q->SetState(STATE::ACHIEVED);
  EXPECT_EQ(q->ended, 1);
  EXPECT_EQ(QuestManager::AchievedCount(), 1);
  q->SetState(STATE::REWARDED);
  // The 100 coins of the catalogue plus the quest's reward of 25.
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), 125);
  EXPECT_EQ(QuestManager::RewardedCount(), 1);
  q->SetState(STATE::ACHIEVED);  // not above REWARDED: nothing
  q->SetState(STATE::TRACKING);
  // Two notices, for ACHIEVED and REWARDED; the two attempts to go back raise none and, as the
  // last check shows, pay nothing again.
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(q->State(), STATE::REWARDED);
  EXPECT_EQ(rt::Prefs::GetInt("QV_QUEST_q1"), 2);
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), 125);

  // Already achieved when enabled: stored as achieved, not announced, not tracked.
  CountingQuest* done = Make("q2", true);
  EXPECT_EQ(done->State(), STATE::ACHIEVED);
  EXPECT_EQ(done->began, 0);
  EXPECT_TRUE(g_shown.empty());
  // Unregistered, a quest ends its tracking and stays counted.
  CountingQuest* third = Make("q3");
  QuestManager::Unregister(third);
  // Ended by unregistering, as this quest was never achieved. The size of 3 below counts q1, q2
  // and this one.
  EXPECT_EQ(third->ended, 1);
  EXPECT_EQ(QuestManager::Quests().size(), 3u);
}

TEST_F(QuestTest, TwoQuestsAchievedInOneFrameAreAnnouncedOneAfterTheOther) {
  using Pallomir::Quest::QuestManager;
  QuestManager::OnAchievedQuest = [](Pallomir::Quest::Quest* q) { return ShowBanner(q->ID()); };
  CountingQuest* a = Make("a");
  CountingQuest* b = Make("b");
  a->SetState(Pallomir::Quest::STATE::ACHIEVED);
  b->SetState(Pallomir::Quest::STATE::ACHIEVED);
  // The first banner starts within SetState itself, while the second quest waits its turn although
  // it was achieved in the same frame.
  EXPECT_EQ(g_shown, std::vector<std::string>{"a in"});
  EXPECT_TRUE(QuestManager::Instance()->isDisplayingBanner);
  // Long enough for both one-second banners in a row: at sixty frames a second this is 2.5
  // seconds.
  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_EQ(g_shown, (std::vector<std::string>{"a in", "a out", "b in", "b out"}));
  EXPECT_FALSE(QuestManager::Instance()->isDisplayingBanner);
}

}  // namespace

