/*
 * Turns a coin or booster movement into one analytics event by looking up the item's unit price
 * and multiplying it by the quantity. The name and price tables are indexed by the enum values, so
 * their order must follow the enums in the header.
 */
#include "services/analytics/EconomyLog.h"

#include "framework/diagnostics/Debugger.h"
#include "services/tracker/VORLUHelper.h"

const char* EconomyLog::Name(LOG_FROM from) {
  static const char* const kNames[] = {"EPISODE_CLEAR", "TUTORIAL", "CONTINUE", "DAILY_SPIN", "DAY7_REWARD", "READY", "ON_PLAYING", "EVENT"};
  auto i = static_cast<int>(from);
  return i >= 0 && i < 8 ? kNames[i] : "?";
}

const char* EconomyLog::Name(LOG_ITEM item) {
  static const char* const kNames[] = {"NONE", "COIN", "R_MOVE", "R_BOMB", "R_SCORE", "IG_HAMMER", "IG_MAGICWAND", "IG_HONEYBRUSH", "IG_MOVE"};
  auto i = static_cast<int>(item);
  return i >= 0 && i < 9 ? kNames[i] : "?";
}

std::optional<float> EconomyLog::price(LOG_ITEM item) {
  // Single-precision constants, as the values sent are.
  static const float kPrices[] = {0.f, 1.21f, 36.36f, 36.36f, 36.36f, 48.48f, 76.77f, 117.17f, 145.45f};
  auto i = static_cast<int>(item);
  // Index 0 is only a filler that keeps the table aligned with the enum; NONE and values outside
  // the table get no price.
  if (i <= 0 || i > 8) return std::nullopt;
  return kPrices[i];
}

void EconomyLog::SendEconomyLog(LOG_FROM from, LOG_TYPE logType, LOG_ITEM logItem, int quantity) {
  std::optional<float> unit = price(logItem);
  if (!unit) {
    Pallomir::Diagnostics::Debugger::LogWarning("EconomyLog.SendEconomyLog : ", Name(logItem), " has no price; nothing is sent");
    return;
  }
  // Three IG_HAMMER give 48.48 × 3 = 145.44. The quantity's sign carries through, while gain or
  // spend is told by logType alone.
  float value = *unit * static_cast<float>(quantity);
  VORLUHelper::logEvent("Economy", {Name(from), Name(logItem), static_cast<int>(logType), value});
}

// "move" means the R_MOVE item; no word leads to IG_MOVE.
EconomyLog::LOG_ITEM EconomyLog::ToLogItem(std::string_view word) {
  if (word == "coin") return LOG_ITEM::COIN;
  if (word == "move") return LOG_ITEM::R_MOVE;
  if (word == "bomb") return LOG_ITEM::R_BOMB;
  if (word == "score") return LOG_ITEM::R_SCORE;
  if (word == "hammer") return LOG_ITEM::IG_HAMMER;
  if (word == "magicwand") return LOG_ITEM::IG_MAGICWAND;
  if (word == "honeybrush") return LOG_ITEM::IG_HONEYBRUSH;
  return LOG_ITEM::NONE;
}
