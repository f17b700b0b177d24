// The desktop analytics client's database: every event kept with its time and session, the newest
// rows only, device tokens by length, and damaged, read-only or impossible files survived.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RuntimeFixture.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/DesktopAnalyticsStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using rt::vendor::DesktopAnalyticsStore;

namespace {

// Counts databases set aside by the start of their file name, whatever follows it. Names holding
// "-wal" are left out, so a database moved together with its write-ahead log counts as one.
int AsideCount(const nib::test::TempDir& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir.Path()))
    if (e.path().filename().string().find("analytics.sqlite.damaged-") == 0 &&
        e.path().filename().string().find("-wal") == std::string::npos)
      ++n;
  return n;
}

TEST(DesktopAnalyticsStore, KeepsEveryEventWithItsTimeAndSessionInOrder) {
  nib::test::TempDir dir;
  DesktopAnalyticsStore store(dir.Path());
  // v10 stands after v2, where a sort by text would put it before, so the comparison below also
  // proves that parameters come back in the order given.
  store.Add("Tollvane_Use", {{"v1", "hammer"}, {"v2", "1"}, {"v10", "x"}});
  store.Add("session", {});
  store.Flush();
  auto events = store.ReadAll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "Tollvane_Use");
  EXPECT_EQ(events[0].parameters, (rt::vendor::EventParameters{{"v1", "hammer"}, {"v2", "1"}, {"v10", "x"}}));
  EXPECT_EQ(events[1].name, "session");
  EXPECT_TRUE(events[1].parameters.empty());
  EXPECT_EQ(events[0].session, store.session());
  EXPECT_EQ(events[0].time.size(), 23u);  // yyyy-MM-dd HH:mm:ss.fff
  EXPECT_TRUE(fs::exists(dir / "analytics.sqlite"));
}

TEST(DesktopAnalyticsStore, KeepsTheNewestEventsOnlyAndCutsWhatIsTooLong) {
  nib::test::TempDir dir;
  rt::LogCapture log;
  // The second argument bounds the rows kept. Thirteen events are added, e0 to e11 and one with an
  // overlong name, so the five left are e8, e9, e10, e11 and the long one.
  DesktopAnalyticsStore store(dir.Path(), 5);
  for (int i = 0; i < 12; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'e');
    store.Add(name, {{"v1", std::string(10000, 'x')}});
    // Flushes after e0, e4 and e8, and leaves the rest to the flush after the loop. The bound
    // therefore has to hold across batches, not just within one.
    if (i % 4 == 0) store.Flush();  // several batches
  }
  store.Add(std::string(1000, 'n'), {{"v1", "control\x01\nchars"}});
  store.Flush();
  auto events = store.ReadAll();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events.front().name, "e8");
  EXPECT_EQ(events[0].parameters[0].second.size(), DesktopAnalyticsStore::kMaxValueBytes);
  EXPECT_EQ(events.back().name.size(), DesktopAnalyticsStore::kMaxNameBytes);
  EXPECT_EQ(events.back().parameters[0].second, "control\x01\nchars");  // stored as given
}

TEST(DesktopAnalyticsStore, StoresADeviceTokenByLengthOnly) {
  nib::test::TempDir dir;
  DesktopAnalyticsStore store(dir.Path());
  // The token has 19 characters, the number that replaces it in the stored value.
  store.Add("devicetoken", {{"v1", "secret-token-abcdef"}});
  store.Flush();
  auto events = store.ReadAll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].parameters[0].second, "***(19 chars)");
}

TEST(DesktopAnalyticsStore, ADamagedFileIsKeptAsideAndANewOneStarted) {
  nib::test::TempDir dir;
  // SQLite files open with a fixed header text; 4096 bytes of one repeated letter lack it, so this
  // can't be read as a database.
  dir.Write("analytics.sqlite", std::string(4096, '\x5a'));
  rt::LogCapture log;
  DesktopAnalyticsStore store(dir.Path());
  store.Add("after", {});
  store.Flush();
  EXPECT_EQ(AsideCount(dir), 1);
  ASSERT_EQ(store.ReadAll().size(), 1u);
  EXPECT_TRUE(log.Contains("kept aside"));
}

TEST(DesktopAnalyticsStore, AFileOfAnotherProgramIsKeptAsideToo) {
  nib::test::TempDir dir;
  {
    DesktopAnalyticsStore first(dir.Path());
    first.Add("one", {});
    first.Flush();
  }
  // Someone replaced the table with one of other columns (the sqlite3 shell, as a tester would).
  ASSERT_EQ(std::system(("sqlite3 " + (dir / "analytics.sqlite").string() +
                         " 'DROP TABLE events; CREATE TABLE events (x TEXT);'").c_str()),
            0);
  DesktopAnalyticsStore second(dir.Path());
  second.Add("two", {});
  second.Flush();
  auto events = second.ReadAll();
  // The swapped file is still a sound database with an events table, but without the columns the
  // store writes. The number of events isn't pinned, just that the new one comes last.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "two");
  EXPECT_EQ(AsideCount(dir), 1);
}

TEST(DesktopAnalyticsStore, AReadOnlyFileIsKeptAsideAndANewOneStarted) {
  nib::test::TempDir dir;
  {
    DesktopAnalyticsStore first(dir.Path());
    first.Add("one", {});
    first.Flush();
  }
  ::chmod((dir / "analytics.sqlite").c_str(), 0444);
  rt::LogCapture log;
  DesktopAnalyticsStore second(dir.Path());
  second.Add("two", {});
  second.Flush();
  EXPECT_EQ(AsideCount(dir), 1);
  auto events = second.ReadAll();
  // One event, not two: "one" went aside with the read-only file.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "two");
}

TEST(DesktopAnalyticsStore, AFolderThatCannotHoldADatabaseIsReportedOnceAndEventsAreCounted) {
  nib::test::TempDir dir;
  // A regular file stands where the folder should be, so no database can be created below it.
  std::string notAFolder = dir.Write("file", "x");
  rt::LogCapture log;
  DesktopAnalyticsStore store(notAFolder);
  // Each round adds and flushes by itself, so the failure comes up three times: one warning, yet
  // three events counted as dropped.
  for (int i = 0; i < 3; ++i) {
    store.Add("e", {});
    store.Flush();
  }
  EXPECT_EQ(log.Count(rt::LogType::Warning, "no database can be kept"), 1);
  EXPECT_EQ(store.dropped(), 3);
}

TEST(DesktopAnalytics, WritesNextToThePreferenceStoreOnlyOnceItIsOpenOnAFile) {
  nib::test::TempDir dir;
  rt::ResetAll();
  {
    rt::vendor::DesktopAnalytics inMemory;
    inMemory.LogEvent("before", {});
    inMemory.Flush();
    EXPECT_TRUE(inMemory.store()->path().empty());
  }
  ASSERT_TRUE(rt::Prefs::Open(dir.Path()));
  // A second client, made after the preferences are open on a folder. It reads back one event, so
  // "before", logged in memory, did not reach the file.
  rt::vendor::DesktopAnalytics client;
  client.LogEvent("Economy", {{"v1", "DAILY_SPIN"}});
  client.Flush();
  auto events = client.store()->ReadAll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].parameters[0].second, "DAILY_SPIN");
  EXPECT_EQ(client.store()->path(), (dir / "analytics.sqlite").string());
  // Leaves no preference store open on the temporary folder for the tests that follow.
  rt::ResetAll();
}

}  // namespace
