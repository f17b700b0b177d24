/*
 * Registers the named templates for penguins and stones, drawn from the creature atlas. A shared
 * helper builds the penguin figure under the root it is given, and each template's builder then
 * adds the component that drives it. The colour index joins everything: it selects the template
 * name in one table and the sprite suffix in the other, so both tables must keep the same order.
 */
#include "pieces/CreatureTemplates.h"

#include <array>
#include <string>

#include "engine/PrefabKit.h"
#include "pieces/PenguinPiece.h"
#include "pieces/StonePiece.h"
#include "runtime/GameObject.h"
#include "runtime/draw/SpriteRenderer.h"

using rt::GameObject;

namespace PuzzlePrefabs {
namespace {

// The piece colours by colour index: the templates' names and the sprites' names.
constexpr std::array<std::string_view, 6> kColorNames = {"Red", "Yellow", "Green", "Blue", "Orange", "Coin"};
constexpr std::array<std::string_view, 6> kSpriteColors = {"red", "yellow", "green", "blue", "orange", "coin"};

// Joins prefix and colour with an underscore: "penguin_body" with colour 3 gives
// "penguin_body_blue". The index is not checked, so it must be below 6.
std::string Sprite(std::string_view prefix, size_t color) {
  std::string name(prefix);
  name += '_';
  name += kSpriteColors[color];
  return name;
}

// A penguin's figure: the body with a flipper on each side (the left one mirrored).
struct PenguinParts {
  rt::SpriteRenderer* body;
  rt::SpriteRenderer* wingR;
  rt::SpriteRenderer* wingL;
};
PenguinParts PenguinFigure(GameObject& root, size_t color) {
  PenguinParts parts{};
  parts.body = AddSprite(Child(root, "Body"), kCreatureAtlas, Sprite("penguin_body", color));
  GameObject& right = Child(root, "WingR");
  right.transform()->SetLocalPosition({0.42f, 0.1f, -0.01f});
  right.transform()->SetLocalEulerAngles({0.f, 0.f, 20.f});
  parts.wingR = AddSprite(right, kCreatureAtlas, Sprite("penguin_wing", color));
  GameObject& left = Child(root, "WingL");
  left.transform()->SetLocalPosition({-0.42f, 0.1f, -0.01f});
  left.transform()->SetLocalScale({-1.f, 1.f, 1.f});
  // The negative x scale together with the opposite tilt makes this wing an exact reflection of
  // the right one; changing the offset or the angle on one side means changing both.
  left.transform()->SetLocalEulerAngles({0.f, 0.f, -20.f});
  parts.wingL = AddSprite(left, kCreatureAtlas, Sprite("penguin_wing", color));
  return parts;
}

void RegisterPenguins() {
  for (size_t i = 0; i < kColorNames.size(); ++i) {
    // The index is captured by value, so each builder keeps its own colour after the loop has
    // moved on.
    Template("Penguin_" + std::string(kColorNames[i]), [i](GameObject& root) {
      PenguinFigure(root, i);
      root.AddComponent<Penguin>();
    });
  }
  Template("GainedPenguin", [](GameObject& root) {
    // The figure starts in colour 0, red. The renderers are handed to the component along with
    // both name lists, where entry i is the sprite for colour i.
    const PenguinParts parts = PenguinFigure(root, 0);
    auto* gained = root.AddComponent<GainedPenguin>();
    gained->body = parts.body;
    gained->wingR = parts.wingR;
    gained->wingL = parts.wingL;
    gained->atlas = std::string(kCreatureAtlas);
    for (size_t i = 0; i < kSpriteColors.size(); ++i) {
      gained->bodySprites.push_back(Sprite("penguin_body", i));
      gained->wingSprites.push_back(Sprite("penguin_wing", i));
    }
  });
}

void RegisterStones() {
  for (int code = 0; code < 4; ++code)
    SpriteView<Stone>("Stone" + std::to_string(code), kCreatureAtlas, "stone_" + std::to_string(code));
}

}  // namespace

void RegisterCreatureTemplates() {
  RegisterPenguins();
  RegisterStones();
}

}  // namespace PuzzlePrefabs
