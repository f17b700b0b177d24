#pragma once
// Text drawn in the world: a string laid out with a named font, one colour, an anchor and a size in
// world units per em. The engine's text component; the sprite toolkit's text meshes build their own
// meshes with Font::Layout instead.
#include <memory>
#include <string>

#include "runtime/ColorSource.h"
#include "runtime/draw/Font.h"
#include "runtime/draw/Renderer.h"

namespace rt {

class TextRenderer : public Renderer, public IColorSource {
  RT_COMPONENT(TextRenderer, Renderer, "Engine.TextRenderer")

 public:
  std::string text;
  std::string fontName = "Default";
  float fontSize = 0.5f;  // world units per em
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  float lineSpacing = 1.f;
  float characterSpacing = 0.f;

  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }

  Bounds bounds() const override;
  void Submit(DrawContext& ctx) override;
  // The laid-out size in world units.
  Vector2 Measure() const;

 private:
  std::shared_ptr<Font> ResolveFont() const;
  TextLayout Layout() const;
  mutable std::shared_ptr<Font> font_;
  mutable std::string fontOf_;
};

}  // namespace rt
