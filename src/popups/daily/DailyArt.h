#pragma once
// What the two daily popups are built from besides the popups' common parts: the coin counter, the day
// cells of the attendance calendar with their boxes and gifts, the pooled flying coin, and a label whose
// colour-tagged span ("<color=#RRGGBBAA>…</color>") stands in a second text mesh of that colour.
#include <string>
#include <string_view>
#include <vector>

#include "popups/daily/Day7RewardPopupHandler.h"
#include "runtime/Math.h"
#include "runtime/Object.h"

namespace rt {
class GameObject;
class Transform;
namespace tk {
class Sprite;
class TextMesh;
}  // namespace tk
}  // namespace rt

namespace DailyArt {

inline constexpr std::string_view kAtlas = "daily";
inline constexpr const char* kCoinPool = "CoinItem";

struct CoinCounter {
  rt::Transform* root = nullptr;
  rt::tk::TextMesh* text = nullptr;
};
CoinCounter MakeCoinCounter(rt::Transform* parent, rt::Vector3 position);

struct DayCell {
  rt::GameObject* shine = nullptr;
  rt::GameObject* reward = nullptr;   // children "check"; day 0's also "coin"
  rt::GameObject* giftBox = nullptr;  // its animator has the states "idle" and "open"
};
DayCell MakeDayCell(rt::Transform* form, int day, const std::vector<Day7RewardPopupHandler::Gift>& gifts);

// A sprite by name from the daily atlas or, for the items, the popups atlas.
rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                       float scale = 1.f);
bool SetSprite(rt::tk::Sprite* sprite, std::string_view name);

// The text before a colour tag goes to `label`, the tagged span to `tagged` (shown below it), the tags
// themselves to neither.
void SetColourTagged(rt::tk::TextMesh* label, rt::tk::TextMesh* tagged, std::string_view text);

// The pooled coin of the coin flights.
void RegisterTemplates();

}  // namespace DailyArt
