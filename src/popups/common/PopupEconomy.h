#pragma once
// The economy reports of the level-flow popups: what the game-analytics service hears when coins and
// boosters are gained or spent ("resource:gain:<id>:<stage>" / "resource:use:<id>:<stage>" design events
// with the amount, and resource events), and the maker's tracker log of where they came from or went.
#include <string>
#include <string_view>

namespace PopupEconomy {

// The design event and the resource event (flow source, the item as currency, item type "game").
void Gained(std::string_view itemId, int amount);
// The design event only.
void GainDesignEvent(std::string_view itemId, int amount);
// The design event and the resource event (flow sink).
void Used(std::string_view itemId, int amount);
void UseDesignEvent(std::string_view itemId, int amount);
// A purchase's reward: the resource event with item type "iap", the design event, the resource event
// with item type "game".
void GainedByPurchase(std::string_view itemId, int amount);

// Where the tracker's economy log says an item came from or went.
enum class From { EPISODE_CLEAR = 0, TUTORIAL = 1, CONTINUE = 2, DAILY_SPIN = 3, DAY7_REWARD = 4, READY = 5, ON_PLAYING = 6, EVENT = 7 };
enum class Kind { SUPPLY = 0, CONSUMPTION = 1 };
// The tracker's "Economy" event for an item by its wallet id.
void EconomyLog(From from, Kind kind, std::string_view itemId, int quantity);

}  // namespace PopupEconomy
