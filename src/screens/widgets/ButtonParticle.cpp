/*
 * Restarts or clears a set of particle systems together with the object that carries them, each
 * null entry being skipped.
 */
#include "screens/widgets/ButtonParticle.h"

#include "runtime/GameObject.h"
#include "runtime/draw/ParticleSystem.h"

RT_MESSAGES(ButtonParticle, {"ShowEffect", &ButtonParticle::ShowEffect}, {"ResetEffect", &ButtonParticle::ResetEffect});

void ButtonParticle::ShowEffect() {
  // Activated before the loop, so Play runs on an active object.
  gameObject()->SetActive(true);
  for (auto& p : particles)
    if (rt::ParticleSystem* ps = p.get()) {
      ps->Stop();
      ps->Clear();
      ps->Play();
    }
}

void ButtonParticle::ResetEffect() {
  for (auto& p : particles)
    if (rt::ParticleSystem* ps = p.get()) {
      ps->Stop();
      ps->Clear();
    }
  gameObject()->SetActive(false);
}
