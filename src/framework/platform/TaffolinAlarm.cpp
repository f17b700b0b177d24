/*
 * Schedules a batch of comeback notifications, each with a text picked at random for its day, and
 * keeps the player's opt-in and the fire dates in the preferences. RegisterComebackAlarm checks
 * the opt-in, then passes each entry to RegisterInternal, which records the date and hands the
 * alarm to the platform layer.
 */
#include "framework/platform/TaffolinAlarm.h"

#include <random>

#include "framework/platform/Alarm.h"
#include "runtime/Prefs.h"

using rt::data::DateTime;

// The second index runs parallel to dayOffsets, so both must keep the same length and order.
const std::array<std::array<const char*, 6>, 2> TaffolinAlarm::notifications = {{
    {"Sweet Hour\u23F0 Have fun with Nibbleton!", "Do you want to make delicious sweets?",
     "This game is SWEET!\u2728 Come back and see!", "Come back and play more SWEETS!",
     "Delicious treats await you! Come back and Play!", "AMAZING! Have you seen our latest update?"},
    {"Delicious Nibbleton awaits you!\u2665", "Ready for some tasty treats?", "Link your sweets! P-L-A-Y NOW!\u2B50",
     "Delicious treats await you!", "Link your sweets!\u2B50 Delicious treats await!",
     "It's time to win new levels!\u2B50\u2B50\u2B50"},
}};

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}
}  // namespace

void TaffolinAlarm::SeedRandom(uint32_t seed) { Generator().seed(seed); }

void TaffolinAlarm::RegisterComebackAlarm() {
  if (!ReceiveAlarm()) return;
  DateTime today = DateTime::Today();
  for (size_t i = 0; i < dayOffsets.size(); ++i) {
    // Counted from today's date, not from the current time: for i = 1 on 10 May this gives 13 May
    // at 20:00.
    DateTime fire = today.AddDays(dayOffsets[i]).AddHours(20);
    // Drawn anew for each day, so one batch can mix both sets.
    int set = std::uniform_int_distribution<int>(0, 1)(Generator());
    RegisterInternal("ZKBComebackAlarm" + std::to_string(i), notifications[set][i], fire, false);
  }
}

bool TaffolinAlarm::ReceiveAlarm() { return rt::Prefs::GetInt("ReceiveAlarm", 1) == 1; }

// Only stores the choice, which RegisterComebackAlarm reads on its next call.
void TaffolinAlarm::SetReceiveAlarm(bool value) {
  rt::Prefs::SetInt("ReceiveAlarm", value ? 1 : 0);
  rt::Prefs::Save();
}

void TaffolinAlarm::AllUnregister() { Pallomir::Alarm::AllUnregister(); }

void TaffolinAlarm::RegisterInternal(const std::string& key, const std::string& message, DateTime alarmTime, bool) {
  rt::Prefs::SetString("ALARM_FIRE_DATE_" + key, alarmTime.Format("yyyy/MM/dd 00:00:00"));
  // The comeback notifications are always silent.
  Pallomir::Alarm::Register(key, title, message, alarmTime, false);
  rt::Prefs::Save();
}

void TaffolinAlarm::UnregisterInternal(const std::string& key) {
  Pallomir::Alarm::Unregister(key);
  rt::Prefs::SetString("ALARM_FIRE_DATE_" + key, "");
  rt::Prefs::Save();
}
