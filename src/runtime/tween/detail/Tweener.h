#pragma once
// The plain tween: one value of one kind (a transform property, a colour source, a getter and a
// setter, a path, a jump or a shake). Internal to the library.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/ColorSource.h"
#include "runtime/Math.h"
#include "runtime/tween/Tweens.h"

namespace rt {
class Transform;
}

namespace rt::tw::detail {

enum class Kind : std::uint8_t {
  None, Float, FloatRef, Int, Vector2, Vector3, Color, Alpha, StringNumber,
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
  // The object written to: its end ends the tween, whatever target is set later.
  void SetWritten(Object* o) {
    written_.Reset(o);
    hasWritten_ = o != nullptr;
  }

  Kind kind = Kind::None;
  Prop prop = Prop::Position;
  int axis = 0;
  int components = 1;  // how many of V4's fields the value uses
  RotateMode rotateMode = RotateMode::Fast;
  Transform* transform = nullptr;  // alive while target_ is
  IColorSource* source = nullptr;  // alive while target_ is (or as long as its owner says)
  float* ref = nullptr;            // FloatRef: valid while the tween runs, as its maker promised
  // Float: the setter, kept by the pool beside the other tweens' setters (in the order the tweens
  // were made) so that the frame's pass calls them from its records without touching this object.
  // The slot belongs to this tween object for its whole life; Access<float>::set stays empty.
  std::function<void(float)>* floatSet = nullptr;

  V4 given;   // the value passed in (end, or offset when relative)
  V4 start;   // captured at set-up
  V4 change;  // end - start
  rt::Quaternion qStart, qEnd;

  // The getter and setter of a value tween, one pair for the kind of value.
  template <class T>
  struct Access {
    std::function<T()> get;
    std::function<void(T)> set;
  };
  struct TextAccess {
    std::function<double()> get;
    std::function<void(const std::string&)> set;
  };
  std::variant<std::monostate, Access<float>, Access<int>, Access<rt::Vector2>, Access<rt::Vector3>,
               Access<rt::Color>, TextAccess>
      access;
  template <class A>
  A& As() {
    return *std::get_if<A>(&access);
  }
  template <class A>
  const A& As() const {
    return *std::get_if<A>(&access);
  }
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

  // Shows the eased progress `k` (loops included for incremental ones).
  void Write(double k);

 protected:
  bool Setup() override;
  void ApplyLoop(int loop, double local, bool callbacks) override;
  void ResolveSpeedNow() override;

 private:
  V4 Read() const;
  void WriteVector(const rt::Vector3& v);
  double Distance() const;
  void Capture();
  void BuildPath();
  rt::Vector3 PathAt(double k) const;
  void BuildShake();
  rt::Vector3 ShakeAt(double k) const;
};

}  // namespace rt::tw::detail
