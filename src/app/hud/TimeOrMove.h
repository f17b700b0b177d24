#pragma once
// The moves or seconds left in the running level, with a warning (a particle glow and one "move5_alert")
// once few are left. Driven only by the level controller's relay events, subscribed while enabled.
#include "runtime/Behaviour.h"

namespace rt {
class GameObject;
class ParticleSystem;
namespace tw {
class Tween;
}
namespace tk {
class TextMesh;
}
}  // namespace rt

class TimeOrMove : public rt::Behaviour {
  RT_COMPONENT(TimeOrMove, rt::Behaviour, "TimeOrMove")

 public:
  static constexpr float WARNING_TIME_AMOUNT = 10.0f;
  static constexpr int WARNING_MOVE_AMOUNT = 5;

  TimeOrMove() = default;

  rt::tk::TextMesh* title = nullptr;
  // The number; its first particle system among its children is the warning.
  rt::tk::TextMesh* textMesh = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override {}

  void OnGameReady();
  void OnChangeRemainMove(int remainMove);
  // A time that is not a number, or below 0, is bad input: logged once and shown as 0 without warning.
  void OnChangeRemainTime(float remainTime);

  void StartWarningEffect();
  void StopWarningEffect();
  bool IsWarning() const;
  rt::tw::Tween* AnimateGain(rt::GameObject* go);

 private:
  rt::ParticleSystem* Warning() const;
  void SetNumber(int value);
};
