/*
 * Keeps the install and last-played stamps, turns pauses and resumes of the application into game
 * messages, and samples the frame rate. Settings go from JSON through FromJson into Apply, apart
 * from the engine callbacks. Awake publishes the component through Context, loads the stamps, logs
 * a banner and starts the endless routines. The recoverPoint field links a pause to its resume:
 * while it is set, neither sends OnGamePause and no ad is shown, and the resume clears it.
 * Measured frame rates go to Profile, whose session clock is restarted on each resume.
 */
#include "framework/platform/PlatformContext.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "framework/platform/Context.h"
#include "framework/platform/ControlCenter.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/Profile.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Time.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"

using Pallomir::Diagnostics::Debugger;
using rt::data::DateTime;

namespace {
// None means either a missing key or unreadable text; only the second logs a warning. The caller
// supplies the current time in both cases.
std::optional<DateTime> StoredTime(const char* key) {
  if (!rt::Prefs::HasKey(key)) return std::nullopt;
  auto parsed = DateTime::Parse(rt::Prefs::GetString(key));
  if (!parsed) rt::Log::Warning(std::string("PlatformContext : unreadable ") + key + ", using the current time");
  return parsed;
}

const char* PhaseName(rt::TouchPhase phase) {
  switch (phase) {
    case rt::TouchPhase::Began: return "Began";
    case rt::TouchPhase::Moved: return "Moved";
    case rt::TouchPhase::Stationary: return "Stationary";
    case rt::TouchPhase::Ended: return "Ended";
    case rt::TouchPhase::Canceled: return "Canceled";
  }
  return "";
}
}  // namespace

const char* PlatformContext::StoreTypeName(StoreType type) {
  static const char* names[] = {"AppleStore",      "GoogleStore", "Tstore",     "OllehStore", "AmazonStore",
                                "BlackBerryStore", "MacAppStore", "MetroStore", "WP8Store",   "FacebookStore"};
  int i = static_cast<int>(type);
  // The bound must match the length of the array and the loop in FromJson; an out-of-range value
  // gives empty text instead of a read past the end.
  return i >= 0 && i < 10 ? names[i] : "";
}

PlatformContext::Settings PlatformContext::Settings::FromJson(const nlohmann::json& j) {
  Settings s;
  s.pubID = j.value("pubID", "");
  s.appID = j.value("appID", "");
  s.appDisplayName = j.value("appDisplayName", "");
  s.revision = j.value("revision", "");
  s.sharedRevision = j.value("sharedRevision", "");
  s.storeKey = j.value("storeKey", "");
  // Taken only as an array of exactly three elements; otherwise the vector keeps its default.
  if (j.contains("prePosition") && j["prePosition"].is_array() && j["prePosition"].size() == 3)
    s.prePosition = {j["prePosition"][0].get<float>(), j["prePosition"][1].get<float>(), j["prePosition"][2].get<float>()};
  std::string store = j.value("storeType", "GoogleStore");
  // The match is exact, case included. A name that fits no entry leaves the GoogleStore default of
  // Settings in place.
  for (int i = 0; i < 10; ++i)
    if (store == StoreTypeName(static_cast<StoreType>(i))) s.storeType = static_cast<StoreType>(i);
  return s;
}

// The Awake banner prints appID and both revisions, so they show there only if this has run first.
void PlatformContext::Apply(const Settings& s) {
  pubID = s.pubID;
  appID = s.appID;
  appDisplayName = s.appDisplayName;
  prePosition = s.prePosition;
  revision = s.revision;
  sharedRevision = s.sharedRevision;
  storeType = s.storeType;
  storeKey = s.storeKey;
}

void PlatformContext::Awake() {
  Pallomir::Context::QVPlatform = this;
  // Awake does not write "lastPlayed"; only a pause or a quit does. The key is therefore missing
  // until one of them has happened, and a run that ended without either is followed by another
  // first run.
  isFirstRun = !rt::Prefs::HasKey("lastPlayed");
  lastPlayed = StoredTime("lastPlayed").value_or(DateTime::UtcNow());
  // Unlike the last-played stamp, a missing or unreadable install stamp is written back at once,
  // so later runs read the same moment.
  if (auto stored = StoredTime("installed")) {
    installed = *stored;
  } else {
    installed = DateTime::UtcNow();
    rt::Prefs::SetString("installed", installed.ToString());
  }

  rt::Log::Info("Initialize Debugger");
  rt::Log::Info(std::string("Debugger.EnableLocalLog:") + rt::data::BoolText(Debugger::EnableLocalLog()));
  std::string rule(60, '=');
  std::string banner = rule + "\n\t" + appID + " (" + Pallomir::NativeInterface::GetBundleIdentifier() +
                       ") Version: " + Pallomir::NativeInterface::GetBundleVersion() + "[r" + revision + "/" +
                       sharedRevision + "]";
  if (Debugger::EnableLocalLog()) banner += "\n\tADID: " + Pallomir::Profile::ADID();
  banner += "\n\tScreen - Width: " + std::to_string(rt::Screen::width()) +
            ", Height: " + std::to_string(rt::Screen::height()) + "\n" + rule;
  rt::Log::Info(banner);

  // The user level is looked at once, here; switching the bit on later does not start the echo for
  // this component.
  if (Pallomir::Profile::IsEchoInput()) {
    Debugger::Log("IsEchoInput");
    StartCoroutine(coEchoInput());
  }
  StartCoroutine(coRecordFPS());
}

// Logs only the first touch of each round, then yields so that the endless loop does not hold up
// the caller.
rt::Routine PlatformContext::coEchoInput() {
  for (;;) {
    if (rt::Input::touchCount() > 0) {
      rt::Touch t = rt::Input::GetTouch(0);
      Debugger::Log("EI] ", PhaseName(t.phase), " (", t.position.x, ",", t.position.y, ")");
    }
    co_yield nullptr;
  }
}

// Averages over the real time that passed, not over the nominal two seconds: 121 frames in 2.5 s
// give 48.4, recorded as 48. Real time keeps the sampling independent of the game's time scale.
rt::Routine PlatformContext::coRecordFPS() {
  int frames = rt::Time::frameCount();
  float since = rt::Time::realtimeSinceStartup();
  for (;;) {
    co_yield rt::WaitForSecondsRealtime{2.f};
    int framesNow = rt::Time::frameCount();
    float now = rt::Time::realtimeSinceStartup();
    // Without a positive interval the division has no meaning, so that sample is left out.
    if (now > since) Pallomir::Profile::UpdateFPSHistory(std::round((framesNow - frames) / (now - since)));
    frames = framesNow;
    since = now;
  }
}

void PlatformContext::OnApplicationPause(bool pause) {
  Debugger::Log("PlatformContext.OnApplicationPause ", pause, " recoverPoint: ", recoverPoint.value_or(""));
  if (pause) {
    // Only the preference changes; the lastPlayed member keeps the value loaded in Awake, the end
    // of the previous play.
    rt::Prefs::SetString("lastPlayed", DateTime::UtcNow().ToString());
    if (!recoverPoint) gameObject()->BroadcastMessage("OnGamePause", rt::Any(true), rt::SendMessageOptions::DontRequireReceiver);
    return;
  }
  if (!recoverPoint) {
    using Pallomir::PlatformServices;
    if (PlatformServices::HasAdFacade()) {
      // HasAdFacade tests ShowInterstitial alone, so the two video hooks are checked separately.
      // The flag is read before it is cleared below: a resume after a video ad shows no
      // interstitial, while the next one may.
      bool videoShown = PlatformServices::VideoAdShown && PlatformServices::VideoAdShown();
      if (!videoShown) PlatformServices::ShowInterstitial("resume", true);
      if (PlatformServices::SetVideoAdShown) PlatformServices::SetVideoAdShown(false);
    }
    gameObject()->BroadcastMessage("OnGamePause", rt::Any(false), rt::SendMessageOptions::DontRequireReceiver);
    Pallomir::ControlCenter::GetControlCenterInfo();
  }
  // Cleared on every resume, so a recover point covers a single trip. The session clock restarts
  // after both kinds of resume.
  recoverPoint.reset();
  Pallomir::Profile::UpdateSessionStartTime();
}

void PlatformContext::OnApplicationQuit() {
  Debugger::Log("PlatformContext.OnApplicationQuit recoverPoint: ", recoverPoint.value_or(""));
  rt::Prefs::SetString("lastPlayed", DateTime::UtcNow().ToString());
}
