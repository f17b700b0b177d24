#pragma once
// The screens, overlays and popups of the main engine scene, registered by name with the builder of
// their layout. Each layer of the game adds its members in its registration function; the main scene's
// builder then builds every member under its root (SceneMember::BuildRoots), in registration order,
// before the screen manager registers them (Scene::Init). A test builds only the members it needs.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Math.h"
#include "screens/scene/SceneMember.h"

class ScreenCatalog {
 public:
  enum class Root { GameScene, PopupWnd, UIOverlay };
  // Builds the member under the root and returns it: its own object named `name`, with the layout of
  // SceneMember::Build at `position` (each member gets a place of its own, far from every other, so
  // that no member's camera sees another member's content) and its handler.
  using Builder = std::function<rt::GameObject*(rt::Transform* root, const std::string& name, rt::Vector3 position)>;

  // A second registration of one name replaces the first (registering again is harmless).
  static void Add(Root root, std::string name, Builder builder);
  static bool Has(std::string_view name);
  // The names under one root, in registration order.
  static std::vector<std::string> Names(Root root);

  // Builds one registered member under its root; null (and an error logged) for an unknown name.
  static rt::GameObject* Build(const SceneMember::Roots& roots, std::string_view name);
  // Builds every registered member, in registration order.
  static void BuildAll(const SceneMember::Roots& roots);

  // The place of the n-th member: members stand 1000 units apart on x.
  static rt::Vector3 PositionOf(int n);

  static void Clear();
};
