/*
 * Plays a burst or a colour-change sparkle at a point, then returns the object to the pool after a
 * fixed delay. Both entry points place the object first and schedule the return even when their
 * particle system is not set.
 */
#include "engine/BlockCrash.h"

#include "framework/pool/QVPool.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tween/Tweens.h"

void BlockCrash::PlaceAt(const rt::Vector3& position) {
  rt::Transform* t = transform();
  // The caller's z is ignored; the effect always sits at -50.
  t->SetPosition({position.x, position.y, -50.f});
  t->SetLocalScale({1, 1, 1});
}

void BlockCrash::RecycleAfter(float seconds) {
  rt::tw::NewSequence()->AppendInterval(seconds)->AppendCallback([this] { Recycle(); })->SetTarget(this);
}

void BlockCrash::Play(const rt::Vector3& position, int colorIndex) {
  PlaceAt(position);
  if (spark) {
    // With 5 colours, indices 0 to 4 are known, while -1 and 5 burst in white.
    const bool known = colorIndex >= 0 && colorIndex < static_cast<int>(colors.size());
    spark->startColor = known ? colors[static_cast<size_t>(colorIndex)] : rt::Color::white();
    spark->Play(false);  // a burst of its own: no child systems to look for
  }
  RecycleAfter(kBurstSeconds);
}

void BlockCrash::ShowEffectChangeColor(const rt::Vector3& position) {
  PlaceAt(position);
  if (changeColor) changeColor->Play(false);
  RecycleAfter(kChangeColorSeconds);
}

void BlockCrash::Recycle() {
  // Puts the material's colour back to white before the object is pooled for reuse.
  if (spark) spark->material()->SetColorValue(rt::Color::white());
  QVPool::Abandon(gameObject());
}
