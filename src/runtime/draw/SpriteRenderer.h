#pragma once
// A plain sprite on an object: one quad with a colour and flips.
#include <memory>
#include <string_view>

#include "runtime/ColorSource.h"
#include "runtime/draw/Renderer.h"
#include "runtime/draw/Sprite.h"

namespace rt {

class SpriteRenderer : public Renderer, public IColorSource {
  RT_COMPONENT(SpriteRenderer, Renderer, "Engine.SpriteRenderer")

 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  // The named sprite of a sprite collection (the magenta placeholder, with an error, when missing).
  void SetSprite(std::string_view collection, std::string_view spriteName);
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;

  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }

  Bounds bounds() const override;
  void Submit(DrawContext& ctx) override;

 private:
  std::shared_ptr<Sprite> sprite_;
};

}  // namespace rt
