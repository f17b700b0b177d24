#pragma once
// Local notifications: a persisted list of scheduled notifications, each with the smallest free index,
// caller keys mapped to indexes in the preference store, and the native plugin that posts them
// (AlarmAndroid on the device, AlarmDummy where there is none).
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/DateTime.h"
#include "runtime/data/Result.h"

namespace Pallomir {

class Alarm {
 public:
  struct Entry {
    int index = 0;
    std::string title;
    std::string msg;
    rt::data::DateTime date;
  };
  static constexpr const char* PREFIX = "QV_ALARM_";

  // Restores the list from "Alarm" when it is stored.
  static void Init();
  // Nothing happens when the time is not in the future.
  static void Register(const std::string& key, const std::string& title, const std::string& message,
                       rt::data::DateTime alarmTime, bool isSoundEnabled);
  // Hours from now; replaces an earlier notification of the same key.
  static void Register(const std::string& key, const std::string& title, const std::string& message,
                       double intervalHours, bool isSoundEnabled);
  static void Unregister(const std::string& key);
  static void AllUnregister();
  static int RegisterInternal(const std::string& title, const std::string& message, rt::data::DateTime date,
                              bool isSoundEnabled);
  static void UnregisterInternal(int index);
  static std::vector<Entry> GetUnregisterEntrys(int index);

  static const std::vector<Entry>& entrys();
  static int AlarmCount() { return static_cast<int>(entrys().size()); }
  // The list as stored under "Alarm", and back; none when the text does not parse.
  static std::string ToJson(const std::vector<Entry>& entries);
  static rt::data::Result<std::vector<Entry>> FromJson(const std::string& text);
  static const bool kReset;
};

// The maker's notification plugin ("com.pallomir.LocalNotification").
class AlarmAndroid {
 public:
  static constexpr const char* kClass = "com.pallomir.LocalNotification";
  static void Init() {}
  static void Register(int index, const std::string& title, const std::string& message, rt::data::DateTime date,
                       bool isSoundEnabled);
  static void Unregister(const std::vector<Alarm::Entry>& entries, int index);
  static void AllUnregister(const std::vector<Alarm::Entry>& entries);
};

// Platforms without the plugin: log lines only.
class AlarmDummy {
 public:
  static void Init() {}
  static void Register(int index, const std::string& title, const std::string& message, rt::data::DateTime date,
                       bool isSoundEnabled);
  static void Unregister(const std::vector<Alarm::Entry>& entries, int index);
  static void AllUnregister(const std::vector<Alarm::Entry>& entries);
};

}  // namespace Pallomir
