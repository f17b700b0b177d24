#pragma once
// The overlay's dimming layer and the masks that cut holes in it. A mask is a rectangle over a cell or an
// object the phase shows: the curtain leaves it out, so the game shows through undimmed. The curtain is
// one quad over its camera's view, drawn through a coverage texture (eight texels a unit, the holes'
// rounded corners and edges anti-aliased) that is redrawn only when the holes or the view change; it
// fades by its material's colour, so a fade costs no redraw. (One texture rather than a mesh of pieces
// round the holes: the software renderer of headless runs leaves hairline seams between pieces.)
//
// The curtain also carries the box collider in front of the game: a touch that misses every mask and
// button lands on it (and reaches the overlay's OnClickAny through its UI item).
#include <memory>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {
class Mesh;
class Texture2D;
}  // namespace rt

class TutorialCurtain;

class TutorialMask : public rt::Behaviour {
  RT_COMPONENT(TutorialMask, rt::Behaviour, "TutorialMask")

 public:
  // The hole's size in world units, centred on the object.
  rt::Vector2 size;
  rt::Ref<TutorialCurtain> curtain;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The hole in world units (x, y of the lower-left corner).
  rt::Rect WorldRect() const;
};

class TutorialCurtain : public rt::Behaviour {
  RT_COMPONENT(TutorialCurtain, rt::Behaviour, "TutorialCurtain")

 public:
  // The area its collider covers, in its local units, centred on it.
  rt::Vector2 area{200.f, 200.f};
  static constexpr float kTexelsPerUnit = 8.f;
  static constexpr float kCornerRadius = 0.05f;

  void Awake() override;
  void LateUpdate() override;
  void Attach(TutorialMask* mask);
  void Detach(TutorialMask* mask);
  int HoleCount() const { return static_cast<int>(holes_.size()); }
  const std::vector<rt::Rect>& Holes() const { return holes_; }
  // Rebuilds the mesh now when the holes moved or changed (LateUpdate does it every frame).
  void Refresh();
  const std::shared_ptr<rt::Mesh>& mesh() const { return mesh_; }
  // How much of the curtain covers a point (0 inside a hole, 1 well outside every hole), for texels
  // `texel` units wide.
  static float Coverage(const std::vector<rt::Rect>& holes, rt::Vector2 p, float texel);
  const std::shared_ptr<rt::Texture2D>& texture() const { return texture_; }

 private:
  void Rebuild();
  std::vector<rt::Ref<TutorialMask>> masks_;
  std::vector<rt::Rect> holes_;  // local units
  std::vector<rt::Rect> scratch_;
  rt::Rect view_;  // the camera's view in local units, with a margin
  std::vector<rt::Color32> pixels_;
  std::shared_ptr<rt::Texture2D> texture_;
  std::shared_ptr<rt::Mesh> mesh_;
  bool built_ = false;
};
