#pragma once
// Every coin and booster movement as the analytics event "Economy": where it happened, what moved,
// whether the player gained or spent it, and its value in the fixed price unit (unit price × quantity).
#include <optional>
#include <string>
#include <string_view>

class EconomyLog {
 public:
  enum class LOG_FROM { EPISODE_CLEAR = 0, TUTORIAL = 1, CONTINUE = 2, DAILY_SPIN = 3, DAY7_REWARD = 4, READY = 5, ON_PLAYING = 6, EVENT = 7 };
  enum class LOG_TYPE { SUPPLY = 0, CONSUMPTION = 1 };
  enum class LOG_ITEM {
    NONE = 0, COIN = 1, R_MOVE = 2, R_BOMB = 3, R_SCORE = 4, IG_HAMMER = 5, IG_MAGICWAND = 6, IG_HONEYBRUSH = 7, IG_MOVE = 8,
  };
  static const char* Name(LOG_FROM from);
  static const char* Name(LOG_ITEM item);

  // The unit price of an item (NONE has none).
  static std::optional<float> price(LOG_ITEM item);
  // "Economy" [from, item, type as 0/1, price × quantity]; an item without a price sends nothing.
  static void SendEconomyLog(LOG_FROM from, LOG_TYPE logType, LOG_ITEM logItem, int quantity);
  // The wallet's item words, exact and case-sensitive; any other word is NONE.
  static LOG_ITEM ToLogItem(std::string_view word);
};
