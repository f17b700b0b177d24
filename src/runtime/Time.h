#pragma once
// Frame time. Values are set by the frame loop; `timeScale` scales `deltaTime` and `time`.
#include <memory>

namespace rt {

class Time {
 public:
  static float deltaTime();           // scaled, capped by maximumDeltaTime; fixedDeltaTime inside FixedUpdate
  static float unscaledDeltaTime();
  static float time();                // scaled seconds since start
  static float unscaledTime();
  static float fixedTime();
  static float realtimeSinceStartup();  // real seconds from the clock, also while paused
  static double timeAsDouble();
  static int frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float dt);
  static bool inFixedTimeStep();
};

// Real time for the frame loop: the steady clock in a window, a manual one in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;  // seconds
};

class SteadyClock final : public Clock {
 public:
  double Now() override;
};

// Time moves only when told; Application::Step(dt) advances it by dt before running the frame.
class ManualClock final : public Clock {
 public:
  double Now() override { return now_; }
  void Advance(double dt) { now_ += dt; }

 private:
  double now_ = 0;
};

}  // namespace rt
