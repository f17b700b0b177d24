#pragma once
// The game's comeback notifications: six silent ones at 20:00 local time 1, 3, 7, 14, 21 and 28 days
// ahead, scheduled whenever the application goes to the background and cancelled when it comes back.
#include <array>
#include <cstdint>
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/data/DateTime.h"

class TaffolinAlarm : public rt::Behaviour {
  RT_COMPONENT(TaffolinAlarm, rt::Behaviour, "TaffolinAlarm")

 public:
  static constexpr std::array<int, 6> dayOffsets = {1, 3, 7, 14, 21, 28};
  static const std::array<std::array<const char*, 6>, 2> notifications;
  static constexpr const char* title = "Nibbleton";

  static void RegisterComebackAlarm();
  // True only while "ReceiveAlarm" holds 1 (the default).
  static bool ReceiveAlarm();
  static void SetReceiveAlarm(bool value);
  static void AllUnregister();
  static void RegisterInternal(const std::string& key, const std::string& message, rt::data::DateTime alarmTime,
                               bool isSoundEnabled);
  static void UnregisterInternal(const std::string& key);

  // The choice between the two text sets (tests seed it).
  static void SeedRandom(uint32_t seed);
};
