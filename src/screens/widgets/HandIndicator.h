#pragma once
// The pointing hand: while enabled it bobs one unit down and back up, 0.3 s each way, from the local
// position it had at creation. Disabling it leaves it where it was.
#include "runtime/Behaviour.h"
#include "runtime/Math.h"

class HandIndicator : public rt::Behaviour {
  RT_COMPONENT(HandIndicator, rt::Behaviour, "HandIndicator")

 public:
  HandIndicator() = default;

  bool Showing() const { return showing_; }
  rt::Vector3 originalPos, targetPos;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool showing_ = false;
};
