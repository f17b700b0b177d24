#pragma once
// The small builders the board's templates are made of: a template under its pool name, a sprite, a
// child object, a one-shot burst of the burst atlas's particle. Shared by every file that registers
// board templates (PuzzlePrefabs.cpp and the kinds' and effects' own template files).
#include <string>
#include <string_view>

#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/Prefab.h"

namespace rt {
class ParticleSystem;
class SpriteRenderer;
}  // namespace rt

namespace PuzzlePrefabs {

// Registers the builder under the lower-cased name, as the pool looks templates up.
void Template(std::string_view name, rt::Prefabs::Builder builder);
rt::SpriteRenderer* AddSprite(rt::GameObject& go, std::string_view atlas, std::string_view sprite);
rt::GameObject& Child(rt::GameObject& parent, std::string name);
// A one-shot burst of `count` particles on its own child object, textured with the burst atlas.
rt::ParticleSystem* AddBurst(rt::GameObject& parent, std::string name, int count, float lifetime, float speed,
                             float size, const rt::Color& color);

// A template that is one sprite and one view component.
template <class View>
void SpriteView(std::string_view name, std::string_view atlas, std::string sprite) {
  Template(name, [atlas, sprite](rt::GameObject& root) {
    AddSprite(root, atlas, sprite);
    root.AddComponent<View>();
  });
}

}  // namespace PuzzlePrefabs
