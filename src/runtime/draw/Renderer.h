#pragma once
// The base of everything a camera draws. A renderer has a sorting layer and an order within it,
// materials, world bounds, and submits its triangles to the camera's draw list. Subclasses (meshes,
// sprites, lines, particles, and the sprite toolkit's own sprites and text meshes) override Submit and
// bounds(); the frame calls Submit only for enabled renderers on active objects whose layer the camera
// draws and whose bounds it sees.
//
// A renderer of one's own, e.g. a toolkit sprite with its mesh in local space:
//   class MySprite : public rt::Renderer {
//     RT_COMPONENT(MySprite, rt::Renderer, "Tk.MySprite")
//    public:
//     rt::Bounds bounds() const override { return rt::TransformBounds(transform()->localToWorldMatrix(), mesh.bounds); }
//     void Submit(rt::DrawContext& ctx) override {
//       ctx.AddMesh(texture.get(), rt::BlendMode::Alpha, transform()->localToWorldMatrix(), mesh.vertices, mesh.uv,
//                   mesh.colors, mesh.triangles, color);
//     }
//   };
// (TransformBounds is in MeshRenderer.h.)
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/draw/DrawList.h"

namespace rt {

class Camera;
class GameObject;
class Material;
class Texture;

// Named sorting layers, drawn in the order of the table. "Default" always exists.
class SortingLayer {
 public:
  // Replaces the table (names in drawing order); "Default" is added when missing.
  static void SetLayers(const std::vector<std::string>& namesInOrder);
  static const std::vector<std::string>& layers();
  // The layer's id (stable for the run), or 0 ("Default") with an error for an unknown name.
  static int NameToID(std::string_view name);
  static std::string IDToName(int id);
  // Position in the drawing order (lower first).
  static int GetLayerValueFromID(int id);
  static int GetLayerValueFromName(std::string_view name);
};

class Renderer : public Behaviour {
  RT_COMPONENT(Renderer, Behaviour, "Engine.Renderer")

 public:
  Renderer();
  ~Renderer() override;

  int sortingOrder = 0;
  std::string sortingLayerName() const;
  void SetSortingLayerName(std::string_view name);
  int sortingLayerID() const { return sortingLayerId_; }
  void SetSortingLayerID(int id) { sortingLayerId_ = id; }

  // The shared material; the shared default material until one is set.
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); ownsMaterial_ = false; }
  // This renderer's own material: the shared one copied on first use, so changes stay here.
  Material* material();
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

  // The box around what the renderer draws, in world space.
  virtual Bounds bounds() const { return Bounds(transform_position(), Vector3::zero()); }
  // Whether any camera drew it in the last rendered frame.
  bool isVisible() const { return visible_; }
  // The frame's bookkeeping for isVisible.
  void MarkVisible(bool v) { visible_ = v; }
  // Its world bounds projected by the camera (pixels, bottom-left origin, x/y of the min corner).
  Rect ScreenRect(const Camera& camera) const;

  // Appends the triangles to the draw list (the sort key is already set). Default: nothing.
  virtual void Submit(DrawContext& ctx);

  // Every live renderer (enabled or not), in creation order.
  static const std::vector<Renderer*>& All();

 protected:
  // The texture, tint and blend of a material (the last one for indices past the end; the default
  // material when there is none), for subclasses' Submit.
  const Material& DrawMaterial(int index = 0) const;
  Vector3 transform_position() const;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  bool ownsMaterial_ = false;
  int sortingLayerId_ = 0;
  bool visible_ = false;
  int slot_ = -1;
};

// The union of the world bounds of every renderer (enabled or not, as engines count them) on the object
// and its active descendants; inactive children and their subtrees are skipped. False when there is none.
bool RendererBounds(const GameObject* go, Bounds& out);
// A zero-size box at the object's world position, grown to take in the same renderers.
Bounds RendererBounds(const GameObject* go);

}  // namespace rt
