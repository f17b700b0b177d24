#pragma once
// The toolkit's sprites: a base that owns the mesh (positions, texture coordinates, colours, indices)
// built from a definition of a sprite collection, and the plain one-quad sprite. Sliced, tiled and
// other sprite kinds replace the build steps, which are virtual in this slot order: ForceBuild,
// UpdateMaterial, UpdateColors, UpdateVertices, UpdateGeometry, GetCurrentVertexCount, Build,
// ReshapeBounds.
//
// A sprite whose definition's collider type is Box gets a box collider (added when missing) sized to
// the definition's collider box; Unset and None leave the object's colliders alone.
// CreateSimpleBoxCollider adds or sizes one to what the sprite draws, on request. The mesh is in the object's local space; `scale` is the
// sprite's own scale on top of the transform's.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/ColorSource.h"
#include "runtime/Math.h"
#include "runtime/tk/SpriteCollection.h"

namespace rt {
class BoxCollider;
class Material;
}

namespace rt::tk {

// Anchor points of sliced, tiled and text sprites and of camera anchors: lower row 0 to 2, middle row
// 3 to 5, upper row 6 to 8, each left to right.
enum class Anchor {
  LowerLeft = 0,
  LowerCenter = 1,
  LowerRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  UpperLeft = 6,
  UpperCenter = 7,
  UpperRight = 8
};

// The offset that puts a w x h rectangle (drawn from its lower-left corner) on the anchor point.
Vector2 AnchorOffset(Anchor anchor, float w, float h);

struct SpriteMesh {
  std::vector<Vector3> vertices;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<int> triangles;
  Bounds bounds;  // local box of the vertices
  void Clear() {
    vertices.clear();
    uvs.clear();
    colors.clear();
    triangles.clear();
    bounds = {};
  }
  void RecalculateBounds();
};

// Writes a toolkit mesh to the object's MeshFilter, adding it and a MeshRenderer when missing, and
// gives the renderer the material when one is given.
void PublishMesh(GameObject* go, const SpriteMesh& mesh, const std::shared_ptr<Material>& material);

class BaseSprite : public Behaviour, public IColorSource {
  RT_COMPONENT(BaseSprite, Behaviour, "Toolkit.BaseSprite")

 public:
  ~BaseSprite() override;

  const std::shared_ptr<const SpriteCollection>& collection() const { return collection_; }
  int spriteId() const { return spriteId_; }
  // Switches the sprite; an unknown name or id logs an error and keeps the current one.
  void SetSprite(int id);
  bool SetSprite(std::string_view name);
  void SetSprite(std::shared_ptr<const SpriteCollection> collection, int id);
  bool SetSprite(std::shared_ptr<const SpriteCollection> collection, std::string_view name);
  // The definition shown now, or null when there is none.
  const SpriteDefinition* CurrentSprite() const;
  int GetSpriteIdByName(std::string_view name) const;

  Color color() const { return color_; }
  Color GetColor() const override { return color_; }
  void SetColor(const Color& c) override;
  Vector3 scale() const { return scale_; }
  void SetScale(const Vector3& s);

  // Whether the sprite manages a box collider when its definition asks for one (on by default).
  bool autoCollider = true;
  BoxCollider* boxCollider() const;
  // Adds (or resizes) a box collider around what the sprite draws, `depth` deep.
  BoxCollider* CreateSimpleBoxCollider(float depth = 0.2f);

  const SpriteMesh& mesh() const { return mesh_; }
  // The box of what is drawn and of the whole untrimmed sprite, in local space (sprite scale applied).
  Bounds GetBounds() const { return mesh_.bounds; }
  virtual Bounds GetUntrimmedBounds() const;

  // Called after every change of the sprite shown (by id, name or collection).
  std::vector<std::function<void(BaseSprite*)>> spriteChanged;

  // ---- Build steps, in slot order. ----
  virtual void ForceBuild();
  virtual void UpdateMaterial() {}
  virtual void UpdateColors();
  virtual void UpdateVertices();
  virtual void UpdateGeometry();
  virtual int GetCurrentVertexCount() const;
  virtual void Build();
  // Moves the bounds' corners by the deltas (a sprite kind that draws less than its quad).
  virtual void ReshapeBounds(const Vector3& dMin, const Vector3& dMax);

  void Awake() override;

 protected:
  BaseSprite() = default;
  // Sizes (adding when missing) the box collider to centre and extents, when the sprite manages one.
  void UpdateCollider(const Vector3& centre, const Vector3& extents);
  // The collider as the toolkit's sprites make it: the definition's box (scaled) when its collider
  // type is Box; nothing for Unset and None.
  void CreateCollider();
  // Colours of every vertex: the sprite's colour.
  void FillColors();
  // Writes the mesh to the object's mesh filter (and the material to its renderer).
  void Publish();
  SpriteMesh mesh_;
  bool built_ = false;

 private:
  std::shared_ptr<const SpriteCollection> collection_;
  int spriteId_ = -1;
  Color color_ = Color::white();
  Vector3 scale_{1, 1, 1};
};

// The plain sprite: the definition's quad, scaled.
class Sprite : public BaseSprite {
  RT_COMPONENT(Sprite, BaseSprite, "Toolkit.Sprite")

 public:
  Sprite() = default;
  void UpdateVertices() override;
  void UpdateGeometry() override;
  void Build() override;
};

}  // namespace rt::tk
