#pragma once
// Makes its object grow to twice its width and height with a bounce, the first time it starts.
#include "runtime/Behaviour.h"

class NoMoreMoves : public rt::Behaviour {
  RT_COMPONENT(NoMoreMoves, rt::Behaviour, "NoMoreMoves")

 public:
  NoMoreMoves() = default;
  void Start() override;
};
