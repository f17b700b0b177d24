/*
 * Exercises the static player profile against stored preferences, a pinned UTC clock and simulated
 * frames. State lives in two places, the preferences and Profile's own memory, and much of what is
 * tested is how one is filled from the other. Tests therefore seed preferences before the first
 * Profile call that reads them, and use ResetOne to imitate a restart that forgets the memory but
 * keeps the preferences.
 */
#include <cmath>

#include "PlatformFixture.h"
#include "runtime/data/Crypto.h"

using namespace Pallomir;

class ProfileTest : public PlatformTest {};

// Receives the version broadcast.
class VersionWatcher : public rt::Behaviour {
  RT_COMPONENT(VersionWatcher, rt::Behaviour, "Tests.VersionWatcher")
 public:
  // One entry per broadcast, holding its arguments in order: the old version, then the new one.
  std::vector<std::vector<std::string>> seen;
  void OnAppVersionChanged(const std::vector<std::string>& v) { seen.push_back(v); }
};
// Ties the message name to the handler; the broadcast reaches the watcher through this entry.
RT_MESSAGES(VersionWatcher, {"OnAppVersionChanged", &VersionWatcher::OnAppVersionChanged});

TEST_F(ProfileTest, FreshInstallationHasNoVersionChange) {
  auto* watcher = rt::GameObject::Create("root")->AddComponent<VersionWatcher>();
  PinUtc(2026, 4, 1, 10, 0);
  Profile::Init();
  std::string uuid = Profile::UUID();
  // 36 characters of GUID text plus the 5 of the "_GUID" suffix.
  EXPECT_EQ(uuid.size(), 36u + 5u);
  EXPECT_TRUE(rt::data::IsGuidText(uuid.substr(0, 36)));
  EXPECT_EQ(uuid.substr(36), "_GUID");
  EXPECT_EQ(rt::Prefs::GetString("UUID"), uuid);
  EXPECT_EQ(rt::Prefs::GetString("InstallVersion"), "1.0.0");
  EXPECT_EQ(rt::Prefs::GetString("CurrentVersion"), "1.0.0");
  EXPECT_FALSE(Profile::IsVersionChanged());
  EXPECT_TRUE(watcher->seen.empty());
  EXPECT_EQ(Profile::DaysAfterInstall(), 0);
}

TEST_F(ProfileTest, UpdateBroadcastsBothVersions) {
  auto* watcher = rt::GameObject::Create("root")->AddComponent<VersionWatcher>();
  // Stored versions make Init see an existing installation; without them it would record the
  // current version as the installed one and broadcast nothing.
  rt::Prefs::SetString("InstallVersion", "1.0.0");
  rt::Prefs::SetString("CurrentVersion", "1.0.0");
  host->version = "1.0.1";
  Profile::Init();
  ASSERT_EQ(watcher->seen.size(), 1u);
  EXPECT_EQ(watcher->seen[0], (std::vector<std::string>{"1.0.0", "1.0.1"}));
  EXPECT_TRUE(Profile::IsVersionChanged());
  EXPECT_EQ(Profile::OldVersion(), "1.0.0");
  EXPECT_EQ(rt::Prefs::GetString("CurrentVersion"), "1.0.1");
  EXPECT_EQ(Profile::InstallVersion(), "1.0.0");
}

TEST_F(ProfileTest, UserLevelBitsAndSummary) {
  // The low bits hold the ad frequency in units of 1/1024 and the high bits are flags: 0xF00 is
  // 3840, and 3840 / 1024 = 3.75; 0x100 is 256, giving 0.25. Zero and negative levels are replaced
  // by 1024, which is frequency 1 with no flags. Rows run in order on one profile, so the third
  // also shows local logging being switched off again.
  struct Row {
    int32_t lv;
    int32_t stored;
    bool logLocal;
    float frequency;
    const char* summary;
  } rows[] = {
      {1024, 1024, false, 1.f, "SU(False) LL(False) LR(False) EC(False) AT(False) DA(False) EI(False) FQ(1)"},
      {0x20000F00, 0x20000F00, true, 3.75f, "SU(False) LL(True) LR(False) EC(False) AT(False) DA(False) EI(False) FQ(3.75)"},
      {0x40000000 | 0x10000000 | 0x08000000 | 0x01000000 | 0x00800000 | 0x100, 0x59800100, false, 0.25f,
       "SU(True) LL(False) LR(True) EC(True) AT(False) DA(True) EI(True) FQ(0.25)"},
      {-5, 1024, false, 1.f, "SU(False) LL(False) LR(False) EC(False) AT(False) DA(False) EI(False) FQ(1)"},
      {0, 1024, false, 1.f, "SU(False) LL(False) LR(False) EC(False) AT(False) DA(False) EI(False) FQ(1)"},
  };
  for (const auto& r : rows) {
    Profile::SetUserLv(r.lv);
    EXPECT_EQ(rt::Prefs::GetInt("Profile.userLv"), r.stored) << r.lv;
    EXPECT_EQ(Diagnostics::Debugger::EnableLocalLog(), r.logLocal) << r.lv;
    EXPECT_FLOAT_EQ(Profile::AdFrequency(), r.frequency) << r.lv;
    EXPECT_EQ(Profile::ToString(), r.summary) << r.lv;
  }
  Profile::SetUserLv(Profile::BIG_MOUTH | 1024);
  EXPECT_TRUE(Profile::IsBigMouth());
  EXPECT_FALSE(Profile::IsEnableCheat());
}

TEST_F(ProfileTest, StoredUserLevelIsAppliedAtFirstUse) {
  // Written straight to the preferences, bypassing SetUserLv, so the getter below must load the
  // level and also pass the logging flag on to Debugger.
  rt::Prefs::SetInt("Profile.userLv", Profile::LOG_LOCAL | 1024);
  EXPECT_TRUE(Profile::IsLogLocal());
  EXPECT_TRUE(Diagnostics::Debugger::EnableLocalLog());
}

TEST_F(ProfileTest, TestServerStartsOnceWhenTheBitIsSet) {
  rt::LogCapture log;
  Profile::SetUserLv(Profile::AD_TEST | 1024);
  Profile::SetUserLv(Profile::AD_TEST | 1024);
  EXPECT_EQ(rt::GameObject::FindObjectsContaining("AppiumServer").size(), 1u);
  Profile::SetUserLv(1024);
  EXPECT_NE(rt::GameObject::Find("AppiumServer"), nullptr);  // clearing the bit stops nothing
}

TEST_F(ProfileTest, AdvertisingIdFallsBackToTheInstallationId) {
  std::string adid = Profile::ADID();
  EXPECT_EQ(adid, rt::Prefs::GetString("DeviceUniqueId"));
  EXPECT_EQ(adid.substr(36), "_GUID");

  ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Profile"));
  // The reset drops the remembered id and this drops the stored one, so the earlier fallback
  // cannot answer in place of the host's id.
  rt::Prefs::DeleteAll();
  host->adid = "38400000-8cf0-11bd-b23e-10b96e40000d";
  EXPECT_EQ(Profile::ADID(), "38400000-8cf0-11bd-b23e-10b96e40000d");
}

TEST_F(ProfileTest, InstallTimeTextAndDaysAfterInstall) {
  PinUtc(2020, 1, 1, 23, 30);
  Profile::SetInstallTime(rt::data::DateTime::UtcNow());
  // The text is stored URL-encoded: spaces become "+" and colons become "%3A".
  EXPECT_EQ(rt::Prefs::GetString("InstallTime"), "2020-01-01+23%3A30%3A00+GMT");
  EXPECT_EQ(Profile::InstallTimeStr(), "2020-01-01+23%3A30%3A00+GMT");
  PinUtc(2020, 1, 2, 0, 10);
  // Only 40 minutes have passed, but the date has changed: days are counted by calendar date, not
  // by spans of 24 hours.
  EXPECT_EQ(Profile::DaysAfterInstall(), 1);

  // Read back after a restart, and an unreadable text starts again at the current time.
  ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Profile"));
  EXPECT_EQ(Profile::InstallTime().ToUniversalTime().ToString(), "2020-01-01 23:30:00");
  ASSERT_TRUE(rt::ResetOne(rt::Layer::Framework, "Profile"));
  // Must follow the reset and precede the getter, since the text is parsed when the install time
  // is first needed.
  rt::Prefs::SetString("InstallTime", "yesterday");
  rt::LogCapture log;
  EXPECT_EQ(Profile::InstallTime().ToUniversalTime().ToString(), "2020-01-02 00:10:00");
  EXPECT_TRUE(log.Contains("Profile.InstallTime parse Error : yesterday"));
  EXPECT_EQ(rt::Prefs::GetString("InstallTime"), "2020-01-02+00%3A10%3A00+GMT");
}

TEST_F(ProfileTest, DailySessionClockAndCounts) {
  PinUtc(2026, 6, 1, 10, 0);
  Profile::Init();
  Frames(1000, 0.1);
  // 1000 frames of 0.1 s make 100 s; the next 500 bring it to 150 s.
  EXPECT_NEAR(Profile::DailySessionTime(), 100.f, 0.01f);
  Frames(500, 0.1);
  EXPECT_NEAR(Profile::DailySessionTime(), 150.f, 0.01f);
  EXPECT_EQ(rt::Prefs::GetString("DailySessionDate"), "2026-06-01");

  PinUtc(2026, 6, 2, 0, 1);  // a new UTC day starts over with the session's time
  Frames(100, 0.1);
  // 150 s from before midnight plus 10 s after it: the running session is carried whole into the
  // new day, not cut at the date change.
  EXPECT_NEAR(Profile::DailySessionTime(), 160.f, 0.01f);
  EXPECT_EQ(rt::Prefs::GetString("DailySessionDate"), "2026-06-02");

  EXPECT_EQ(Profile::DailySessionCount(), 0);
  Profile::SetDailySessionCount(3);
  EXPECT_EQ(Profile::DailySessionCount(), 3);
  PinUtc(2026, 6, 3, 0, 1);
  // Unlike the session time, the count falls back to 0 once the date moves on.
  EXPECT_EQ(Profile::DailySessionCount(), 0);

  Profile::SetAccumSessionTime(1000.f);
  EXPECT_NEAR(Profile::AccumSessionTime(), 1000.f + Profile::ElapseTime(), 0.01f);
}

TEST_F(ProfileTest, FrameRateHistoryKeepsTheLast120Samples) {
  // With no samples there is no average, so callers get NaN rather than 0.
  EXPECT_TRUE(std::isnan(Profile::FPS()));
  for (int i = 1; i <= 121; ++i) Profile::UpdateFPSHistory(static_cast<float>(i));
  EXPECT_EQ(Profile::FPSHistory().size(), 120u);
  // The 121st sample pushes out the first, leaving 2 to 121, whose mean is (2 + 121) / 2 = 61.5.
  EXPECT_EQ(Profile::FPSHistory().front(), 2.f);
  EXPECT_FLOAT_EQ(Profile::FPS(), 61.5f);
}

TEST_F(ProfileTest, LastStageName) {
  EXPECT_EQ(Profile::LastStageName(), "initial");
  Profile::SetLastStageName("theme1_12");
  EXPECT_EQ(Profile::LastStageName(), "theme1_12");
  EXPECT_EQ(rt::Prefs::GetString("FirebaseAnalytics.LastStage"), "theme1_12");
}

TEST_F(ProfileTest, FrameRateIsSampledEveryTwoSeconds) {
  MakeContext();
  // 119 frames last about 1.98 s, just short of the two-second interval; three more reach about
  // 2.03 s, enough for exactly one sample.
  Frames(119, 1.0 / 60.0);
  EXPECT_TRUE(Profile::FPSHistory().empty());
  Frames(3, 1.0 / 60.0);
  ASSERT_EQ(Profile::FPSHistory().size(), 1u);
  EXPECT_NEAR(Profile::FPSHistory()[0], 60.f, 1.f);
}
