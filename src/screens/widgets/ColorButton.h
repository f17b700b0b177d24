#pragma once
// Tints a target object while a sprite button is held and sets another colour when it is let go (or
// the target's own colour from the start), optionally with a random colour from a small palette on
// every press. Tints the target's sprite, sliced sprite, text mesh, round spot and plane mesh, each
// that is present.
#include <array>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {
class GameObject;
namespace tk {
class Sprite;
class SlicedSprite;
class TextMesh;
}  // namespace tk
}  // namespace rt

class SpriteButton;
class PlaneRoundSpotObject;
class PlaneMeshObject;

class ColorButton : public rt::Behaviour {
  RT_COMPONENT(ColorButton, rt::Behaviour, "ColorButton")

 public:
  ColorButton() = default;

  rt::Ref<SpriteButton> button;
  rt::Ref<rt::GameObject> targetObject;
  bool upColorOriginal = false;
  rt::Color downColor = rt::Color::white();
  rt::Color upColor = rt::Color::white();
  rt::Color originalColor = rt::Color::white();
  bool randomColor = false;

  rt::Ref<rt::tk::Sprite> sprite;
  rt::Ref<rt::tk::SlicedSprite> slicedSprite;
  rt::Ref<rt::tk::TextMesh> textMesh;
  rt::Ref<PlaneRoundSpotObject> planeRound;
  rt::Ref<PlaneMeshObject> planeMesh;

  // The random palette, in this order.
  static const std::array<rt::Color, 6> colors;

  // The target's colour now: of each present component in the order sprite, sliced sprite, text mesh,
  // round spot, plane mesh, the last one wins.
  void SetOriginalColor();
  // Sets the colour on every present component in that order (the text mesh is committed at once).
  void ChangeColor(const rt::Color& color);
  void OnMsgButtonDown(SpriteButton* button);
  void OnMsgButtonUp(SpriteButton* button);

  void Awake() override;
  void Start() override { SetOriginalColor(); }
  void OnDestroy() override;

 private:
  static rt::Color RandomPaletteColor();
  int downSub_ = 0, upSub_ = 0;
  rt::Ref<SpriteButton> subscribedTo_;
};
