#pragma once
// Where every analytics event of the game ends: the consent rule, the one event format and the
// analytics service. The format: the name with every "." replaced by "_", one parameter per value named
// "v1" ... "vN", each value as text (EventValue). An EU player's events are dropped until the terms are
// accepted; events before the analytics service's readiness check succeeded are dropped too. Names
// and values are kept within bounds (control characters replaced, long texts cut), and the values of a
// device-token event never reach the log.
//
// Events raised on another thread (the messaging service's token, remote configuration) are handed to
// the main thread, which alone reads the consent flags and the preference store.
//
// The component on the platform module object adds the start (the analytics identity, once per run),
// pause, resume and quit steps; it is the one owner of the session statistics.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Routine.h"
#include "runtime/vendor/Analytics.h"
#include "services/analytics/EventValue.h"

class FirebaseAnalyticsHelper : public rt::Behaviour {
  RT_COMPONENT(FirebaseAnalyticsHelper, rt::Behaviour, "FirebaseAnalyticsHelper")

 public:
  static constexpr std::size_t kMaxNameBytes = 100;
  static constexpr std::size_t kMaxValueBytes = 1024;
  static constexpr std::size_t kMaxValues = 25;
  static constexpr const char* kInterruptedKey = "FirebaseAnalytics.cielp";

  FirebaseAnalyticsHelper() = default;

  // Sends one event (see above).
  static void logEvent(const std::string& eventName, const EventValues& ps = {});
  // The format alone: the name the service receives and its parameters.
  static std::string EventName(std::string_view eventName);
  static rt::vendor::EventParameters Parameters(const EventValues& ps);
  // Events whose values identify the device (the push token) or a purchase (its order id): logs show
  // them by length only.
  static bool CarriesIdentifiers(std::string_view eventName);
  // The debug line of an event ("<head>" + name + " v1:<text>" ...), identifiers masked.
  static std::string DebugLine(std::string_view head, std::string_view eventName, const EventValues& ps);

  // Set by the level data: "." + the data set's postfix, after the versions of the identity.
  static void SetPrefix(std::string prefix);
  static const std::string& Prefix();
  static const std::string& StageName();

  // This helper's own stage bookkeeping (the game uses the tracker's).
  static void startStageEvent(const std::string& stage);
  static void endStageEvent(bool state, int starCount);
  static void logItemUse(const std::string& item, int count, int total, const std::string& where, float unitPrice);
  static void logItemBuy(const std::string& item, int count, int total, const std::string& where, float unitPrice);
  static void logItemEarn(const std::string& item, int count, int total, const std::string& where, float unitPrice);
  // Queued for the moment of quitting.
  static void logApplicationQuitEvent(const std::string& eventName, const EventValues& ps);
  // Waits up to about ten seconds for the readiness check, then logs the event (name unchanged).
  static rt::Routine CoLogEventToFirebase(std::string eventName, EventValues ps);

  // The session steps. A session is ended once: a quit after a pause adds nothing more.
  static void onStartSession();
  static void onEndSession();

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;
  rt::Routine CoInitProperty();

  static void Clear();

 private:
  static void LogEventToFirebase(const std::string& name, const EventValues& ps);
};
