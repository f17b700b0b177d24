#pragma once
// A particle holder that is not pooled: once active it destroys its object after its particle system's
// start lifetime plus duration.
#include "runtime/Behaviour.h"

class Lifespan : public rt::Behaviour {
  RT_COMPONENT(Lifespan, rt::Behaviour, "Puzzle.Lifespan")

 public:
  void OnEnable() override;
};
