#pragma once
// A touch area beside the board: a finger that slides into it while drawing a link abandons the link.
#include "runtime/Behaviour.h"
#include "runtime/physics/PointerEvents.h"

class CancelArea : public rt::Behaviour, public rt::IPointerHandler {
  RT_COMPONENT(CancelArea, rt::Behaviour, "CancelArea")

 public:
  CancelArea() = default;
  void OnPointerEntered() override;
};
