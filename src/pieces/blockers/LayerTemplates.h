#pragma once
// The templates of the layered kinds: the skins of the waffle, caramel, ice, husk and cage layers, the
// cake quarters, the cupcake tins and the flying cupcake, the candy jar, the time bombs, the doughnuts
// and honey breads, and their crash effects. Registered with the other board templates
// (PuzzlePrefabs::RegisterAll).
#include <string_view>

namespace rt {
class GameObject;
}

namespace PuzzlePrefabs {

// The atlas of these templates' sprites (assets/art/layers.json).
inline constexpr std::string_view kLayerAtlas = "layers";

void RegisterLayerTemplates();

// The glint over a picture (a child "Shine" of the picture sprite, so it spreads with it): hidden,
// and swept across by the state "play" of its animator.
void AddPictureShine(rt::GameObject& picture);

}  // namespace PuzzlePrefabs
