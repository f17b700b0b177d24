/*
 * Checks, formats and sends analytics events, and keeps the stage and session bookkeeping that
 * produces some of them. An event passes through logEvent, which moves to the main thread, tests
 * consent, bounds the texts and hands the result to LogEventToFirebase. Stage, session and quit
 * state sits in one shared State that Clear resets. A pause during a stage also stores the elapsed
 * time in the preferences, so the next stage start can report a stage that never reached its end.
 */
#include "services/analytics/FirebaseAnalyticsHelper.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/platform/Profile.h"
#include "framework/tasks/TaskManager.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/Application.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/vendor/Masking.h"
#include "runtime/vendor/Services.h"

using Pallomir::Diagnostics::Debugger;

namespace {

struct State {
  std::vector<std::function<void()>> quitFunctions;
  float startTime = 0.f;
  std::string stageName;
  std::string prefix;
  bool loggingStageEvent = false;
  bool identitySet = false;
  bool sessionOpen = true;  // a run starts with its session
};
State& S() {
  static State s;
  return s;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "FirebaseAnalyticsHelper", &FirebaseAnalyticsHelper::Clear);

const char kEULine[] = "FirebaseAnalytics.logEvent - EU users who don't consent can't use FirebaseAnalyticsHelper";

// Outside the EU this is never true, whatever the terms flag says.
bool ConsentMissing() { return Pallomir::Platform::IsEU() && !Pallomir::Platform::IsTOSAgreed(); }

// Control characters would break a log line or a stored row; a text past its bound is cut at a
// character boundary. True when something had to change.
bool Bound(std::string& s, std::size_t max, char replacement) {
  bool changed = false;
  for (char& c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      c = replacement;
      changed = true;
    }
  }
  if (s.size() > max) {
    // s[cut] is the first byte to go. If it continues a character, the cut moves back to that
    // character's lead byte: a three-byte character at bytes 1022 to 1024 with a bound of 1024 is
    // dropped whole, leaving 1022 bytes.
    std::size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 sequence
    s.resize(cut);
    changed = true;
  }
  return changed;
}

}  // namespace

void FirebaseAnalyticsHelper::Clear() { S() = State{}; }

void FirebaseAnalyticsHelper::SetPrefix(std::string prefix) { S().prefix = std::move(prefix); }
const std::string& FirebaseAnalyticsHelper::Prefix() { return S().prefix; }
const std::string& FirebaseAnalyticsHelper::StageName() { return S().stageName; }

bool FirebaseAnalyticsHelper::CarriesIdentifiers(std::string_view eventName) {
  return eventName == "devicetoken" || eventName == "purchase";  // the push token; a purchase's order id
}

std::string FirebaseAnalyticsHelper::EventName(std::string_view eventName) {
  std::string name(eventName);
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
}

rt::vendor::EventParameters FirebaseAnalyticsHelper::Parameters(const EventValues& ps) {
  rt::vendor::EventParameters out;
  out.reserve(ps.size());
  for (std::size_t i = 0; i < ps.size(); ++i) {
    // Numbering starts at 1 and null values keep their place as empty text, so {"1", 45.5f}
    // becomes v1 = "1", v2 = "45.5" and later positions never shift.
    std::string key = std::to_string(i + 1);
    key.insert(key.begin(), 'v');
    out.emplace_back(std::move(key), ps[i].text());
  }
  return out;
}

std::string FirebaseAnalyticsHelper::DebugLine(std::string_view head, std::string_view eventName, const EventValues& ps) {
  // Masking goes by event name, so a new event that carries an identifier must be added to
  // CarriesIdentifiers. The name may arrive here with its dots already replaced; the two listed
  // names contain none.
  bool mask = CarriesIdentifiers(eventName);
  std::string line(head);
  line += eventName;
  for (std::size_t i = 0; i < ps.size(); ++i) {
    line += " v";
    line += std::to_string(i + 1);
    line += ':';
    line += mask ? rt::vendor::MaskSecret(ps[i].text()) : ps[i].text();
  }
  return line;
}

void FirebaseAnalyticsHelper::logEvent(const std::string& eventName, const EventValues& ps) {
  // The name and values are captured by copy because the caller's references may be gone when the
  // main thread runs this.
  if (!rt::Application::IsMainThread()) {
    // The consent flags live in the preference store, which belongs to the main thread.
    Pallomir::TaskManager::ExecuteOnMainThread([eventName, ps] { logEvent(eventName, ps); });
    return;
  }
  if (ConsentMissing()) {
    Debugger::Log(kEULine);
    return;
  }
  std::string name = EventName(eventName);
  bool cut = Bound(name, kMaxNameBytes, '_');
  EventValues values;
  // Points at the caller's values unless one breaks a bound, so an ordinary event is not copied.
  // The rebuilt list is declared outside the branch because the pointer is still used after it.
  const EventValues* use = &ps;
  bool valuesCut = ps.size() > kMaxValues;
  if (!valuesCut)
    for (const EventValue& v : ps) {
      const std::string& t = v.text();
      bool bad = t.size() > kMaxValueBytes;
      for (std::size_t i = 0; !bad && i < t.size(); ++i)
        bad = static_cast<unsigned char>(t[i]) < 0x20 || t[i] == 0x7f;
      if (bad) {
        valuesCut = true;
        break;
      }
    }
  if (valuesCut) {
    // Values past the 25th are dropped; with 27 values, v26 and v27 are missing.
    for (std::size_t i = 0; i < ps.size() && i < kMaxValues; ++i) {
      // A null is added as a null again, since building it from its text would turn it into a
      // non-null empty string.
      if (ps[i].isNull()) {
        values.emplace_back();
        continue;
      }
      std::string t = ps[i].text();
      Bound(t, kMaxValueBytes, ' ');
      values.emplace_back(std::move(t));
    }
    use = &values;
  }
  if (cut || valuesCut) Debugger::LogWarning("FirebaseAnalytics.logEvent : the event ", name, " was kept within its bounds");
  LogEventToFirebase(name, *use);
  if (Debugger::WillLogInfo()) Debugger::Log(DebugLine("FirebaseAnalytics.logEvent:", name, *use));
}

void FirebaseAnalyticsHelper::LogEventToFirebase(const std::string& name, const EventValues& ps) {
  if (!Pallomir::Platform::CheckAndFixedFirebase()) {
    Debugger::LogError("Can not use Firebasere at LogEventToFirebase...");
    return;
  }
  rt::vendor::Services::analytics()->LogEvent(name, Parameters(ps));
}

// The parameters are taken by value because the coroutine outlives the call that starts it. It
// waits one second, then up to ten more while the check is unfinished. The name and values skip
// the bounds of logEvent.
rt::Routine FirebaseAnalyticsHelper::CoLogEventToFirebase(std::string eventName, EventValues ps) {
  co_yield rt::WaitForSecondsRealtime{1.f};
  for (int waits = 0; !Pallomir::Platform::FinishedCheckFirebase() && waits < 10; ++waits) {
    Debugger::Log("Trying to check Firebasere...");
    co_yield rt::WaitForSecondsRealtime{1.f};
  }
  // Tested after the waiting, so the consent that counts is the one in force at sending.
  if (ConsentMissing()) {
    Debugger::Log(kEULine);
    co_return;
  }
  if (Pallomir::Platform::CheckAndFixedFirebase())
    rt::vendor::Services::analytics()->LogEvent(eventName, Parameters(ps));
  else
    Debugger::Log("Can not use Firebasere at CoLogEventToFirebase...");
}

// ---- Stages and items ---------------------------------------------------------------------------------

void FirebaseAnalyticsHelper::startStageEvent(const std::string& stage) {
  State& s = S();
  // The key is left by a pause during a stage and removed by endStageEvent, so finding it here
  // means that stage never ended. It must be reported before SetLastStageName below, while the
  // profile still names the interrupted stage.
  if (rt::Prefs::HasKey(kInterruptedKey)) {
    logEvent("clearinfo", {"-1", rt::Prefs::GetFloat(kInterruptedKey), Pallomir::Profile::LastStageName(), "-1"});
    rt::Prefs::DeleteKey(kInterruptedKey);
  }
  Debugger::Log("FirebaseAnalytics.startStageEvent: ", stage, " T:", rt::Time::time());
  Debugger::Assert(!s.loggingStageEvent, "stageEvent can only one at a time! : " + s.stageName + ":" + stage);
  s.loggingStageEvent = true;
  s.stageName = stage;
  Pallomir::Profile::SetLastStageName(stage);
  s.startTime = rt::Time::time();
}

void FirebaseAnalyticsHelper::endStageEvent(bool state, int starCount) {
  State& s = S();
  Debugger::Log("FirebaseAnalytics.endStageEvent : ", s.stageName, " T:", rt::Time::time());
  Debugger::Assert(s.loggingStageEvent, "First, call startStageEvent ");
  if (!s.loggingStageEvent) return;
  s.loggingStageEvent = false;
  // A stage started at 12.0 s and won at 57.5 s with three stars sends "1", 45.5, the stage name
  // and 3; a lost one sends "0" and -1 stars.
  logEvent("clearinfo", {state ? "1" : "0", rt::Time::time() - s.startTime, s.stageName, state ? starCount : -1});
  s.stageName.clear();
  // A pause earlier in this stage may have stored a time; left in place, the next start would
  // report the finished stage as interrupted.
  rt::Prefs::DeleteKey(kInterruptedKey);
}

void FirebaseAnalyticsHelper::logItemUse(const std::string& item, int count, int total, const std::string& where, float unitPrice) {
  // The dot becomes "_" in logEvent, so the service receives "Tollvane_Use"; the buy and earn
  // events follow the same layout.
  logEvent("Tollvane.Use", {item, count, total, Pallomir::Profile::LastStageName(), where, unitPrice});
}
void FirebaseAnalyticsHelper::logItemBuy(const std::string& item, int count, int total, const std::string& where, float unitPrice) {
  logEvent("Tollvane.Buy", {item, count, total, Pallomir::Profile::LastStageName(), where, unitPrice});
}
void FirebaseAnalyticsHelper::logItemEarn(const std::string& item, int count, int total, const std::string& where, float unitPrice) {
  logEvent("Tollvane.Earn", {item, count, total, Pallomir::Profile::LastStageName(), where, unitPrice});
}

void FirebaseAnalyticsHelper::logApplicationQuitEvent(const std::string& eventName, const EventValues& ps) {
  // Only the event is stored now; consent and bounds are applied when it runs at quit.
  S().quitFunctions.push_back([eventName, ps] { logEvent(eventName, ps); });
}

// ---- Sessions and the component -----------------------------------------------------------------------

void FirebaseAnalyticsHelper::onStartSession() {
  Debugger::Log("FirebaseAnalytics.onStartSession");
  S().sessionOpen = true;
}

void FirebaseAnalyticsHelper::onEndSession() {
  Debugger::Log("FirebaseAnalytics.onEndSession");
  // The one owner of the statistics, and once per session: a quit that follows a pause adds nothing.
  if (!S().sessionOpen) return;
  S().sessionOpen = false;
  // Read before the setters below run, so the event carries the value from before this session is
  // booked.
  float daily = Pallomir::Profile::DailySessionTime();
  Pallomir::Profile::SetAccumSessionTime(Pallomir::Profile::AccumSessionTime());
  Pallomir::Profile::SetAccumSessionCount(Pallomir::Profile::AccumSessionCount() + 1);
  Pallomir::Profile::SetDailySessionCount(Pallomir::Profile::DailySessionCount() + 1);
  rt::Prefs::Save();
  logEvent("session", {Pallomir::Profile::ElapseTime(), daily, Pallomir::Profile::UsedMemory(), Pallomir::Profile::FPS()});
}

void FirebaseAnalyticsHelper::Awake() { Pallomir::TaskRunner::Instance(); }

void FirebaseAnalyticsHelper::Start() {
  Debugger::Log("FirebaseAnalytics.Start");
  onStartSession();
  StartCoroutine(CoInitProperty());
}

rt::Routine FirebaseAnalyticsHelper::CoInitProperty() {
  Debugger::Log("CoInitProperty in FirebaseAnalyticsHelper...");
  if (ConsentMissing()) {
    Debugger::Log(kEULine);
    co_return;
  }
  std::string afId = rt::vendor::Services::attribution()->GetDeviceId();
  Debugger::Log("AppsFlyerId : ", rt::vendor::MaskSecret(afId), " at FirebaseAnalyticsHelper.CoInitProperty");
  while (!Pallomir::Platform::FinishedCheckFirebase()) co_yield rt::NextFrame{};
  if (!Pallomir::Platform::CheckAndFixedFirebase()) {
    Debugger::Log("Can not use Firebasere in FirebaseAnalyticsHelper...");
    co_return;
  }
  // Tested after the wait, because two coroutines could both have been waiting; the first one
  // through sets the identity.
  if (S().identitySet) co_return;
  S().identitySet = true;
  auto analytics = rt::vendor::Services::analytics();
  analytics->SetUserId(Pallomir::Profile::ADID());
  // The prefix is read at this moment: version "1.2" with prefix ".b" gives "1.2.b", and with no
  // prefix set the version stands alone.
  analytics->SetUserProperty("iv", Pallomir::Profile::InstallVersion() + S().prefix);
  analytics->SetUserProperty("v", Pallomir::NativeInterface::GetBundleVersion() + S().prefix);
  analytics->SetUserProperty("af_id", afId);
  Debugger::Log("Complete CoInitProperty in FirebaseAnalyticsHelper...");
}

void FirebaseAnalyticsHelper::OnApplicationPause(bool pause) {
  if (pause) {
    // Stored before onEndSession so that its Prefs::Save writes this time too; the system may end
    // a paused app without a quit.
    if (S().loggingStageEvent) rt::Prefs::SetFloat(kInterruptedKey, rt::Time::time() - S().startTime);
    onEndSession();
  } else {
    onStartSession();
  }
}

void FirebaseAnalyticsHelper::OnApplicationQuit() {
  onEndSession();
  // Moved out first, so a function that queues another does not change the list being walked.
  std::vector<std::function<void()>> queued = std::move(S().quitFunctions);
  S().quitFunctions.clear();
  for (auto& f : queued) f();
  // Comes last because the session event and the queued events above still need the analytics
  // service.
  if (Pallomir::Platform::CheckAndFixedFirebase()) rt::vendor::Services::analytics()->DisposeDefaultApp();
}
