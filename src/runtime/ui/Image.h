#pragma once
// A sprite (or a plain colour when there is none) stretched over the rectangle. With preserveAspect
// the sprite keeps its proportions inside the rectangle, placed by the pivot.
#include <memory>

#include "runtime/ui/Graphic.h"

namespace rt {
class Sprite;
}

namespace rt::ui {

class Image : public Graphic {
  RT_COMPONENT(Image, Graphic, "Engine.UI.Image")

 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v);

  // The sprite's size in canvas units: its pixels scaled by the canvas's reference pixels per unit
  // over the sprite's own. Zero without a sprite.
  Vector2 nativeSize() const;
  // Sizes the rectangle to the sprite's native size (nothing without a sprite).
  void SetNativeSize();

  const Texture* mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  bool preserveAspect_ = false;
};

}  // namespace rt::ui
