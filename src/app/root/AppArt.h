#pragma once
// Small builders the game's own screens and popups lay themselves out with: toolkit sprites from an
// atlas of assets/art, text meshes in the game's font, and buttons (a sprite with a collider, a touch
// item that sends its click as a named message to the handler, and press feedback). Positions are in
// the member's world units (the 640 x 960 design screen is 6.4 x 9.6 units).
#include <string>
#include <string_view>

#include "runtime/Math.h"

namespace rt {
class GameObject;
class Transform;
namespace tk {
class Sprite;
class SlicedSprite;
class TextMesh;
class UIItem;
}  // namespace tk
}  // namespace rt

namespace AppArt {

rt::GameObject* Child(rt::Transform* parent, std::string name, rt::Vector3 localPosition = {});

// A sprite of the atlas, scaled uniformly by its transform.
rt::tk::Sprite* AddSprite(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                          rt::Vector3 localPosition = {}, float scale = 1.f);

// A line of text centred on its position; `height` is the wanted line height in world units.
rt::tk::TextMesh* AddText(rt::Transform* parent, std::string name, std::string_view text, rt::Vector3 localPosition,
                          float height, rt::Color color = rt::Color::white(), bool bold = true);

// Makes the object a button: a box collider around its sprite (or of `size` when given), a touch item
// whose click sends `method` (with the item) to `target`, and the press-scale feedback.
rt::tk::UIItem* MakeButton(rt::GameObject* go, rt::GameObject* target, std::string method, rt::Vector2 size = {});

// A sprite button in one call.
rt::tk::UIItem* AddButton(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                          rt::Vector3 localPosition, rt::GameObject* target, std::string method, float scale = 1.f);

// Every descendant named so (depth first, the object itself first); null when none is.
rt::GameObject* FindDeep(rt::GameObject* root, std::string_view name);

}  // namespace AppArt
