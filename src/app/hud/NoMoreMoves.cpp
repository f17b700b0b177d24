/*
 * Tweens x and y to double their scale at Start over half a second; z stays.
 */
#include "app/hud/NoMoreMoves.h"

#include "runtime/GameObject.h"
#include "runtime/tween/Tweens.h"

void NoMoreMoves::Start() {
  rt::Transform* t = transform();
  const rt::Vector3 s = t->localScale();
  rt::tw::DOScale(t, rt::Vector3{2.f * s.x, 2.f * s.y, s.z}, 0.5f)->SetEase(rt::tw::Ease::OutBounce);
}
