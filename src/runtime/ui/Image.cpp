/*
 * Draws a sprite, or a plain coloured rectangle when there is none, as a single quad. The setters
 * only store a changed value and mark the vertices dirty; the base class's mesh() later runs
 * OnPopulateMesh to build the quad. Both that step and SetNativeSize rely on nativeSize, the first
 * for the aspect ratio and the second for the size itself.
 */
#include "runtime/ui/Image.h"

#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"

#include "runtime/draw/Sprite.h"
#include "runtime/draw/Texture.h"
#include "runtime/ui/PropertyText.h"

namespace rt::ui {

namespace {
using namespace detail;
// What the test-automation server may read by name.
const bool kProperties = ::rt::detail::RegisterProperties(Image::StaticType(),
    {Prop<Image>("preserveAspect", [](const Image& i) { return BoolText(i.preserveAspect()); })},
    {});
}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool v) {
  if (v == preserveAspect_) return;
  preserveAspect_ = v;
  SetVerticesDirty();
}

// A 200x100 pixel sprite at 50 pixels per unit, under a canvas reference of 100, gives 400x200.
// With no enabled canvas above, the reference stays 100.
Vector2 Image::nativeSize() const {
  if (!sprite_) return Vector2::zero();
  float reference = 100.f;
  if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit;
  float ppu = sprite_->pixelsPerUnit() > 0 ? sprite_->pixelsPerUnit() : 100.f;
  return sprite_->pixelSize() * (reference / ppu);
}

const Texture* Image::mainTexture() const { return sprite_ ? sprite_->texture().get() : nullptr; }

void Image::SetNativeSize() {
  if (!sprite_) return;
  RectTransform* rt = rectTransform();
  Vector2 size = nativeSize();
  // Anchors stay; the size is set along both axes as if the anchors met.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
  SetVerticesDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  Rect r = rectTransform()->rect();
  Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom-left, top-left, top-right, bottom-right
  if (sprite_) {
    // The sprite lists its corners in rows while the quad runs around its edge, so copying them in
    // order would cross the UVs.
    const auto& c = sprite_->uvCorners();  // lower left, lower right, upper left, upper right
    uv[0] = c[0];
    uv[1] = c[2];
    uv[2] = c[3];
    uv[3] = c[1];
  }
  Vector2 native = nativeSize();
  // Without a sprite the native size is zero, so this test also keeps the divisions below from a
  // zero divisor and leaves the rectangle whole.
  if (preserveAspect_ && native.x > 0 && native.y > 0 && r.width > 0 && r.height > 0) {
    float spriteAspect = native.x / native.y;
    float rectAspect = r.width / r.height;
    Vector2 pivot = rectTransform()->pivot();
    // A 2:1 sprite in a 100x100 rectangle gets height 50; a pivot.y of 0.5 moves it up by 25, and
    // 0 keeps it at the bottom edge.
    if (spriteAspect > rectAspect) {
      float h = r.width / spriteAspect;
      r.y += (r.height - h) * pivot.y;
      r.height = h;
    } else {
      float w = r.height * spriteAspect;
      r.x += (r.width - w) * pivot.x;
      r.width = w;
    }
  }
  Color32 col = color();
  UIVertex q[4] = {{Vector3(r.xMin(), r.yMin(), 0), col, uv[0]},
                   {Vector3(r.xMin(), r.yMax(), 0), col, uv[1]},
                   {Vector3(r.xMax(), r.yMax(), 0), col, uv[2]},
                   {Vector3(r.xMax(), r.yMin(), 0), col, uv[3]}};
  vh.AddUIVertexQuad(q);
}

}  // namespace rt::ui
