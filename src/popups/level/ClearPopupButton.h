#pragma once
// A button of the clear popup that fades in after the stars: its sprite, label (with its shadow) and
// icon go transparent and its collider off on ResetButton, and come back to full colour on FadeIn; the
// popup switches the collider on again once every button has faded in.
#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {
class BoxCollider;
}
namespace rt::tk {
class BaseSprite;
class TextMesh;
}  // namespace rt::tk

class ClearPopupButton : public rt::Behaviour {
  RT_COMPONENT(ClearPopupButton, rt::Behaviour, "ClearPopupButton")

 public:
  ClearPopupButton() = default;

  // Screen assets (the label and the icon may be absent).
  rt::BoxCollider* buttonCollider = nullptr;
  rt::tk::BaseSprite* buttonSprite = nullptr;
  rt::tk::TextMesh* textSprite = nullptr;
  rt::tk::BaseSprite* imageSprite = nullptr;

  void ResetButton();
  void FadeIn(float duration);

  // Fills the parts from a button object: its sprite and collider, its "label" text and "icon" sprite.
  void Bind();
};
