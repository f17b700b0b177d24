/*
 * Registers the templates for conveyor, creator and portal cells, all drawn from the belts atlas.
 * Each builder assembles child objects under the root and hands them to the view component, which
 * animates or switches them later. The conveyor's arrays are filled in direction order, and the
 * view indexes them by a cell's entry and exit directions, so the two must agree.
 */
#include "pieces/belts/BeltTemplates.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "engine/PrefabKit.h"
#include "pieces/belts/Conveyor.h"
#include "pieces/belts/Creator.h"
#include "pieces/belts/Portal.h"
#include "runtime/GameObject.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/Texture.h"

using rt::GameObject;

namespace PuzzlePrefabs {
namespace {

void RegisterConveyor() {
  Template("ConveyorPanel1", [](GameObject& root) {
    auto* view = root.AddComponent<Conveyor>();
    GameObject& belt = *rt::CreatePrimitiveQuad("Belt", root.transform());
    view->belt = belt.GetComponent<rt::MeshRenderer>();
    // Straight first, corner second: Conveyor::UpdatePanel picks index 0 or 1 by the shape of the
    // cell.
    view->belts = {Conveyor::BeltTexture("belt_straight"), Conveyor::BeltTexture("belt_corner")};
    // This order is the numeric order of the directions, 0 to 3. Reordering it would put plates
    // and mouths on the wrong sides.
    constexpr std::array<std::string_view, 4> kSides = {"left", "down", "right", "up"};
    for (size_t d = 0; d < kSides.size(); ++d) {
      view->plateClockwise[d] = Conveyor::BeltTexture("plate_cw_" + std::string(kSides[d]));
      view->plateCounterclockwise[d] = Conveyor::BeltTexture("plate_ccw_" + std::string(kSides[d]));
      // The mouth sits inside the cell on its side, the picture turned: LEFT 0, DOWN 90, RIGHT 180, UP 270.
      GameObject& mouth = Child(root, "Portal_" + std::string(kSides[d]));
      AddSprite(mouth, kBeltsAtlas, "belt_portal");
      const float angle = 90.f * static_cast<float>(d);
      const float r = 0.34f;
      const float rad = angle * rt::Mathf::Deg2Rad;
      // The angle is measured from the left side, hence the minus signs: d = 1 gives 90 degrees
      // and the position (0, -0.34), the bottom; d = 2 gives (0.34, 0), the right.
      mouth.transform()->SetLocalPosition({-r * std::cos(rad), -r * std::sin(rad), -0.1f});
      mouth.transform()->SetLocalEulerAngles({0.f, 0.f, angle});
      // Mouths start hidden; Conveyor::UpdatePanel shows one at the beginning or the end of a
      // belt.
      mouth.SetActive(false);
      view->portals[d] = &mouth;
    }
  });
}

void RegisterCreators() {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kCreators = {{
      {"CreatorPanel", "creator_plain"},
      {"CreatorBombPanel", "creator_bomb"},
      {"CreatorSpiralPanel", "creator_spiral"},
      {"CreatorIcecreamPanel", "creator_icecream"},
      {"CreatorSpiralBombPanel", "creator_spiralbomb"},
      {"CreatorIcecreamBombPanel", "creator_icecreambomb"},
      {"CreatorIcecreamSpiralPanel", "creator_icecreamspiral"},
      {"CreatorChameleonPanel", "creator_chameleon"},
  }};
  for (const auto& [kind, sprite] : kCreators) {
    // The init-capture makes a copy, as C++17 does not let a lambda capture a structured binding
    // by name. The copied view refers to a string literal, so it stays valid whenever the builder
    // runs.
    Template(std::string(kind) + "1", [sprite = sprite](GameObject& root) {
      AddSprite(root, kBeltsAtlas, sprite);
      GameObject& handle = Child(root, "Handle");
      AddSprite(handle, kBeltsAtlas, "creator_handle");
      handle.transform()->SetLocalPosition({0.f, 0.18f, -0.05f});
      root.AddComponent<Creator>()->handle = handle.transform();
    });
  }
}

// A portal: the ring, and the swirl on it that spins (the other way at an exit).
void RegisterPortals() {
  // Returns the builder for one kind of portal. The inner lambda captures by value because the
  // parameters are gone by the time a template is built.
  auto portal = [](std::string_view ring, float iconY, bool reverse) {
    return [ring, iconY, reverse](GameObject& root) {
      AddSprite(root, kBeltsAtlas, ring);
      root.AddComponent<Portal>();
      GameObject& icon = Child(root, "Icon");
      AddSprite(icon, kBeltsAtlas, "portal_icon");
      icon.transform()->SetLocalPosition({0.f, iconY, -0.05f});
      auto* spin = root.AddComponent<PortalAnimation>();
      spin->icon = icon.transform();
      spin->isReverse = reverse;
    };
  };
  // The two ends differ in ring sprite, in the icon's height, below or above the centre, and in
  // the direction of spin.
  Template("PortalA", portal("portal_a", -0.4f, false));
  Template("PortalB", portal("portal_b", 0.4f, true));
}

}  // namespace

void RegisterBeltTemplates() {
  RegisterConveyor();
  RegisterCreators();
  RegisterPortals();
}

}  // namespace PuzzlePrefabs
