/*
 * Turns game events into analytics calls, and can also send event text to a separate endpoint by
 * HTTP GET. A stage is timed across startStageEvent and endStageEvent, and a preference key
 * written at a pause lets the next start report a stage that never ended. Awake fills the shared
 * state that CommonQuery reads, so it has to run before a query is built. SendLogQueue takes
 * entries from a bar-separated text in the preferences and hands each to SendLog, which queues it
 * again when the request fails.
 */
#include "services/tracker/VORLUHelper.h"

#include <sys/utsname.h>

#include <memory>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/PlatformContext.h"
#include "framework/platform/Profile.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Application.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/android/Java.h"
#include "runtime/data/DateTime.h"
#include "runtime/data/Encoding.h"
#include "runtime/net/HttpRequest.h"
#include "runtime/net/Reachability.h"
#include "runtime/vendor/Masking.h"
#include "runtime/vendor/Services.h"
#include "services/analytics/FirebaseAnalyticsHelper.h"
#include "services/attribution/AppsFlyerManager.h"
#include "services/attribution/ServiceKeys.h"

using Pallomir::Diagnostics::Debugger;

namespace {

struct State {
  std::string appID, version, OS, deviceModel, formatVersion = "2", storeType = "GoogleStore";
  std::string prefix, adRevision;
  float startTime = 0.f;
  std::string stageName;
  bool loggingStageEvent = false;
  std::string analyticsLogURL, analytics2LogURL;
};
// A function-local static is built on first use, so code that runs during static initialisation
// can reach the state in any order.
State& S() {
  static State s;
  return s;
}
// Initialising this constant is what registers Clear; the value itself is not read here.
const bool kReset = rt::RegisterReset(rt::Layer::Services, "VORLUHelper", &VORLUHelper::Clear);

std::string Escape(std::string_view s) { return rt::data::UrlEscape(s); }

std::string OperatingSystem() {
  struct utsname u {};
  if (::uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

std::string Sent() { return Escape(rt::data::DateTime::UtcNow().ToString() + " GMT"); }

}  // namespace

// Only the memory returns to its defaults; the queue and the interrupted stage stay in the
// preferences.
void VORLUHelper::Clear() { S() = State{}; }
void VORLUHelper::SetPrefix(std::string prefix) { S().prefix = std::move(prefix); }
void VORLUHelper::SetAdRevision(std::string revision) { S().adRevision = std::move(revision); }
const std::string& VORLUHelper::Version() { return S().version; }
void VORLUHelper::SetVersion(std::string version) { S().version = std::move(version); }
const std::string& VORLUHelper::StageName() { return S().stageName; }
bool VORLUHelper::LoggingStageEvent() { return S().loggingStageEvent; }

void VORLUHelper::logEvent(const std::string& eventName, const EventValues& ps) {
  FirebaseAnalyticsHelper::logEvent(eventName, ps);
  // The check spares building the debug text when info lines are off.
  if (Debugger::WillLogInfo()) Debugger::Log(FirebaseAnalyticsHelper::DebugLine("VORLUHelper.logEvent:", eventName, ps));
}

// ---- Stages and items ---------------------------------------------------------------------------------

void VORLUHelper::startStageEvent(const std::string& stage) {
  State& s = S();
  // endStageEvent deletes this key, so finding it means an earlier stage was paused and not ended
  // since. Report it before SetLastStageName below, while the profile still holds that stage's
  // name. The leading -1 sets it apart from an ended stage, which sends 1 or 0.
  if (rt::Prefs::HasKey(kInterruptedKey)) {
    logEvent("clearinfo", {"-1", rt::Prefs::GetFloat(kInterruptedKey), Pallomir::Profile::LastStageName(), "-1"});
    rt::Prefs::DeleteKey(kInterruptedKey);
  }
  Debugger::Log("VORLUHelper.startStageEvent: ", stage, " T:", rt::Time::time());
  Debugger::Assert(!s.loggingStageEvent, "stageEvent can only one at a time! : " + s.stageName + ":" + stage);
  s.loggingStageEvent = true;
  s.stageName = stage;
  Pallomir::Profile::SetLastStageName(stage);
  s.startTime = rt::Time::time();
}

void VORLUHelper::endStageEvent(bool state, int starCount, float narrowness) {
  State& s = S();
  float now = rt::Time::time();
  Debugger::Log("VORLUHelper.endStageEvent : ", s.stageName, " T:", now, "(", now - s.startTime, ")");
  Debugger::Assert(s.loggingStageEvent, "First, call startStageEvent ");
  // Without an open stage nothing is sent, and an interrupted key stays for the next start to
  // report.
  if (!s.loggingStageEvent) return;
  s.loggingStageEvent = false;
  // The values are positional. A stage started at 12 and ended at 57.5 with state true and 3 stars
  // sends 1, 45.5, the name, 3 and narrowness; with state false the star value is -1. The name is
  // cleared only afterwards because it is read here.
  logEvent("clearinfo", {state ? "1" : "0", now - s.startTime, s.stageName, state ? starCount : -1, narrowness});
  s.stageName.clear();
  rt::Prefs::DeleteKey(kInterruptedKey);
}

// The stage comes from the profile, not from the shared state, whose name is empty between stages.
// The three item events share this value order and differ only in the event name.
void VORLUHelper::logItemUse(const std::string& item, int count, int total, const std::string& where, float unitPrice) {
  logEvent("Tollvane.Use", {item, count, total, Pallomir::Profile::LastStageName(), where, unitPrice});
}
void VORLUHelper::logItemBuy(const std::string& item, int count, int total, const std::string& where, float unitPrice) {
  logEvent("Tollvane.Buy", {item, count, total, Pallomir::Profile::LastStageName(), where, unitPrice});
}
void VORLUHelper::logItemEarn(const std::string& item, int count, int total, const std::string& where, float unitPrice) {
  logEvent("Tollvane.Earn", {item, count, total, Pallomir::Profile::LastStageName(), where, unitPrice});
}

// ---- The component ------------------------------------------------------------------------------------

void VORLUHelper::Awake() {
  Pallomir::Context::VORLU = this;
  State& s = S();
  s.formatVersion.assign(1, '2');
  // Without a platform context the id stays as it was and the store type keeps its default.
  if (PlatformContext* platform = Pallomir::Context::QVPlatform.get()) {
    s.appID = platform->appID;
    s.storeType = PlatformContext::StoreTypeName(platform->storeType);
  }
  s.version = Pallomir::NativeInterface::GetBundleVersion();
  // Escaped once here, as is the device model, because CommonQuery appends both as they are; a
  // second escape would turn each % into %25.
  s.OS = Escape(OperatingSystem());
  s.deviceModel = Escape(rt::Application::deviceModel());
  s.analyticsLogURL = ServiceKeys::Current().analyticsLogURL;
  s.analytics2LogURL = ServiceKeys::Current().analytics2LogURL;
}

void VORLUHelper::Start() {
  Debugger::Log("VORLUHelper.Start");
  onStartSession();
}

void VORLUHelper::onStartSession() { Debugger::Log("VORLUHelper.onStartSession"); }
void VORLUHelper::onEndSession() { Debugger::Log("VORLUHelper.onEndSession"); }

void VORLUHelper::OnApplicationPause(bool pause) {
  if (pause) {
    // Stores the time played so far. Resuming leaves the key in place and a later pause overwrites
    // it, so it holds the value of the last pause until the stage ends.
    if (S().loggingStageEvent) rt::Prefs::SetFloat(kInterruptedKey, rt::Time::time() - S().startTime);
    onEndSession();
  } else {
    onStartSession();
  }
}

void VORLUHelper::OnApplicationQuit() { onEndSession(); }

// ---- The endpoint -------------------------------------------------------------------------------------

std::string VORLUHelper::CommonQuery(bool forLog) {
  const State& s = S();
  // One lambda serves both forms, so the logged query has the same fields as the sent one, with
  // the user, advertising and attribution ids masked.
  auto id = [forLog](const std::string& v) { return forLog ? rt::vendor::MaskSecret(v) : Escape(v); };
  std::string q = "log.qrv?a=" + Escape(s.appID);
  q += "&u=" + id(Pallomir::Profile::UUID());
  q += "&aid=" + id(Pallomir::Profile::ADID());
  q += "&v=" + Escape(s.version + s.prefix);
  q += "&f=" + s.formatVersion;
  q += "&s=" + s.storeType;
  q += "&o=" + s.OS;
  q += "&d=" + s.deviceModel;
  q += "&it=" + Pallomir::Profile::InstallTimeStr();
  q += "&iv=" + Escape(Pallomir::Profile::InstallVersion() + s.prefix);
  q += "&ar=" + Escape(s.adRevision);
  q += "&afid=" + id(rt::vendor::Services::attribution()->GetDeviceId());
  q += "&c=" + Escape(AppsFlyerManager::CampaignName());
  return q;
}

std::string VORLUHelper::EventPart(const std::string& eventName, const EventValues& ps) {
  std::string part = "&e=" + Escape(eventName);
  // Numbering starts at 1: the event clearinfo with the texts 1 and 7 gives
  // &e=clearinfo&v1=1&v2=7.
  for (std::size_t i = 0; i < ps.size(); ++i) part += "&v" + std::to_string(i + 1) + "=" + Escape(ps[i].text());
  return part;
}

bool VORLUHelper::QueueLog(const std::string& param) {
  std::string text = rt::Prefs::GetString(kQueueKey);
  if (!text.empty() && text.front() == '|') text.erase(0, 1);
  // Each stored entry ends in a bar, so the count is the entries plus one: a|b| gives 3. With 99
  // entries it reaches 100, and the new entry is refused while the old ones stay.
  int pieces = 1;
  for (char c : text)
    if (c == '|') ++pieces;
  if (pieces >= kMaxQueuePieces) return false;
  rt::Prefs::SetString(kQueueKey, text + param + "|");
  rt::Prefs::Save();
  return true;
}

// The strings are taken by value because the routine's frame outlives the call and still needs
// them after the yield.
rt::Routine VORLUHelper::SendLog(std::string URL, std::string param, bool writeQueue) {
  if (!rt::android::IsAndroid()) co_return;  // only the device sends to the endpoint
  if (rt::net::Reachability() != rt::net::NetworkReachability::NotReachable) {
    Debugger::Log("VORLUHelper.SendLog logParam : ", CommonQuery(true), " Param : ", param);
    // The queue keeps only the event part. The common query and the ts time are built here, so a
    // queued event carries those of its sending, not of its creation.
    std::shared_ptr<rt::net::HttpRequest> request = rt::net::HttpRequest::Get(URL + CommonQuery(false) + param + "&ts=" + Sent());
    co_yield *request;
    Debugger::Log("VORLUHelper.SendLog result : ", request->error());
    // An entry taken from the queue that failed goes back, so it is not lost with the request.
    if (writeQueue && !request->error().empty()) QueueLog(param);
    co_return;
  }
  Debugger::Log("VORLUHelper.SendLog NetworkReachability.NotReachable");
  if (writeQueue) QueueLog(param);
}

rt::Routine VORLUHelper::SendLogQueue() {
  for (;;) {
    if (rt::net::Reachability() != rt::net::NetworkReachability::NotReachable) {
      std::string entry = PopLogQueue();
      if (!entry.empty()) {
        // Removed before the request starts, so the next pass cannot send the same entry again
        // while it is under way. A failed entry returns at the end of the queue, which changes the
        // order.
        DeleteLogQueue(entry);
        Pallomir::TaskManager::StartRoutine(SendLog(S().analyticsLogURL, entry, true));
      }
    }
    // Kept outside the conditions so that every pass yields; an offline or empty pass would
    // otherwise loop without giving control back.
    co_yield rt::WaitForSeconds{1.5f};
  }
}

std::string VORLUHelper::PopLogQueue() {
  std::string text = rt::Prefs::GetString(kQueueKey);
  if (text.empty()) return {};
  Debugger::Log("VORLULogQueue:", text);
  std::size_t bar = text.find('|');
  // For a|b| this returns a and leaves the stored text unchanged; removal is DeleteLogQueue's
  // part.
  return text.substr(0, bar);
}

void VORLUHelper::DeleteLogQueue(const std::string& log) {
  std::string text = rt::Prefs::GetString(kQueueKey);
  if (text.empty()) return;
  std::string entry = log + "|";
  // One copy only: identical events queued twice are two events, and the other one stays.
  std::size_t at = text.find(entry);
  // The match must begin at the start or after a bar, so the tail of a longer entry is not cut
  // off.
  if (at != std::string::npos && (at == 0 || text[at - 1] == '|')) text.erase(at, entry.size());
  rt::Prefs::SetString(kQueueKey, text);
}

std::string VORLUHelper::EncodeWithKey(const std::string& text, const std::string& key) {
  // Also keeps the modulo below from dividing by zero.
  if (key.empty()) return rt::data::Base64Encode(text);
  std::string bytes(text.size(), '\0');
  // With the text AB and a single space as key, 0x41 and 0x42 become 0x61 and 0x62, and the result
  // is YWI=.
  for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>((text[i] ^ key[i % key.size()]) & 0xff);
  return rt::data::Base64Encode(bytes);
}
