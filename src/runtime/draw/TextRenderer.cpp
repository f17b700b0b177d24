/*
 * Lays out a string with a named font and draws one quad per glyph. Measure, bounds and Submit all
 * resolve the font and build the layout settings through the same two helpers, so they agree on
 * size and position. The layout is made anew on each call, so changes to the public fields need no
 * notification.
 */
#include "runtime/draw/TextRenderer.h"

#include "runtime/GameObject.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/Texture.h"

namespace rt {

std::shared_ptr<Font> TextRenderer::ResolveFont() const {
  // fontOf_ remembers which name font_ came from, so assigning fontName is noticed at the next
  // use. A null font is looked up again on each call.
  if (!font_ || fontOf_ != fontName) {
    font_ = Font::Get(fontName);
    fontOf_ = fontName;
  }
  return font_;
}

TextLayout TextRenderer::Layout() const {
  TextLayout l;
  l.fontSize = fontSize;
  l.anchor = anchor;
  l.lineSpacing = lineSpacing;
  l.characterSpacing = characterSpacing;
  return l;
}

Vector2 TextRenderer::Measure() const {
  auto f = ResolveFont();
  return f ? f->Measure(text, Layout()) : Vector2();
}

Bounds TextRenderer::bounds() const {
  auto f = ResolveFont();
  if (!f || text.empty()) return Bounds(transform()->position(), Vector3::zero());
  auto quads = f->Layout(text, Layout());
  if (quads.empty()) return Bounds(transform()->position(), Vector3::zero());
  Bounds local;
  // Starting from the first glyph's rectangle keeps the box to glyph corners alone.
  local.SetMinMax({quads[0].rect.xMin(), quads[0].rect.yMin(), 0}, {quads[0].rect.xMax(), quads[0].rect.yMax(), 0});
  for (auto& q : quads) {
    local.Encapsulate(Vector3(q.rect.xMin(), q.rect.yMin(), 0));
    local.Encapsulate(Vector3(q.rect.xMax(), q.rect.yMax(), 0));
  }
  return TransformBounds(transform()->localToWorldMatrix(), local);
}

void TextRenderer::Submit(DrawContext& ctx) {
  auto f = ResolveFont();
  if (!f || text.empty()) return;
  const Matrix4x4& m = transform()->localToWorldMatrix();
  Color32 c = color * DrawMaterial().color();
  for (const GlyphQuad& q : f->Layout(text, Layout())) {
    // Corners go to world space here, ordered lower left, lower right, upper left, upper right.
    Vector3 corners[4] = {m.MultiplyPoint3x4({q.rect.xMin(), q.rect.yMin(), 0}), m.MultiplyPoint3x4({q.rect.xMax(), q.rect.yMin(), 0}),
                          m.MultiplyPoint3x4({q.rect.xMin(), q.rect.yMax(), 0}), m.MultiplyPoint3x4({q.rect.xMax(), q.rect.yMax(), 0})};
    ctx.AddQuad(f->texture().get(), BlendMode::Alpha, corners, q.uv, c);
  }
}

}  // namespace rt
