#pragma once
// A covering plane with a shaped hole (circle, star, hexagon or a custom image) shown in front of the
// screens: Show scales the hole down from a size that uncovers the whole view, closing it; Hide scales
// it back up, opening the view, and then puts the effect away. The effect is the resource "Spotlight"
// (children "plane", "spot" with the hole's mesh, "cam"), made on first use and kept for the run.
#include <memory>
#include <string>

#include "framework/tasks/SingletonComponent.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/draw/Mesh.h"

class GUISceneSpotlight : public Pallomir::SingletonComponent<GUISceneSpotlight> {
  RT_COMPONENT(GUISceneSpotlight, rt::Behaviour, "GUISceneSpotlight")

 public:
  GUISceneSpotlight() = default;

  static constexpr const char* kSpotlightTag = "spotlightTransition";

  // Makes the effect object when it does not exist yet.
  static void SInit();
  // The spot scale that uncovers the whole view, and the plane's size, from the effect camera's view.
  static void UpdateScale();
  // World width and height of the effect camera's view.
  static rt::Vector2 GetScreenSize();
  // Closes the view over `sec` seconds with the spot of that mode.
  static void Show(float sec, const std::string& mode);
  // Opens the view over `sec` seconds (ease InQuad), then Completed().
  static void Hide(float sec, const std::string& mode);
  static void Completed();
  // The custom image object ("transition/spotImg"), made on first use.
  static rt::GameObject* GetCustomObject();

  // New meshes each call: a centre and points at radius 1 (the star's inner corners at 0.5).
  static std::shared_ptr<rt::Mesh> GetStarMesh();
  static std::shared_ptr<rt::Mesh> GetCircleMesh();
  static std::shared_ptr<rt::Mesh> GetHexagonMesh();

  // The effect and its parts, or null before the first use.
  static rt::GameObject* spotlight();
  static rt::GameObject* plane();
  static rt::GameObject* spot();
  static rt::GameObject* cam();
  static float amount();

  // Forgets the effect (registered with the runtime's reset).
  static void Clear();
};
