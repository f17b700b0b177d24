#pragma once
// Spins its object about its own axes, in degrees per second.
#include "runtime/Behaviour.h"

class KunaiRotation : public rt::Behaviour {
  RT_COMPONENT(KunaiRotation, rt::Behaviour, "KunaiRotation")

 public:
  KunaiRotation() = default;

  float xSpeed = 0.f, ySpeed = 0.f, zSpeed = 0.f;

  void Update() override;
};
