#pragma once
// The game's own event tracker, and the analytics entry point most of the game calls: the play
// screen's stage events ("clearinfo", with the interrupted stage kept under "VORLU.cielp" across a
// pause or a kill), the wallet's item events, the ad objects' impressions, the economy log and single
// events. Every event is forwarded unchanged to FirebaseAnalyticsHelper, which applies the consent rule
// and the format.
//
// The tracker's own endpoint (an HTTP GET of "log.qrv" with a fixed query, and an offline queue in the
// preference store) is present; nothing in the game starts it. Its identifiers never reach the log.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/Routine.h"
#include "services/analytics/EventValue.h"

class VORLUHelper : public rt::Behaviour {
  RT_COMPONENT(VORLUHelper, rt::Behaviour, "VORLUHelper")

 public:
  static constexpr const char* kInterruptedKey = "VORLU.cielp";
  static constexpr const char* kQueueKey = "VORLULogQueue";
  static constexpr int kMaxQueuePieces = 100;  // the queue holds at most 99 entries

  VORLUHelper() = default;

  static void logEvent(const std::string& eventName, const EventValues& ps = {});
  static void startStageEvent(const std::string& stage);
  static void endStageEvent(bool state, int starCount, float narrowness);
  static void logItemUse(const std::string& item, int count, int total, const std::string& where, float unitPrice);
  static void logItemBuy(const std::string& item, int count, int total, const std::string& where, float unitPrice);
  static void logItemEarn(const std::string& item, int count, int total, const std::string& where, float unitPrice);

  static void SetPrefix(std::string prefix);
  static void SetAdRevision(std::string revision);
  static const std::string& Version();
  static void SetVersion(std::string version);
  static const std::string& StageName();
  static bool LoggingStageEvent();

  // The endpoint (nothing in the game starts these).
  static rt::Routine SendLog(std::string URL, std::string param, bool writeQueue);
  static rt::Routine SendLogQueue();
  static std::string PopLogQueue();  // "" for an empty queue
  // Removes one occurrence of the entry: two identical events are two entries.
  static void DeleteLogQueue(const std::string& log);
  // Appends one entry (the offline branch of SendLog); false when the queue is full.
  static bool QueueLog(const std::string& param);
  // The query from "log.qrv?a=" through "&c="; with forLog the identifiers are shown by length only.
  static std::string CommonQuery(bool forLog);
  // The event part: "&e=" + escaped name (dots kept), then "&v<i>=" + escaped value text.
  static std::string EventPart(const std::string& eventName, const EventValues& ps);
  // Byte i = character i of text XOR character (i mod key length) of key; the result in Base64.
  // Not encryption: nothing may rely on it to keep a secret.
  static std::string EncodeWithKey(const std::string& text, const std::string& key);

  // The creation step (the settings of the platform context, the device, the endpoint).
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;
  static void onStartSession();
  // Logs its line only: the session statistics belong to the analytics helper.
  static void onEndSession();

  static void Clear();
};
