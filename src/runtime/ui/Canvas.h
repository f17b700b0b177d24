#pragma once
// The root of a UI: a canvas places its rectangle over the screen (screen space overlay: world units
// are screen pixels) or in front of a camera (screen space camera: the canvas fills the camera's view
// at planeDistance), or leaves it where it is (world space). Its size in canvas units is the screen's
// size divided by the scale factor, which a CanvasScaler on the same object sets.
//
// Drawing order within a canvas is hierarchy order, depth first: a later sibling draws over an
// earlier one. Canvases draw by sorting order; overlay canvases over camera and world ones.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Object.h"
#include "runtime/ui/RectTransform.h"

namespace rt {
class Camera;
}

namespace rt::ui {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Behaviour {
  RT_COMPONENT(Canvas, Behaviour, "Engine.Canvas")

 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.f;
  int sortingOrder = 0;
  float referencePixelsPerUnit = 100.f;

  float scaleFactor() const { return scaleFactor_; }
  // Used by the scaler; also settable by hand when there is no scaler.
  void SetScaleFactor(float f);

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The camera that events on this canvas are seen through: none for overlay (or a camera canvas
  // without a camera).
  Camera* eventCamera() const;
  RectTransform* rectTransform() const;
  // The screen's size in pixels as this canvas sees it (the camera's target for camera canvases).
  Vector2 screenSize() const;

  // The graphics of this canvas in drawing order (first drawn first), with their depth set when this
  // is a root canvas. Nested canvases' graphics are part of the root's order. Kept between calls and gathered again only once
  // the object tree has changed shape, so the list stays valid until the next call.
  const std::vector<Graphic*>& GraphicsInDrawOrder();

  // Applies the scaler, places root canvases and every rectangle below them, and rebuilds the meshes
  // of changed graphics. Runs every frame before drawing; event handling calls it before hit tests.
  static void ForceUpdateCanvases();
  // Only the layout of every root canvas (scale and rectangles), which is what a hit test reads; the
  // meshes wait for the frame's drawing.
  static void ForceUpdateLayouts();
  // Enabled root canvases on active objects, in the order they were enabled.
  static std::vector<Canvas*> RootCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Places the canvas object from the screen and scale factor (root canvases only).
  void Drive();

 private:
  friend class Graphic;
  // The root canvases laid out; with `meshes`, their running cross-fades stepped and their meshes made.
  static void UpdateRoots(bool meshes);

  float scaleFactor_ = 1.f;
  OwnRect rect_;
  std::vector<Graphic*> drawOrder_;
  std::uint64_t drawOrderTree_ = 0;   // the tree version the drawing order was gathered at
  std::uint64_t drawOrderStamp_ = 0;  // names this gathering among every canvas's
  std::uint64_t laidOutTree_ = 0, laidOutLayout_ = 0;
};

class CanvasScaler final : public Behaviour {
  RT_COMPONENT(CanvasScaler, Behaviour, "Engine.UI.CanvasScaler")

 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.f;  // ConstantPixelSize
  Vector2 referenceResolution{800.f, 600.f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.f;  // 0: match the width, 1: the height; between: a log-space blend
  float physicalDpiReference = 96.f;  // ConstantPhysicalSize: the DPI the layout was made for
  float fallbackScreenDPI = 96.f;

  // The factor for a screen of that size and DPI.
  float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
};

// Fades and blocks a subtree: its alpha multiplies every graphic's below it; interactable off makes
// selectables below ignore the pointer; blocksRaycasts off makes its graphics invisible to hit tests.
class CanvasGroup final : public Behaviour {
  RT_COMPONENT(CanvasGroup, Behaviour, "Engine.CanvasGroup")

 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The product of the enabled groups' alphas from the object up (stopping after one that ignores
  // its parents).
  static float AlphaAt(const GameObject* go);
  // The enabled groups from the object up, each with how many objects up it sits: which they are
  // follows from the tree's shape, so a list found once stays right while the tree keeps its shape.
  // AlphaOf gives AlphaAt's answer from it.
  struct Above {
    const CanvasGroup* group;
    int level;
  };
  static void GroupsAbove(const GameObject* go, std::vector<Above>& out);
  static float AlphaOf(const std::vector<Above>& groups);
  static bool InteractableAt(const GameObject* go);
  static bool BlocksRaycastsAt(const GameObject* go);

  CanvasGroup();
  ~CanvasGroup() override;
  // Every group that exists (few: the walk above a graphic asks an object for its groups only when one
  // of these is on it).
  static const std::vector<CanvasGroup*>& All();
};

}  // namespace rt::ui
