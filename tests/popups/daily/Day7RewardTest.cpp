// The seven-day attendance popup: which box is due, the gift table, the coin flight and countdown, closing
// before collecting, and a program killed at any moment after a box was opened.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameFixture.h"
#include "app/StandIns.h"
#include "framework/store/Wallet.h"
#include "framework/tasks/TimerManager.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"
#include "popups/daily/Day7RewardPopupHandler.h"
#include "runtime/tk/TextMesh.h"

namespace {

using rt::data::DateTime;

// Unlike the spin's fixture, nothing is marked as taken beforehand, so day 0 is due when the map
// is entered.
class Day7RewardTest : public GameFixture {
 protected:
  void BeforeStart() override { standins::Popup("PlayReadyPopup"); }
  // The map entered from the title: the popup opens on its own when a gift is due.
  Day7RewardPopupHandler* EnterMap() {
    Click("MainScene", "btnStart");
    Settle();
    return Handler<Day7RewardPopupHandler>("Day7RewardPopup");
  }
  // Marks days 0 to n - 1, which makes day n the next one due: TakeDays(3) marks 0, 1 and 2. It
  // writes the keys directly, so no gift is paid and no timer is set.
  static void TakeDays(int n) {
    for (int d = 0; d < n; ++d) rt::Prefs::SetInt(Day7RewardState::RewardedKey(d), 1);
  }
  // Returns the live record by reference; a test that wants to compare before and after has to
  // copy it.
  static Data::GameDataRecord& Record() { return ::Root::Data()->gameData->record(); }
};

TEST_F(Day7RewardTest, TheFirstGiftIsCreditedAndStoredAtOnceAndShownASecondLater) {
  const int coins = Pallomir::Wallet::GetItemCount("coin");
  Day7RewardPopupHandler* popup = EnterMap();
  ASSERT_EQ(CurrentPopupName(), "Day7RewardPopup");
  EXPECT_EQ(popup->rewardDay, 0);
  EXPECT_TRUE(popup->shine[0]->activeSelf());
  EXPECT_TRUE(popup->giftBox[0]->activeSelf());
  Shot before = Screenshot("day7_popup");
  EXPECT_FALSE(before.IsOneColour());
  // The green Open button and the due box's shine.
  EXPECT_GT(before.Count(rt::Color32(67, 201, 76, 255), 45, Shot::Around(ScreenPoint(Find("Day7RewardPopup", "get")), 20)), 100);

  Click("Day7RewardPopup", "get");
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), coins + 100) << "credited with the collection";
  EXPECT_EQ(rt::Prefs::GetInt("Day7Reward0"), 1);
  // The saved text is checked as well as the live wallet, before any waiting, since the gift must
  // already be stored when the box starts to open.
  EXPECT_NE(rt::Prefs::GetString("wallet_inventory").find(std::to_string(coins + 100)), std::string::npos);
  EXPECT_FALSE(popup->getButton->activeSelf());
  EXPECT_FALSE(popup->reward[0]->activeSelf()) << "the gift shows a second after the box opens";
  // Just past the one-second delay after which the gift appears.
  RunSeconds(1.05);
  EXPECT_TRUE(popup->reward[0]->activeSelf());
  EXPECT_EQ(popup->nextRewardTimer->text(), "Come back tomorrow\nfor Next Reward");
  // Only the length is checked, eight characters as in 00:00:00, because the digits depend on the
  // time of the run.
  EXPECT_EQ(popup->nextRewardTime->text().size(), 8u);
  RunSeconds(2.0);
  EXPECT_EQ(popup->myCoin->text(), std::to_string(coins + 100)) << "the counter reaches the wallet after the coins fly";
  Shot after = Screenshot("day7_popup_collected");
  EXPECT_GT(after.Count(rt::Color32(135, 30, 178, 255), 40), 100) << "the countdown's purple time";
  EXPECT_FALSE(Day7RewardState::IsDailyRewardChance());
}

TEST_F(Day7RewardTest, EachDayGivesItsGiftsAndItsUnlockFlag) {
  struct Row {
    int day;
    std::vector<std::pair<const char*, int>> gains;
    // A pointer to the record's bool that this day unlocks, so the loop can read any of them
    // through `Record().*r.flag`. It is null for a day that unlocks nothing.
    bool Data::GameDataRecord::*flag;
  };
  const std::vector<Row> rows = {
      {1, {{"hammer", 1}}, &Data::GameDataRecord::HammerUnlocked},
      {2, {{"bomb", 1}}, &Data::GameDataRecord::BombUnlocked},
      {3, {{"move", 1}}, &Data::GameDataRecord::MoveUnlocked},
      {4, {{"magicwand", 1}}, &Data::GameDataRecord::MagicWandUnlocked},
      {5, {{"honeybrush", 1}}, &Data::GameDataRecord::HoneyBrushUnlocked},
      {6, {{"hammer", 1}, {"magicwand", 1}, {"honeybrush", 1}}, nullptr},
  };
  EnterMap();
  // Closed through the scene and not through the close button, which would collect day 0's gift
  // and change the counts.
  Scene::ClosePopup("Day7RewardPopup");
  Settle();
  for (const Row& r : rows) {
    TakeDays(r.day);
    // Each collection starts a wait for the next day. Both the cached and the saved timer are
    // removed, or nothing would be due in the following round.
    Pallomir::TimerManager::ClearCache();
    rt::Prefs::DeleteKey("dailyRewardDate");
    // A copy on purpose: holding a reference would compare the record with itself at the end.
    Data::GameDataRecord flagsBefore = Record();
    std::map<std::string, int> before;
    for (const char* id : {"coin", "hammer", "bomb", "move", "magicwand", "honeybrush"}) before[id] = Pallomir::Wallet::GetItemCount(id);
    ASSERT_TRUE(Scene::ShowPopup("Day7RewardPopup"));
    Settle();
    auto* popup = Handler<Day7RewardPopupHandler>("Day7RewardPopup");
    EXPECT_EQ(popup->rewardDay, r.day);
    for (int d = 0; d < r.day; ++d) {
      EXPECT_TRUE(popup->reward[d]->activeSelf()) << r.day;
      EXPECT_TRUE(Find(popup->reward[d].get(), "check")->activeSelf()) << "collected days are ticked";
    }
    Click("Day7RewardPopup", "get");
    // Goes through all six items, not just the day's gifts, so an item paid by mistake fails as
    // well.
    for (const char* id : {"coin", "hammer", "bomb", "move", "magicwand", "honeybrush"}) {
      int want = before[id];
      for (auto& [item, n] : r.gains)
        if (std::string(item) == id) want += n;
      EXPECT_EQ(Pallomir::Wallet::GetItemCount(id), want) << "day " << r.day << " " << id;
    }
    if (r.flag) {
      EXPECT_TRUE(Record().*r.flag) << r.day;
    } else {
      EXPECT_EQ(Record(), flagsBefore) << "day 6 sets no flag";
    }
    RunSeconds(1.2);
    Scene::ClosePopup("Day7RewardPopup");
    Settle();
  }
  // Day 0 was marked by the first TakeDays and day 6 by the last click, so all seven keys now hold
  // 1.
  EXPECT_TRUE(Day7RewardState::IsDone7DayReward());
}

TEST_F(Day7RewardTest, AKeyHoldingAnotherValueCountsAsNotTaken) {
  rt::Prefs::SetInt("Day7Reward0", 2);
  Day7RewardPopupHandler* popup = EnterMap();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->rewardDay, 0);
  EXPECT_TRUE(popup->shine[0]->activeSelf());
}

TEST_F(Day7RewardTest, ClosingBeforeCollectingCollectsAndClosesTwoSecondsLaterOrAtOnceOnASecondPress) {
  const int coins = Pallomir::Wallet::GetItemCount("coin");
  EnterMap();
  Click("Day7RewardPopup", "close");
  EXPECT_EQ(Pallomir::Wallet::GetItemCount("coin"), coins + 100) << "closing collects the due gift";
  // The two waits bracket the delay: still open at 1.8 seconds, closed once 2.2 have passed.
  RunSeconds(1.8);
  EXPECT_EQ(CurrentPopupName(), "Day7RewardPopup");
  RunSeconds(0.4);
  Settle();
  EXPECT_EQ(CurrentPopupName(), "") << "closed two seconds later";

  // The next day, the back key, and a second press within the two seconds.
  Pallomir::TimerManager::SetTimer("dailyRewardDate", DateTime::Now().AddSeconds(-1));
  ASSERT_TRUE(Scene::ShowPopup("Day7RewardPopup"));
  Settle();
  PressEscape();
  // Day 1, because the first half of the test has already taken day 0. The key press has started
  // the two-second wait, and the click that follows cuts it short.
  EXPECT_EQ(rt::Prefs::GetInt("Day7Reward1"), 1);
  Click("Day7RewardPopup", "close");
  Settle();
  EXPECT_EQ(CurrentPopupName(), "");
}

// A program killed at a chosen moment after the box was opened: a fresh process (this test program,
// running only the child test below) plays to that moment and kills itself; what a restarted program
// reads must be a whole collection or none.
constexpr const char* kKillDir = "NIB_DAY7_KILL_DIR";
// Both names are environment variables through which the parent passes its settings to the child.
// The folder's presence also tells the child test that it is to run, and the frame count must then
// be set too.
constexpr const char* kKillFrames = "NIB_DAY7_KILL_FRAMES";

class Day7KillChild : public Day7RewardTest {
 protected:
  void BeforeStart() override {
    Day7RewardTest::BeforeStart();
    // In an ordinary run of the whole program the variable is absent, so the game is not started
    // and the test body skips itself.
    if (!std::getenv(kKillDir)) {
      startInSetUp = false;  // runs only as the kill test's child
      return;
    }
    // Opened before the game starts, so that everything it saves lands in the folder the parent
    // reads afterwards.
    ASSERT_TRUE(rt::Prefs::Open(std::getenv(kKillDir)));
  }
};

TEST_F(Day7KillChild, PlaysToTheMomentAndDies) {
  if (!std::getenv(kKillDir)) GTEST_SKIP();
  EnterMap();
  // An ordinary exit is not a death by SIGKILL, so the parent reports that the child never reached
  // its moment.
  if (CurrentPopupName() != "Day7RewardPopup") ::_exit(12);
  // The baseline is forced to disk before the press: the parent has no other way to learn the
  // coins held before, and a run killed before collecting still needs a stored wallet to compare.
  Pallomir::Wallet::Save();
  rt::Prefs::SetInt("kill.coinsBefore", Pallomir::Wallet::GetItemCount("coin"));
  rt::Prefs::Save();
  const int frames = std::atoi(std::getenv(kKillFrames));
  const rt::Vector2 at = ScreenPoint(Find("Day7RewardPopup", "get"));
  // The press and release are injected by hand so that the number of frames after the release is
  // exact. With 0 the program dies before any frame has seen the release.
  rt::Input::InjectMouseButton(0, true, at);
  Frame();
  rt::Input::InjectMouseButton(0, false, at);
  // SIGKILL cannot be caught, so no destructor or exit handler gets to save anything; only what
  // was already written survives.
  for (int i = 0; i < frames; ++i) Frame();
  ::kill(::getpid(), SIGKILL);
  ::_exit(11);
}

// Reads the coin count from the flat list of ids and counts: ["hammer", 2, "coin", 300] gives 300.
// Text that does not parse yields a discarded value instead of an exception, and that, a non-array
// or a missing coin entry gives -1. Testing `i + 1` against the size also covers an empty or
// odd-length list.
int StoredCoins(const std::string& walletText) {
  auto j = nlohmann::json::parse(walletText, nullptr, false);
  if (!j.is_array()) return -1;
  for (size_t i = 0; i + 1 < j.size(); i += 2)
    if (j[i] == "coin" && j[i + 1].is_number_integer()) return j[i + 1].get<int>();
  return -1;
}

// Runs the child in a process of its own; false when it did not die by SIGKILL within a minute.
bool RunChild(const std::filesystem::path& folder, int frames) {
  std::error_code ec;
  // Resolved before the fork. If it fails the path is empty, the exec fails and the child exits
  // with 127, which counts as a failure.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  pid_t child = ::fork();
  if (child == -1) return false;
  // The child replaces itself with a fresh program instead of going on in the forked copy, which
  // would carry over this process's game state but none of its other threads.
  if (child == 0) {
    ::setenv(kKillDir, folder.c_str(), 1);
    ::setenv(kKillFrames, std::to_string(frames).c_str(), 1);
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    quiet = std::freopen("/dev/null", "w", stderr);
    (void)quiet;
    ::execl(self.c_str(), self.c_str(), "--gtest_filter=Day7KillChild.PlaysToTheMomentAndDies", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // 6000 polls of 10 ms make up the minute. Any end other than SIGKILL, even a normal exit with 0,
  // returns false.
  for (int i = 0; i < 6000; ++i) {
    if (::waitpid(child, &status, WNOHANG) == child) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  // False although the child has now died by SIGKILL, because the signal came from here. The wait
  // before it reaps the process.
  return false;
}

TEST(Day7KillTest, AKillAtAnyMomentAfterTheBoxOpensLosesNeitherTheGiftNorMarksAnUncollectedDay) {
  const auto folder = std::filesystem::temp_directory_path() / ("nib-day7-" + std::to_string(::getpid()));
  // Frames after the press at which the child dies: before the release is answered, at the collection,
  // while the box opens, after the gift shows, after the coins landed.
  for (int frames : {0, 1, 2, 30, 70, 200}) {
    // Emptied for every moment; a day 0 collected by the previous child would leave this one
    // nothing to open.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(RunChild(folder, frames)) << "the child did not play to its moment (" << frames << " frames)";
    // Drops this process's own state, so that the values below come from the files, as they would
    // after a restart.
    rt::ResetAll();
    {
      rt::LogCapture quiet;
      ASSERT_TRUE(rt::Prefs::Open(folder.string()));
    }
    // The default of -1 tells a missing baseline from a wallet that held no coins.
    const int before = rt::Prefs::GetInt("kill.coinsBefore", -1);
    ASSERT_GE(before, 0) << frames;
    const bool collected = rt::Prefs::GetInt("Day7Reward0") == 1;
    // The day's key, the coins and the timer must agree: either all three show the collection or
    // none does.
    EXPECT_EQ(StoredCoins(rt::Prefs::GetString("wallet_inventory")), collected ? before + 100 : before)
        << "killed " << frames << " frames after the press";
    EXPECT_EQ(rt::Prefs::HasKey("dailyRewardDate"), collected) << frames;
    // At 0 and 1 frames either outcome is accepted as long as it is whole; from 2 frames on the
    // collection must have happened.
    if (frames >= 2) {
      EXPECT_TRUE(collected) << "collected by " << frames << " frames";
    }
    rt::ResetAll();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
