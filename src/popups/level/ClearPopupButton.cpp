/*
 * Treats a button's sprite, label, label shadow and icon as one group that is hidden and faded
 * together. Bind looks the parts up once, and EachPart then visits those that exist, so
 * ResetButton and FadeIn need no checks of their own. Fades are filed under each part object's
 * instance id, which is how ResetButton finds one still running.
 */
#include "popups/level/ClearPopupButton.h"

#include "popups/common/PopupKit.h"
#include "runtime/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

namespace {

constexpr rt::Color kOpaque{1.f, 1.f, 1.f, 1.f};

rt::tk::TextMesh* ShadowOf(rt::tk::TextMesh* text) {
  rt::Transform* s = text ? text->transform()->Find("shadow") : nullptr;
  return s ? s->gameObject()->GetComponent<rt::tk::TextMesh>() : nullptr;
}

// Every part with the colour it rests at when faded in.
template <class F>
void EachPart(ClearPopupButton& b, F f) {
  if (b.buttonSprite) f(static_cast<rt::IColorSource*>(b.buttonSprite), b.buttonSprite->gameObject(), kOpaque);
  if (b.textSprite) {
    f(static_cast<rt::IColorSource*>(b.textSprite), b.textSprite->gameObject(), kOpaque);
    // The shadow rests at its own colour; at kOpaque it would turn as bright as the text above it.
    if (rt::tk::TextMesh* shadow = ShadowOf(b.textSprite))
      f(static_cast<rt::IColorSource*>(shadow), shadow->gameObject(), PopupKit::kShadow);
  }
  if (b.imageSprite) f(static_cast<rt::IColorSource*>(b.imageSprite), b.imageSprite->gameObject(), kOpaque);
}

}  // namespace

void ClearPopupButton::Bind() {
  buttonSprite = gameObject()->GetComponent<rt::tk::BaseSprite>();
  buttonCollider = gameObject()->GetComponent<rt::BoxCollider>();
  if (rt::Transform* l = transform()->Find("label")) textSprite = l->gameObject()->GetComponent<rt::tk::TextMesh>();
  if (rt::Transform* i = transform()->Find("icon")) imageSprite = i->gameObject()->GetComponent<rt::tk::BaseSprite>();
}

void ClearPopupButton::ResetButton() {
  EachPart(*this, [](rt::IColorSource* part, rt::GameObject* go, rt::Color rest) {
    // A fade still running is finished first, or it would go on writing over the transparent
    // colour set next.
    rt::tw::Complete(go->GetInstanceID());
    part->SetColor({rest.r, rest.g, rest.b, 0.f});
  });
  if (buttonCollider) buttonCollider->SetEnabled(false);
}

void ClearPopupButton::FadeIn(float duration) {
  // Starting from the reset state makes each fade begin at alpha 0, even when the last one was cut
  // short. The collider stays off afterwards.
  ResetButton();
  EachPart(*this, [duration](rt::IColorSource* part, rt::GameObject* go, rt::Color rest) {
    rt::tw::DOColor(part, rest, duration)->SetEase(rt::tw::Ease::InQuad)->SetId(go->GetInstanceID());
  });
}
