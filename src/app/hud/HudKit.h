#pragma once
// The small builders the heads-up display and the play overlay are made of: a toolkit sprite, sliced
// sprite or text on its own child with a drawing order, a button (a touch item with a box collider that
// sends a named message to a target), and template registration under the lower-cased pool name.
#include <string>
#include <string_view>

#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/Prefab.h"

namespace rt {
class ParticleSystem;
namespace tk {
class SlicedSprite;
class Sprite;
class TextMesh;
class TiledSprite;
class UIItem;
}  // namespace tk
}  // namespace rt

namespace HudKit {

inline constexpr std::string_view kHudAtlas = "hud";

// Registers a template under the name the pool and rt::Instantiate look it up by (lower case).
void Template(std::string_view name, rt::Prefabs::Builder builder);

rt::GameObject& Child(rt::Transform* parent, std::string name, rt::Vector3 at = {});
// A sprite of an atlas on a new child; `order` is its drawing order within the overlay.
rt::tk::Sprite* Sprite(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                       rt::Vector3 at = {}, int order = 0);
// A sliced sprite `w` x `h` pixels (anchored in its middle unless told).
rt::tk::SlicedSprite* Sliced(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                             rt::Vector2 pixels, rt::Vector3 at = {}, int order = 0);
rt::tk::TiledSprite* Tiled(rt::Transform* parent, std::string name, std::string_view atlas, std::string_view sprite,
                           rt::Vector2 pixels, rt::Vector3 at = {}, int order = 0);
// A text in the bold font, centred on its object, `height` local units tall.
rt::tk::TextMesh* Text(rt::Transform* parent, std::string name, std::string_view text, float height, rt::Color color,
                       rt::Vector3 at = {}, int order = 10);
// Makes the object a button: a box collider `size` large and a touch item sending `method` (with the
// item) to `target` on a click.
rt::tk::UIItem* MakeButton(rt::GameObject& go, rt::Vector2 size, rt::GameObject* target, std::string method);
// A looping glow of soft dots around its object (a warning), not playing.
rt::ParticleSystem* Glow(rt::Transform* parent, std::string name, rt::Color color, float radius, int order);
// A one-shot burst of sparkles (a star lighting, a goal met).
rt::ParticleSystem* Burst(rt::Transform* parent, std::string name, rt::Color color, int count, float speed, int order);

}  // namespace HudKit
