/*
 * Schedules the object's destruction each time it is enabled; without a particle system the delay
 * is zero.
 */
#include "engine/Lifespan.h"

#include "runtime/GameObject.h"
#include "runtime/draw/ParticleSystem.h"

void Lifespan::OnEnable() {
  auto* ps = gameObject()->GetComponent<rt::ParticleSystem>();
  const float seconds = ps ? ps->startLifetime.constant() + ps->duration : 0.f;
  rt::Destroy(gameObject(), seconds);
}
