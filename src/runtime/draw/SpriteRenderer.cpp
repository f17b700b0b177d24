/*
 * Draws one sprite as a textured quad, taking corners and texture coordinates from the sprite and
 * placement from the transform. Without a sprite it submits nothing, and its bounds shrink to a
 * point at the object's position.
 */
#include "runtime/draw/SpriteRenderer.h"

#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/Texture.h"

namespace rt {

void SpriteRenderer::SetSprite(std::string_view collection, std::string_view spriteName) {
  auto atlas = Resources::Load<SpriteAtlas>(collection);
  sprite_ = atlas ? atlas->GetSprite(spriteName) : SpriteAtlas::PlaceholderSprite();
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite_) return Bounds(transform()->position(), Vector3::zero());
  return TransformBounds(transform()->localToWorldMatrix(), sprite_->bounds());
}

void SpriteRenderer::Submit(DrawContext& ctx) {
  if (!sprite_) return;
  auto v = sprite_->vertices();
  auto uv = sprite_->uvCorners();
  // Flips swap texture coordinates, not corners, so the quad and bounds() stay put even with an
  // off-centre pivot.
  if (flipX) {
    std::swap(uv[0], uv[1]);
    std::swap(uv[2], uv[3]);
  }
  if (flipY) {
    std::swap(uv[0], uv[2]);
    std::swap(uv[1], uv[3]);
  }
  const Material& mat = DrawMaterial();
  // Two triangles sharing the diagonal from lower left to upper right, both wound the same way.
  static const int kQuad[6] = {0, 1, 3, 0, 3, 2};
  ctx.AddMesh(sprite_->texture().get(), mat.blend, transform()->localToWorldMatrix(), v, uv, {}, kQuad, color * mat.color());
}

}  // namespace rt
