/*
 * Turns atlas rectangles into sprite definitions and hands them out by name, so that sprites using
 * one atlas share one collection and one material. Load looks in a process-wide cache first; on a
 * miss it fetches the atlas and passes it through the two FromAtlas overloads, which call
 * MakeDefinition once per entry. A sprite's id is its position in the sprites vector, so
 * reordering or erasing entries changes what stored ids mean.
 */
#include "runtime/tk/SpriteCollection.h"

#include <map>

#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/draw/AtlasIndex.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/draw/Texture.h"

namespace rt::tk {

// A linear scan, so of two sprites with the same name the lower id wins.
int SpriteCollection::GetSpriteIdByName(std::string_view spriteName) const {
  for (size_t i = 0; i < sprites.size(); ++i)
    if (sprites[i].name == spriteName) return static_cast<int>(i);
  return -1;
}

const SpriteDefinition* SpriteCollection::GetDefinition(int id) const {
  // The pointer goes into the vector's storage and dangles once sprites is resized or cleared.
  return IsValidSpriteId(id) ? &sprites[static_cast<size_t>(id)] : nullptr;
}

SpriteDefinition SpriteCollection::MakeDefinition(std::string spriteName, int x, int y, int w, int h, int texW,
                                                  int texH, float pixelsPerUnit, Vector2 pivot, bool rotated) {
  SpriteDefinition d;
  d.name = std::move(spriteName);
  float ppu = pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f;
  float texel = 1.f / ppu;
  d.texelSize = {texel, texel};
  // The upright size: a rotated sprite occupies h x w pixels of the atlas.
  float uw = static_cast<float>(rotated ? h : w), uh = static_cast<float>(rotated ? w : h);
  // Pivot fractions are from the top-left, y down.
  float left = -pivot.x * uw * texel, bottom = -(1.f - pivot.y) * uh * texel;
  // For 50 x 20 pixels at 100 per unit and pivot (0.5, 0), left is -0.25, right 0.25, bottom -0.2
  // and top 0: a pivot y of 0 puts the origin on the top edge.
  float right = left + uw * texel, top = bottom + uh * texel;
  d.positions[0] = {left, bottom, 0};
  d.positions[1] = {right, bottom, 0};
  d.positions[2] = {left, top, 0};
  d.positions[3] = {right, top, 0};
  float tw = texW > 0 ? static_cast<float>(texW) : 1.f, th = texH > 0 ? static_cast<float>(texH) : 1.f;
  float u0 = static_cast<float>(x) / tw, u1 = static_cast<float>(x + w) / tw;
  // Pixel rows count down but v counts up: y 0 and h 64 in a 256 high texture give v1 = 1 and v0 =
  // 0.75.
  float v1 = 1.f - static_cast<float>(y) / th, v0 = 1.f - static_cast<float>(y + h) / th;
  if (!rotated) {
    d.uvs[0] = {u0, v0};
    d.uvs[1] = {u1, v0};
    d.uvs[2] = {u0, v1};
    d.uvs[3] = {u1, v1};
  } else {
    // Stored turned a quarter clockwise: the sprite's up runs along the texture's +x, its right along -v.
    d.flipped = SpriteFlip::Tk2d;
    d.uvs[0] = {u0, v1};
    d.uvs[1] = {u0, v0};
    d.uvs[2] = {u1, v1};
    d.uvs[3] = {u1, v0};
  }
  d.bounds.SetMinMax({left, bottom, 0}, {right, top, 0});
  d.untrimmedBounds = d.bounds;
  d.colliderCenter = d.bounds.center;
  // The quad is flat, so its own z extent would be zero; 0.1 gives the box some depth.
  d.colliderExtents = {d.bounds.extents.x, d.bounds.extents.y, 0.1f};
  return d;
}

std::shared_ptr<SpriteCollection> SpriteCollection::FromAtlas(const AtlasIndex& atlas, float pixelsPerUnit) {
  auto c = std::make_shared<SpriteCollection>();
  c->name = atlas.collection;
  std::string file = atlas.atlasFile;
  // Only the last extension goes: "common.png" becomes "atlases/common".
  if (auto dot = file.rfind('.'); dot != std::string::npos) file.resize(dot);
  c->atlasFile = "atlases/" + file;
  c->textureWidth = atlas.width;
  c->textureHeight = atlas.height;
  for (const auto& s : atlas.sprites) {
    SpriteDefinition d = MakeDefinition(s.name, s.x, s.y, s.w, s.h, atlas.width, atlas.height, pixelsPerUnit,
                                        {s.pivotX, s.pivotY}, s.rotated);
    d.borderL = s.borderL;
    d.borderR = s.borderR;
    d.borderT = s.borderT;
    d.borderB = s.borderB;
    c->sprites.push_back(std::move(d));
  }
  return c;
}

std::shared_ptr<SpriteCollection> SpriteCollection::FromAtlas(const SpriteAtlas& atlas) {
  auto c = FromAtlas(atlas.index(), atlas.pixelsPerUnit());
  c->name = atlas.name();
  if (atlas.valid()) c->texture = atlas.texture();
  else c->sprites.clear();  // the stand-in atlas has no real sprites
  return c;
}

const std::shared_ptr<Material>& SpriteCollection::material() const {
  // Made on first use, with the name and texture of that moment; a texture assigned later does not
  // reach it.
  if (!material_) {
    material_ = std::make_shared<Material>("tk/" + name);
    material_->mainTexture = texture;
  }
  return material_;
}

namespace {
std::map<std::string, std::shared_ptr<SpriteCollection>, std::less<>>& Collections() {
  static std::map<std::string, std::shared_ptr<SpriteCollection>, std::less<>> cache;
  return cache;
}
// Forgotten with the resource cache, so a collection never outlives the atlas it was made from.
const bool kReset = RegisterReset(Layer::Runtime, "SpriteCollection", [] { Collections().clear(); });
}  // namespace

std::shared_ptr<SpriteCollection> SpriteCollection::Load(std::string_view collectionName) {
  auto& cache = Collections();
  if (auto it = cache.find(collectionName); it != cache.end()) return it->second;
  // The atlas the sprite renderers share, so its texture is decoded and kept once.
  auto atlas = Resources::Load<SpriteAtlas>(collectionName);
  // A failed load is cached too, so later calls get the same empty collection until the reset
  // clears the cache.
  auto c = atlas ? FromAtlas(*atlas) : std::make_shared<SpriteCollection>();
  if (c->name.empty()) c->name = std::string(collectionName);
  // The key is the name asked for, even when the atlas reports another.
  cache.emplace(std::string(collectionName), c);
  return c;
}

}  // namespace rt::tk
