/*
 * Turns a pixel rectangle of a texture into the data a quad needs: texture coordinates fixed once
 * at creation, and corner positions worked out from the upright size and pivot when asked. Both
 * arrays use the same corner order, so index i of one belongs to index i of the other.
 */
#include "runtime/draw/Sprite.h"

#include "runtime/draw/Texture.h"

namespace rt {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot, float ppu,
                                       const Vector4& border, bool rotated) {
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  s->ppu_ = ppu > 0 ? ppu : 100.f;
  s->border_ = border;
  s->rotated_ = rotated;
  // A missing or zero-sized texture divides by 1, which keeps the coordinates finite.
  float tw = s->texture_ && s->texture_->width() > 0 ? static_cast<float>(s->texture_->width()) : 1.f;
  float th = s->texture_ && s->texture_->height() > 0 ? static_cast<float>(s->texture_->height()) : 1.f;
  float x0 = rect.xMin() / tw, x1 = rect.xMax() / tw, y0 = rect.yMin() / th, y1 = rect.yMax() / th;
  if (!rotated) {
    s->uv_ = {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x0, y1}, Vector2{x1, y1}};
  } else {
    // Stored turned a quarter clockwise: the upright top edge is the stored right edge.
    s->uv_ = {Vector2{x0, y1}, Vector2{x0, y0}, Vector2{x1, y1}, Vector2{x1, y0}};
  }
  return s;
}

std::array<Vector3, 4> Sprite::vertices() const {
  Vector2 sz = size();
  // A 200 by 100 sprite at 100 pixels per unit with a centred pivot starts at x -1, y -0.5.
  float x0 = -pivot_.x * sz.x, y0 = -pivot_.y * sz.y;
  return {Vector3{x0, y0, 0}, Vector3{x0 + sz.x, y0, 0}, Vector3{x0, y0 + sz.y, 0}, Vector3{x0 + sz.x, y0 + sz.y, 0}};
}

Bounds Sprite::bounds() const {
  auto v = vertices();
  Bounds b;
  b.SetMinMax(v[0], v[3]);
  return b;
}

}  // namespace rt
