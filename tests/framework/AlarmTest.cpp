/*
 * Checks how local notifications are planned, cancelled, stored and handed to the Android plugin.
 * A registration takes the smallest free index, joins a static list that is also kept as JSON in
 * Prefs, and is passed to the plugin; a key in Prefs leads back to the index, so that it can be
 * replaced or cancelled by name. Dates are worked out from the current time, so tests that compare
 * them pin the clock first. A restart is played by resetting the static list and calling Init(),
 * which reads the stored JSON back.
 */
#include <set>

#include "PlatformFixture.h"
#include "framework/platform/Alarm.h"
#include "framework/platform/TaffolinAlarm.h"
#include "runtime/testing/RecordingJavaHost.h"

using namespace Pallomir;
using rt::android::JavaValue;
using rt::data::DateTime;

class AlarmTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // A fixed seed makes the choice between the two sets of texts the same on each run.
    TaffolinAlarm::SeedRandom(7);
  }
  static void PinLocal(int y, int mo, int d, int h, int mi) {
    // The parts are local time but the override takes UTC. Converting here keeps the expected
    // dates the same in whatever time zone the tests run.
    DateTime::SetUtcNowOverride(DateTime::FromParts(y, mo, d, h, mi)->ToUniversalTime());
  }
  // Keeps the order of the list, so comparing the result checks the order of the entries along
  // with their indexes.
  static std::vector<int> Indexes() {
    std::vector<int> out;
    for (const auto& e : Alarm::entrys()) out.push_back(e.index);
    return out;
  }
};

TEST_F(AlarmTest, ComebackNotificationsAtEightOnTheirDays) {
  PinLocal(2026, 3, 1, 21, 0);
  rt::LogCapture log;
  TaffolinAlarm::RegisterComebackAlarm();
  ASSERT_EQ(Alarm::AlarmCount(), 6);
  // These are 1, 3, 7, 14, 21 and 28 days after the pinned 1 March, each at 20:00. The clock
  // stands at 21:00, so the hour of the current day plays no part.
  const char* days[] = {"2026-03-02 20:00:00", "2026-03-04 20:00:00", "2026-03-08 20:00:00",
                        "2026-03-15 20:00:00", "2026-03-22 20:00:00", "2026-03-29 20:00:00"};
  for (int i = 0; i < 6; ++i) {
    const auto& e = Alarm::entrys()[i];
    EXPECT_EQ(e.index, i);
    EXPECT_EQ(e.date.ToString(), days[i]);
    EXPECT_EQ(e.title, "Nibbleton");
    EXPECT_TRUE(e.msg == TaffolinAlarm::notifications[0][i] || e.msg == TaffolinAlarm::notifications[1][i]);
    std::string key = "ZKBComebackAlarm" + std::to_string(i);
    EXPECT_EQ(rt::Prefs::GetInt("QV_ALARM_" + key, -1), i);
    // The stored fire date keeps the day alone, with slashes and midnight: "2026-03-02 20:00:00"
    // becomes "2026/03/02 00:00:00".
    EXPECT_EQ(rt::Prefs::GetString("ALARM_FIRE_DATE_" + key), std::string(days[i]).substr(0, 10).replace(4, 1, "/").replace(7, 1, "/") + " 00:00:00");
  }
  EXPECT_EQ(log.Count("Pallomir.Alarm - Register"), 6);

  // A second pause replaces each notification of its key.
  TaffolinAlarm::RegisterComebackAlarm();
  EXPECT_EQ(Alarm::AlarmCount(), 6);
  EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

  // The resume cancels all of them.
  TaffolinAlarm::AllUnregister();
  EXPECT_EQ(Alarm::AlarmCount(), 0);
  // The emptied list is written out too, so a restart after a resume does not bring the cancelled
  // entries back.
  EXPECT_EQ(rt::Prefs::GetString("Alarm"), "[]");
}

TEST_F(AlarmTest, BothTextSetsAreDrawn) {
  PinLocal(2026, 3, 1, 21, 0);
  std::set<std::string> seen;
  // One registration shows one text for the first day, so it takes several draws to meet both.
  // Comparing whole sets also rules out a third text.
  for (int round = 0; round < 20; ++round) {
    TaffolinAlarm::RegisterComebackAlarm();
    seen.insert(Alarm::entrys()[0].msg);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Sweet Hour\u23F0 Have fun with Nibbleton!", "Delicious Nibbleton awaits you!\u2665"}));
}

TEST_F(AlarmTest, SwitchedOffSchedulesNothing) {
  TaffolinAlarm::SetReceiveAlarm(false);
  EXPECT_FALSE(TaffolinAlarm::ReceiveAlarm());
  // The switch is checked inside this call, so a caller may register without asking first.
  TaffolinAlarm::RegisterComebackAlarm();
  EXPECT_EQ(Alarm::AlarmCount(), 0);
  TaffolinAlarm::SetReceiveAlarm(true);
  EXPECT_TRUE(TaffolinAlarm::ReceiveAlarm());
}

TEST_F(AlarmTest, SmallestFreeIndex) {
  PinLocal(2026, 3, 1, 12, 0);
  for (int i = 0; i < 4; ++i) Alarm::RegisterInternal("t", "m", DateTime::Now().AddHours(1 + i), false);
  Alarm::UnregisterInternal(2);
  EXPECT_EQ(Indexes(), (std::vector<int>{0, 1, 3}));
  // The gap left by 2 is filled first. With 0 to 3 taken again, the next index is 4.
  EXPECT_EQ(Alarm::RegisterInternal("t", "m", DateTime::Now().AddHours(9), false), 2);
  EXPECT_EQ(Alarm::RegisterInternal("t", "m", DateTime::Now().AddHours(9), false), 4);
}

TEST_F(AlarmTest, APastTimeSchedulesNothingAndKeepsTheOlderOne) {
  PinLocal(2026, 3, 1, 12, 0);
  Alarm::Register("k", "t", "m", DateTime::Now().AddHours(2), false);
  // The same key with a time already gone by. The time has to be checked before the older entry is
  // dropped, or the key would end up with no notification at all.
  Alarm::Register("k", "t", "m2", DateTime::Now().AddHours(-1), false);
  ASSERT_EQ(Alarm::AlarmCount(), 1);
  EXPECT_EQ(Alarm::entrys()[0].msg, "m");
}

TEST_F(AlarmTest, RestartRestoresTheListAndABadRecordIsKept) {
  PinLocal(2026, 3, 1, 21, 0);
  TaffolinAlarm::RegisterComebackAlarm();
  std::string stored = rt::Prefs::GetString("Alarm");
  // Clears the list in memory while Prefs keep their content, which is what Init() finds after a
  // real restart.
  ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Alarm"));  // a restart
  Alarm::Init();
  ASSERT_EQ(Alarm::AlarmCount(), 6);
  EXPECT_EQ(Alarm::entrys()[5].date.ToString(), "2026-03-29 20:00:00");
  EXPECT_EQ(Alarm::ToJson(Alarm::entrys()), stored);

  // Four ways to be unreadable: text cut short, an object in place of the list, an index that is
  // not a number, and a date that is not one.
  for (std::string bad : {"[{\"index\":0,", "{\"index\":0}", "[{\"index\":\"x\",\"date\":\"2026-03-02T20:00:00\"}]",
                          "[{\"index\":0,\"date\":\"soon\"}]"}) {
    ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Alarm"));  // a restart
    rt::Prefs::SetString("Alarm", bad);
    rt::LogCapture log;
    Alarm::Init();
    EXPECT_EQ(Alarm::AlarmCount(), 0) << bad;
    EXPECT_EQ(log.Count(rt::LogType::Error, "Alarm.Init : the stored list does not parse"), 1) << bad;
    // Init() starts with an empty list but leaves the stored text as it was, so reading a bad
    // record does not destroy it.
    EXPECT_EQ(rt::Prefs::GetString("Alarm"), bad);
  }
}

TEST_F(AlarmTest, NativePluginCallsAndFailures) {
  auto java = rt::android::RecordingJavaHost::Create();
  rt::android::ScopedJavaHost scoped(java);
  java->Returns(AlarmAndroid::kClass, "instance", java->NewObjectValue(AlarmAndroid::kClass));
  java->Returns(AlarmAndroid::kClass, "registNotification", JavaValue(true));
  PinLocal(2026, 3, 1, 21, 0);
  TaffolinAlarm::RegisterComebackAlarm();
  auto calls = java->CallsTo("registNotification");
  // Looks at the second call, because its index of 1 cannot be mistaken for a default of 0. The
  // arguments are message, title, local time, a flag and the index.
  ASSERT_EQ(calls.size(), 6u);
  ASSERT_EQ(calls[1].args.size(), 5u);
  EXPECT_EQ(calls[1].args[0].AsString(), Alarm::entrys()[1].msg);
  EXPECT_EQ(calls[1].args[1].AsString(), "Nibbleton");
  EXPECT_EQ(calls[1].args[2].AsString(), "2026-03-04 20:00:00");
  EXPECT_EQ(calls[1].args[3], JavaValue(false));
  EXPECT_EQ(calls[1].args[4], JavaValue(int32_t{1}));

  rt::LogCapture log;
  // The plugin now refuses to cancel. The failures are counted in the log, but the entries leave
  // the list all the same.
  java->Returns(AlarmAndroid::kClass, "unregistNotification", JavaValue(false));
  TaffolinAlarm::AllUnregister();
  EXPECT_EQ(java->CallsTo("unregistNotification").size(), 6u);
  EXPECT_TRUE(log.Contains("AllUnregister failCnt : 6"));
  EXPECT_EQ(Alarm::AlarmCount(), 0);

  java->Returns(AlarmAndroid::kClass, "registNotification", JavaValue(false));
  Alarm::Register("a", "t", "m", 1.0, true);
  EXPECT_TRUE(log.Contains("AlarmRegister Fail"));
  java->Throws(AlarmAndroid::kClass, "registNotification", "java.lang.SecurityException: no notifications");
  Alarm::Register("b", "t", "m", 1.0, true);
  EXPECT_EQ(log.Count(rt::LogType::Error, "java.lang.SecurityException: no notifications"), 1);
  EXPECT_EQ(Alarm::AlarmCount(), 2);  // kept as registered
  java->Returns(AlarmAndroid::kClass, "unregistNotification", JavaValue(true));
  Alarm::Unregister("a");
  EXPECT_FALSE(log.Contains("AlarmUnregister failCnt"));
  // "a" had index 0 and "b" index 1. Cancelling "a" does not renumber "b", whose index the plugin
  // was given.
  EXPECT_EQ(Indexes(), std::vector<int>{1});
  EXPECT_FALSE(rt::Prefs::HasKey("QV_ALARM_a"));
  EXPECT_EQ(java->LiveHandles(), 1u);  // only the scripted plugin object: every handle was released
}
