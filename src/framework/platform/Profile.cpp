/*
 * Keeps the player's and the installation's data in one State object, backed by preferences that
 * outlive the run. Members reach it through P(), which loads the stored user level on first use;
 * S() gives the bare object for set-up and reset. Identity and install values are created when
 * first asked for and then stored, so even a getter may write preferences. Session times are
 * differences between the engine clock and marks in State, so the marks must be moved at the right
 * moments for the totals to be correct.
 */
#include "framework/platform/Profile.h"

#include <cmath>
#include <limits>
#include <numeric>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Time.h"
#include "runtime/data/Crypto.h"
#include "runtime/data/Encoding.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/Reset.h"

namespace Pallomir {

using Diagnostics::Debugger;
using rt::data::DateTime;

namespace {
constexpr const char* kInstallTimePattern = "yyyy-MM-dd HH:mm:ss";

struct State {
  bool initialized = false;
  int32_t userLv = Profile::DEFAULT_USER_LV;
  float sessionStartTime = 0;
  float extraDailySessionTime = 0;
  std::string uuid, adid, installVersion;
  // MinValue stands for "not loaded yet"; InstallTime tests for it.
  DateTime installTime = DateTime::MinValue();
  bool isVersionChanged = false;
  std::string oldVersion, currentVersion;
  float usedMaxMemory = 0;
  std::deque<float> fpsHistory;
};
State& S() {
  static State s;
  return s;
}
// Set up on first use of any member.
State& P() {
  State& s = S();
  // The flag is set before SetUserLv because that function logs ToString, which reads the level
  // through P() again; set afterwards, the two would call each other without end.
  if (!s.initialized) {
    s.initialized = true;
    Profile::SetUserLv(rt::Prefs::GetInt("Profile.userLv", Profile::DEFAULT_USER_LV));
  }
  return s;
}
float EngineTime() { return rt::Time::time(); }
std::string TodayUtc() { return DateTime::UtcNow().Format("yyyy-MM-dd"); }
}  // namespace

int32_t Profile::UserLv() { return P().userLv; }

void Profile::SetUserLv(int32_t lv) {
  State& s = S();
  // Marks the set-up as done, so a level set before any other use is not replaced by the stored
  // one when P() first runs.
  s.initialized = true;
  // Zero and negative levels are replaced by the default, and the default is what gets stored.
  if (lv <= 0) {
    Debugger::LogError("Profile.SetUserLv out of range set to default : ", lv);
    lv = DEFAULT_USER_LV;
  }
  s.userLv = lv;
  rt::Prefs::SetInt("Profile.userLv", lv);
  // Must follow the assignment of userLv, since IsLogLocal reads the new level.
  Debugger::SetEnableLocalLog(IsLogLocal());
  Debugger::Log("Profile.SetUserLv: ", lv, "  ", ToString());
  // The lookup by name prevents a second server when the level is set again. Clearing the bit
  // later does not remove the object here.
  if (rt::Application::isPlaying() && IsAdTest() && !rt::GameObject::Find("AppiumServer")) {
    rt::GameObject* server = rt::GameObject::Create("AppiumServer");
    server->AddComponent("QXH.Server");
    rt::DontDestroyOnLoad(server);
  }
}

std::string Profile::ToString() {
  using rt::data::BoolText;
  // The frequency is four bits of the level in quarter steps: the default 1024 is 0x400, the mask
  // and shift leave 4, and 4 * 0.25 prints as FQ(1).
  return std::string("SU(") + BoolText(IsSuperUser()) + ") LL(" + BoolText(IsLogLocal()) + ") LR(" +
         BoolText(IsLogRemote()) + ") EC(" + BoolText(IsEnableCheat()) + ") AT(" + BoolText(IsAdTest()) + ") DA(" +
         BoolText(IsDummyAD()) + ") EI(" + BoolText(IsEchoInput()) + ") FQ(" +
         rt::data::FormatShortest(AdFrequency()) + ")";
}

// Until the two marks are set here they are 0, and session times count from the start of the
// engine clock.
void Profile::Init() {
  CheckCurrentVersion();
  UpdateSessionStartTime();
  UpdateExtraDailySessionTime();
}

void Profile::CheckCurrentVersion() {
  State& s = P();
  // Without a stored current version the install version is the reference. On a fresh installation
  // InstallVersion stores the bundle version itself, so no change is reported; with an install
  // version of 1.0 and a bundle version of 1.2, one is.
  s.oldVersion = rt::Prefs::HasKey("CurrentVersion") ? rt::Prefs::GetString("CurrentVersion") : InstallVersion();
  s.currentVersion = NativeInterface::GetBundleVersion();
  if (s.oldVersion != s.currentVersion) {
    Debugger::Log("Profile.OnAppVersionChanged ", s.oldVersion, " => ", s.currentVersion);
    Platform::BroadcastMessage("OnAppVersionChanged", rt::Any(std::vector<std::string>{s.oldVersion, s.currentVersion}));
    s.isVersionChanged = true;
  }
  // Written only after the comparison, so each change is reported by one check and the next run
  // compares against this version.
  rt::Prefs::SetString("CurrentVersion", s.currentVersion);
}

bool Profile::IsVersionChanged() { return P().isVersionChanged; }
std::string Profile::OldVersion() { return P().oldVersion; }
std::string Profile::CurrentVersion() { return P().currentVersion; }

std::string Profile::UUID() {
  State& s = P();
  if (!s.uuid.empty()) return s.uuid;
  s.uuid = rt::Prefs::GetString("UUID");
  // Saved immediately, because a new id lost with the process would make the next run a different
  // installation.
  if (s.uuid.empty()) {
    s.uuid = rt::data::NewGuid() + "_GUID";
    rt::Prefs::SetString("UUID", s.uuid);
    rt::Prefs::Save();
  }
  return s.uuid;
}

std::string Profile::ADID() {
  // The stable device id is written once per installation, so reading it again is the cache; only the
  // fallback to the installation id is remembered (and warned about) once per run.
  State& s = P();
  if (!s.adid.empty()) return s.adid;
  std::string id = NativeInterface::StaticAdvertiserIdentifier();
  if (!id.empty()) return id;
  Debugger::LogWarning("Profile.ADID not found using UUID");
  // Once the fallback is remembered, it is returned for the rest of the run, even if a device id
  // becomes available later.
  s.adid = UUID();
  return s.adid;
}

std::string Profile::InstallVersion() {
  State& s = P();
  if (!s.installVersion.empty()) return s.installVersion;
  if (rt::Prefs::HasKey("InstallVersion")) {
    s.installVersion = rt::Prefs::GetString("InstallVersion");
    return s.installVersion;
  }
  // Fills the same State that s refers to, so the return below gives the new value.
  SetInstallVersion(NativeInterface::GetBundleVersion());
  return s.installVersion;
}

void Profile::SetInstallVersion(const std::string& version) {
  P().installVersion = version;
  rt::Prefs::SetString("InstallVersion", version);
  rt::Prefs::Save();
}

DateTime Profile::InstallTime() {
  State& s = P();
  if (s.installTime == DateTime::MinValue()) {
    std::string stored = rt::Prefs::GetString("InstallTime");
    if (stored.empty()) {
      SetInstallTime(DateTime::Now());
    } else {
      std::string text = rt::data::UrlUnescape(stored);
      auto parsed = DateTime::ParseExact(text, "yyyy-MM-dd HH:mm:ss 'GMT'", rt::data::DateTimeKind::Utc);
      if (parsed) {
        // The stored text is UTC, but the member is kept in local time; InstallTimeStr and
        // DaysAfterInstall convert it back.
        s.installTime = parsed->ToLocalTime();
      } else {
        // Unreadable text is replaced by the current time and stored, so the days after
        // installation start again from today.
        Debugger::LogError("Profile.InstallTime parse Error : ", stored);
        SetInstallTime(DateTime::Now());
      }
    }
  }
  return s.installTime;
}

void Profile::SetInstallTime(DateTime value) {
  // The member must be set before InstallTimeStr is called, which reads it through InstallTime.
  // Still at MinValue, it would be loaded from the old text or lead back into this function.
  P().installTime = value;
  Debugger::Log("Profile.InstallTime is set to ", value.ToString());
  rt::Prefs::SetString("InstallTime", InstallTimeStr());
  rt::Prefs::Save();
}

std::string Profile::InstallTimeStr() {
  DateTime utc = InstallTime().ToUniversalTime();
  // Blanks as "+", the form the service and the crash reporter have always received.
  std::string text = utc.Format(kInstallTimePattern);
  text += " GMT";
  std::string escaped = rt::data::UrlEscape(text);
  std::string out;
  for (size_t i = 0; i < escaped.size(); ++i) {
    // "a%20b" becomes "a+b"; the extra 2 together with the loop's own step passes all three
    // characters.
    if (escaped.compare(i, 3, "%20") == 0) {
      out.push_back('+');
      i += 2;
    } else {
      out.push_back(escaped[i]);
    }
  }
  return out;
}

// Counts from UTC midnight of the install day, not from the install moment: installed at 23:00
// UTC, the result is already 1 at 01:00, since 25 hours are 1.04 days.
int16_t Profile::DaysAfterInstall() {
  DateTime installUtc = InstallTime().ToUniversalTime();
  auto midnight = DateTime::ParseExact(installUtc.Format("yyyy-MM-dd"), "yyyy-MM-dd", rt::data::DateTimeKind::Utc);
  double days = (DateTime::UtcNow() - midnight.value_or(installUtc.Date())).TotalDays();
  return static_cast<int16_t>(std::trunc(days));
}

std::string Profile::LastStageName() {
  P();
  return rt::Prefs::HasKey("VORLU.LastStage") ? rt::Prefs::GetString("VORLU.LastStage") : std::string("initial");
}

// Both keys are written together so that readers of either see the same stage; LastStageName reads
// the first.
void Profile::SetLastStageName(const std::string& name) {
  P();
  rt::Prefs::SetString("VORLU.LastStage", name);
  rt::Prefs::SetString("FirebaseAnalytics.LastStage", name);
  rt::Prefs::Save();
}

void Profile::UpdateSessionStartTime() { P().sessionStartTime = EngineTime(); }
void Profile::UpdateExtraDailySessionTime() { P().extraDailySessionTime = EngineTime(); }
float Profile::ElapseTime() { return EngineTime() - P().sessionStartTime; }

// Reading also stores. On the same UTC day the time since the last mark is added: with 300 stored,
// the mark at 40 and the clock at 100, the total is 360. The mark then moves to 100, so the next
// call does not add those 60 seconds again. On a new day the total restarts from the current
// session's whole elapsed time, including any part before midnight.
float Profile::DailySessionTime() {
  State& s = P();
  std::string today = TodayUtc();
  float total;
  if (rt::Prefs::GetString("DailySessionDate") == today) {
    total = rt::Prefs::HasKey("DailySessionTime")
                ? rt::Prefs::GetFloat("DailySessionTime") + (EngineTime() - s.extraDailySessionTime)
                : ElapseTime();
  } else {
    rt::Prefs::SetString("DailySessionDate", today);
    total = ElapseTime();
  }
  rt::Prefs::SetFloat("DailySessionTime", total);
  rt::Prefs::Save();
  UpdateExtraDailySessionTime();
  return total;
}

int Profile::DailySessionCount() {
  P();
  std::string today = TodayUtc();
  if (rt::Prefs::GetString("DailySessionCountDate") == today) return rt::Prefs::GetInt("DailySessionCount", 0);
  rt::Prefs::SetString("DailySessionCountDate", today);
  rt::Prefs::SetInt("DailySessionCount", 0);
  rt::Prefs::Save();
  return 0;
}

// Does not touch the stored date. On a new day DailySessionCount has to be read first; otherwise
// the next read finds the old date and resets this count to 0.
void Profile::SetDailySessionCount(int count) {
  P();
  rt::Prefs::SetInt("DailySessionCount", count);
  rt::Prefs::Save();
}

// Adds the running session without storing it. With 100 stored and 20 elapsed it gives 120; after
// storing 120, UpdateSessionStartTime must follow, or the next read counts the 20 twice.
float Profile::AccumSessionTime() { return rt::Prefs::GetFloat("AccumSessionTime", 0) + ElapseTime(); }

void Profile::SetAccumSessionTime(float seconds) {
  P();
  rt::Prefs::SetFloat("AccumSessionTime", seconds);
  rt::Prefs::Save();
}

int Profile::AccumSessionCount() {
  P();
  return rt::Prefs::GetInt("AccumSessionCount", 0);
}

void Profile::SetAccumSessionCount(int count) {
  P();
  rt::Prefs::SetInt("AccumSessionCount", count);
  rt::Prefs::Save();
}

float Profile::UsedMemory() { return NativeInterface::GetUsedMemoryByMegabytes(); }

float Profile::FPS() {
  // With no sample the mean is 0/0 (NaN), as the trackers have always read it.
  const auto& h = P().fpsHistory;
  float sum = std::accumulate(h.begin(), h.end(), 0.f);
  return h.empty() ? std::numeric_limits<float>::quiet_NaN() : sum / static_cast<float>(h.size());
}

void Profile::UpdateFPSHistory(float fps) {
  auto& h = P().fpsHistory;
  h.push_back(fps);
  // Keeps the newest 120 samples; at the two-second pace of PlatformContext that is about four
  // minutes.
  if (h.size() > 120) h.pop_front();
}

const std::deque<float>& Profile::FPSHistory() { return P().fpsHistory; }

// True when the stored moment has passed, and also when it is missing or unreadable, so bad text
// cannot hold reports back for good.
bool Profile::IsServerReportDate() {
  P();
  if (!rt::Prefs::HasKey("UserStaticsReportTime")) return true;
  std::string text = rt::Prefs::GetString("UserStaticsReportTime");
  auto parsed = DateTime::Parse(text);
  if (!parsed) {
    Debugger::LogError("Profile.IsServerReportDate DateTime Parse error", text, ", error message : ",
                       "not a date-time");
    return true;
  }
  return DateTime::Now() > *parsed;
}

const bool Profile::kReset = rt::RegisterReset(rt::Layer::Framework, "Profile", [] {
  // Clears memory only. The preferences stay, and the next P() loads the user level from them
  // again.
  S() = State{};
});

}  // namespace Pallomir
