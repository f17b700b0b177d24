#pragma once
// An effect switch for buttons: ShowEffect restarts every particle system from nothing, ResetEffect
// stops and clears them and hides the object. Both are bound to buttons in the screen assets.
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"

namespace rt {
class ParticleSystem;
}

class ButtonParticle : public rt::Behaviour {
  RT_COMPONENT(ButtonParticle, rt::Behaviour, "ButtonParticle")

 public:
  ButtonParticle() = default;

  std::vector<rt::Ref<rt::ParticleSystem>> particles;

  void ShowEffect();
  void ResetEffect();
};
