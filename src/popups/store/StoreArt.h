#pragma once
// What the store's popups are drawn with beside the level-flow kit (PopupKit): the "store" atlas (coin
// piles, pack pictures, badges, row backgrounds), the picture of a reward item, the layers the clipped
// list draws on, and the analytics of a purchase's rewards.
#include <string>
#include <string_view>

#include "runtime/Math.h"

namespace rt {
class GameObject;
class Transform;
namespace tk {
class SlicedSprite;
class Sprite;
}  // namespace tk
}  // namespace rt

namespace StoreArt {

inline constexpr std::string_view kAtlas = "store";

// The rows of the store's list are drawn (and touched) only through the list's own camera, which
// shows the list's window; a popup camera leaves this layer alone.
inline constexpr int kListLayer = 29;
// What flies out of the list over the popup (the bought coins) is drawn by both cameras.
inline constexpr int kOverListLayer = 28;

// A sprite of the store atlas.
rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector3 position,
                       float scale = 1.f);
// A sliced sprite of the store atlas, `size` pixels, centred on the position.
rt::tk::SlicedSprite* Sliced(rt::Transform* parent, std::string name, std::string_view sprite, rt::Vector2 size,
                             rt::Vector3 position);
// Shows the picture of a wallet item ("coin", "bomb", "hammer", ...) on the sprite, from the atlas
// that has it; an unknown item shows a coin.
void SetRewardIcon(rt::tk::Sprite* sprite, std::string_view itemId);
// A reward item's picture: the sprite, at a scale that suits that picture.
rt::tk::Sprite* RewardIcon(rt::Transform* parent, std::string name, std::string_view itemId, rt::Vector3 position,
                           float scale);

// The object and everything under it on one layer.
void SetLayer(rt::GameObject* go, int layer);

// The analytics of one reward of a purchase: the resource event (flow source, item type "iap") and the
// design event "resource:gain:<item>:<stage>".
void ReportPurchaseGain(std::string_view itemId, int count);

}  // namespace StoreArt
