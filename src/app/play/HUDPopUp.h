#pragma once
// A floating label that pops a plus sign and a score up for 0.4 s (one cell wide and high for a
// six-digit score).
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace rt::tk {
class TextMesh;
}

class HUDPopUp : public rt::Behaviour {
  RT_COMPONENT(HUDPopUp, rt::Behaviour, "HUDPopUp")

 public:
  static constexpr float kShowSeconds = 0.4f;
  HUDPopUp() = default;

  rt::tk::TextMesh* myLabel = nullptr;
  rt::Vector3 showSize;
  rt::Vector3 hideSize{0, 0, 0};

  void Awake() override;
  // "+" and the score, shown for 0.4 s; a second call within that time starts the 0.4 s again.
  void display(int score);

 private:
  rt::Routine CoShow();
  rt::Coroutine running_;
};
