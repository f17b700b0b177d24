#pragma once
// Sprite collections: the named sprites of one atlas, each a definition the toolkit's sprites build
// their meshes from. Built from the art tool's atlas index (atlases/<collection>.json beside its PNG),
// or by hand in tests and tools.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Math.h"

namespace rt {
struct AtlasIndex;
class Material;
class SpriteAtlas;
class Texture2D;
}  // namespace rt

namespace rt::tk {

// How a sprite lies in its atlas. Both rotated modes store it turned a quarter: Tk2d turned clockwise
// (texture x runs along the sprite's y), TPackerCW as the texture packers write it.
enum class SpriteFlip { None = 0, Tk2d = 1, TPackerCW = 2 };

enum class SpriteColliderType { Unset = 0, None = 1, Box = 2 };

struct SpriteDefinition {
  std::string name;
  // The quad in local units around the sprite's pivot: 0 lower left, 1 lower right, 2 upper left,
  // 3 upper right; texture coordinates in the same order (bottom-left origin, 0..1).
  Vector3 positions[4];
  Vector2 uvs[4];
  int indices[6] = {0, 3, 1, 2, 3, 0};
  // Local units per pixel.
  Vector2 texelSize{0.01f, 0.01f};
  // The sprite's whole (untrimmed) box and the box of what is drawn, in local units.
  Bounds untrimmedBounds;
  Bounds bounds;
  SpriteFlip flipped = SpriteFlip::None;
  // Nine-slice borders from the art tool, in pixels (left, right, top, bottom); zero when unsliced.
  int borderL = 0, borderR = 0, borderT = 0, borderB = 0;
  SpriteColliderType colliderType = SpriteColliderType::Unset;
  // The box collider the sprite gets, in local units (used when colliderType is Box).
  Vector3 colliderCenter;
  Vector3 colliderExtents;

  bool rotated() const { return flipped != SpriteFlip::None; }
  // Width and height of the untrimmed box.
  Vector2 untrimmedSize() const { return {untrimmedBounds.size().x, untrimmedBounds.size().y}; }
  bool Valid() const { return !name.empty(); }
};

class SpriteCollection {
 public:
  std::string name;
  std::string atlasFile;  // resource name of the atlas texture ("atlases/common")
  int textureWidth = 0, textureHeight = 0;
  std::vector<SpriteDefinition> sprites;
  // The atlas texture (null for a collection without one: drawn untextured).
  std::shared_ptr<Texture2D> texture;

  // The shared material its sprites draw with: the atlas texture, alpha blended.
  const std::shared_ptr<Material>& material() const;

  // The id (index) of a sprite by name, or -1.
  int GetSpriteIdByName(std::string_view spriteName) const;
  // The definition of an id, or null for an id out of range.
  const SpriteDefinition* GetDefinition(int id) const;
  bool IsValidSpriteId(int id) const { return id >= 0 && id < static_cast<int>(sprites.size()); }

  // Definitions for every sprite of an atlas index at `pixelsPerUnit` pixels to one local unit, with
  // the sprite's pivot at the origin. Their collider type is Unset (a sprite leaves colliders alone);
  // the collider box is filled with the sprite's size for kinds that ask for Box.
  static std::shared_ptr<SpriteCollection> FromAtlas(const AtlasIndex& atlas, float pixelsPerUnit = 100.f);
  // The same for a loaded atlas, with its texture and pixels per unit.
  static std::shared_ptr<SpriteCollection> FromAtlas(const SpriteAtlas& atlas);
  // One definition for a rectangle of a texture (w x h pixels at x, y from the top-left of a
  // texW x texH texture), centred on its pivot. For tests and for code-made collections.
  static SpriteDefinition MakeDefinition(std::string spriteName, int x, int y, int w, int h, int texW, int texH,
                                         float pixelsPerUnit = 100.f, Vector2 pivot = {0.5f, 0.5f},
                                         bool rotated = false);
  // The collection of "atlases/<name>", loaded once and kept. A missing atlas gives the drawing
  // layer's error and an empty collection (never null); its sprites are then unknown names.
  static std::shared_ptr<SpriteCollection> Load(std::string_view collectionName);

 private:
  mutable std::shared_ptr<Material> material_;
};

}  // namespace rt::tk
