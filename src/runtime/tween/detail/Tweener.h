#pragma once
// The plain tween: one value of one kind (a transform property, a colour source, a getter and a
// setter, a path, a jump or a shake). Internal to the library.
#include <functional>
#include <string>
#include <vector>

#include "runtime/ColorSource.h"
#include "runtime/Math.h"
#include "runtime/tween/Tweens.h"

namespace rt {
class Transform;
}

namespace rt::tw::detail {

enum class Kind : std::uint8_t {
  None, Float, Int, Vector2, Vector3, Color, Alpha, StringNumber,
  TransformVector, TransformAxis, Euler, Quaternion, SourceColor, SourceAlpha, Path, Jump, Shake,
};
enum class Prop : std::uint8_t { Position, LocalPosition, LocalScale, Rotation, LocalRotation };

struct V4 {
  double x = 0, y = 0, z = 0, w = 0;
};

class Tweener final : public Tween {
 public:
  Tweener() : Tween(false) {}
  void Clear();
  void MarkInert() { dud_ = true; }
  void SetRawDuration(double d) { duration_ = d; }

  Kind kind = Kind::None;
  Prop prop = Prop::Position;
  int axis = 0;
  int components = 1;  // how many of V4's fields the value uses
  RotateMode rotateMode = RotateMode::Fast;
  Transform* transform = nullptr;  // alive while target_ is
  IColorSource* source = nullptr;  // alive while target_ is (or as long as its owner says)

  V4 given;   // the value passed in (end, or offset when relative)
  V4 start;   // captured at set-up
  V4 change;  // end - start
  rt::Quaternion qStart, qEnd;

  std::function<float()> getFloat;
  std::function<void(float)> setFloat;
  std::function<int()> getInt;
  std::function<void(int)> setInt;
  std::function<rt::Vector2()> getVector2;
  std::function<void(rt::Vector2)> setVector2;
  std::function<rt::Vector3()> getVector3;
  std::function<void(rt::Vector3)> setVector3;
  std::function<rt::Color()> getColor;
  std::function<void(rt::Color)> setColor;
  std::function<double()> getNumber;
  std::function<void(const std::string&)> setText;
  NumberFormat format;
  std::string text;

  // Paths: the points given, the points used (start included) and the running length table.
  std::vector<rt::Vector3> pathGiven;
  std::vector<rt::Vector3> pathPoints;
  std::vector<float> pathLengths;
  PathOptions pathOptions;

  // Jumps.
  float jumpPower = 0.f;
  int jumpCount = 1;

  // Shakes and punches: the offsets visited, in equal slices of the progress.
  std::vector<rt::Vector3> offsets;
  rt::Vector3 strength;
  int vibrato = 10;
  float randomness = 90.f;
  float elasticity = 1.f;
  bool fadeOut = true;
  bool punch = false;

 protected:
  bool Setup() override;
  void ApplyLoop(int loop, double local, bool callbacks) override;
  void ResolveSpeedNow() override;

 private:
  V4 Read() const;
  void Write(double k);
  void WriteVector(const rt::Vector3& v);
  double Distance() const;
  void Capture();
  void BuildPath();
  rt::Vector3 PathAt(double k) const;
  void BuildShake();
  rt::Vector3 ShakeAt(double k) const;
};

}  // namespace rt::tw::detail
