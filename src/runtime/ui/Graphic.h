#pragma once
// Something a canvas draws: a coloured mesh over the object's rectangle. The mesh is rebuilt when the
// graphic says it changed (SetVerticesDirty) or its rectangle changed size, and each mesh effect on
// the object (a BaseMeshEffect, in component order) may then edit the vertex list.
//
// Hit tests: a graphic with raycastTarget set is hit where its rectangle covers the point, unless a
// canvas group above it blocks raycasts off or a raycast filter above it (a RectMask2D) refuses the point.
#include <cstdint>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/ColorSource.h"
#include "runtime/Math.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/VertexHelper.h"
#include "runtime/ui/WorldMesh.h"

namespace rt {
class Camera;
class Texture;
}

namespace rt::ui {

class Canvas;

class Graphic : public Behaviour, public IColorSource {
  RT_COMPONENT(Graphic, Behaviour, "Engine.UI.Graphic")

 public:
  Color color() const { return color_; }
  void SetColor(const Color& c) override;
  Color GetColor() const override { return color_; }
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // Index in its canvas's drawing order at the last update, or −1 when not drawn.
  int depth() const { return depth_; }
  // isActiveAndEnabled() when its canvas last gathered its drawing order: still the answer while the
  // object tree has kept its shape since.
  bool activeWhenGathered() const { return activeWhenGathered_; }

  // The alpha the renderer multiplies on top of the colour: shown/hidden by toggles, faded by cross-fades.
  float crossFadeAlpha() const { return crossFadeAlpha_; }
  // Fades the alpha there over the duration (at once for 0), from the next frame on, in real or
  // scaled time. A new fade replaces the running one from where it stands.
  void CrossFadeAlpha(float alpha, float duration = 0.f, bool ignoreTimeScale = true);
  // Advances a running fade by this frame's time; canvases call it once per frame.
  void StepCrossFade();
  // Steps the running fades of the graphics these root canvases draw (the others' wait).
  static void StepCrossFades(const std::vector<Canvas*>& roots);
  // The tint a selectable's state transition puts over the colour (white: none). Kept apart from the
  // colour so a tinted button keeps the colour it was given.
  Color stateTint() const { return stateTint_; }
  void SetStateTint(const Color& c) { stateTint_ = c; }
  // What drawing multiplies the vertex colours by: the state tint, with its alpha times the cross-fade
  // alpha and the canvas groups' alpha.
  Color DrawTint() const;
  // Colour × DrawTint(): the colour as drawn.
  Color EffectiveColor() const;

  void SetVerticesDirty() { verticesDirty_ = true; }
  bool verticesDirty() const { return verticesDirty_; }
  // The current mesh, rebuilt first when anything changed.
  const VertexHelper& mesh();
  void Rebuild();
  // Changes with every rebuild, to a number no build of any graphic's mesh had before.
  std::uint64_t meshVersion() const { return meshVersion_; }
  // The canvas drawer's last world-space copy of the mesh (see WorldMesh.h).
  detail::WorldMesh& worldMesh() { return worldMesh_; }

  // The texture the mesh's UVs refer to; null draws untextured (white).
  virtual const Texture* mainTexture() const { return nullptr; }

  // Whether a point that lies in the rectangle counts as a hit.
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

  void Awake() override;
  void OnEnable() override { SetVerticesDirty(); }
  void OnDisable() override { depth_ = -1; }

 protected:
  Graphic() = default;
  // Fills the list; the default is one quad of the colour over the rectangle.
  virtual void OnPopulateMesh(VertexHelper& vh);

 private:
  friend class Canvas;
  Color color_ = Color::white();
  float crossFadeAlpha_ = 1.f;
  Color stateTint_ = Color::white();
  struct Fade {
    bool active = false;
    float from = 1.f, to = 1.f, elapsed = 0.f, duration = 0.f;
    bool ignoreTimeScale = true;
    int frame = -1;
  } fade_;
  bool verticesDirty_ = true;
  Rect builtRect_;
  // The tree and layout versions at which the rectangle was last found equal to builtRect_.
  std::uint64_t checkedTree_ = 0, checkedLayout_ = 0;
  int depth_ = -1;
  // The root canvas whose drawing order last held this graphic, and that gathering's stamp.
  const Canvas* drawnBy_ = nullptr;
  std::uint64_t drawnStamp_ = 0;
  bool activeWhenGathered_ = false;
  // The canvas groups above, found at this tree version.
  mutable std::uint64_t groupsTree_ = 0;
  mutable std::vector<CanvasGroup::Above> groups_;
  bool fadeListed_ = false;  // in the list of running fades
  VertexHelper mesh_;
  std::uint64_t meshVersion_ = 0;
  detail::WorldMesh worldMesh_;
  OwnRect rect_;
};

// Edits a graphic's vertices after each rebuild (a gradient, a shadow). Put it on the graphic's object.
class BaseMeshEffect : public Behaviour {
  RT_COMPONENT(BaseMeshEffect, Behaviour, "Engine.UI.BaseMeshEffect")

 public:
  virtual void ModifyMesh(VertexHelper& vh) = 0;
  Graphic* graphic() const;
  bool IsActive() const { return isActiveAndEnabled(); }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  BaseMeshEffect() = default;
};

// Lets a component above a graphic refuse hit points (masks).
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

// Clips hits on its descendants to its own rectangle (scroll view viewports).
class RectMask2D final : public Behaviour, public ICanvasRaycastFilter {
  RT_COMPONENT(RectMask2D, Behaviour, "Engine.UI.RectMask2D")

 public:
  RectMask2D();
  ~RectMask2D() override;
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) override;
  // Every mask that exists (few: the drawing of each graphic looks for its masks among these rather than
  // asking every object above it for one).
  static const std::vector<RectMask2D*>& All();

 private:
  OwnRect rect_;
};

}  // namespace rt::ui
