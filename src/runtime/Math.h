/*
 * Supplies small value types that are copied freely and hold no shared state, with their short
 * operations inline and the longer ones declared here. The scalar helpers in Mathf come first
 * because the types build on them for clamping and angle units. Angles at the interface are in
 * degrees. Equality of the float types has a tolerance, while the integer types compare exactly. A
 * quaternion rotates vectors directly or goes through TRS into a matrix, and a Ray meets a Bounds
 * through IntersectRay.
 */
#pragma once
// Value types of the engine: vectors, quaternions, colours, rectangles, bounds, rays and matrices.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace rt {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// The smallest normal float, not the gap between 1 and the next float; it is far too small to
// serve as a general tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// t is clamped, so the result stays between a and b; LerpUnclamped extrapolates, and gives 15 for
// a = 0, b = 10, t = 1.5.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero, so they give 0 whatever v is.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude: near 1000 it is 0.001, near 1 it is 0.000001.
  // Against zero it shrinks along with the other value, so 0 and 1e-7 are not approximately equal.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}
// Wraps an angle difference into (-180, 180].
inline float DeltaAngle(float current, float target) {
  // fmod keeps the sign of its first argument, leaving d between -360 and 360, so one correction
  // is enough. From 350 to 10 it is -340, which becomes 20.
  float d = std::fmod(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d <= -180.f) d += 360.f;
  return d;
}
// floor rather than fmod makes negative input wrap upward: Repeat(-1, 3) is -1 + 3 = 2. The clamp
// catches rounding that lands just outside the range. length must not be zero.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
inline float PingPong(float t, float length) {
  // Over a period of twice the length the value climbs to length and falls back: PingPong(4, 3)
  // gives 3 - |4 - 3| = 2.
  t = Repeat(t, length * 2.f);
  return length - std::fabs(t - length);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float f) { return f >= 0.f ? 1.f : -1.f; }
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }  // half to even, like engines
// Rounds towards minus infinity where a plain cast would go towards zero: -0.5 gives -1. As with
// the other two conversions, the result must fit in an int.
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
inline float MoveTowards(float current, float target, float maxDelta) {
  // Landing on the target when it is within reach prevents overshoot and jitter around it. A
  // negative maxDelta moves away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Equal means closer than 1e-5, since the compared value is squared. Such equality isn't
  // transitive, so it doesn't suit hashing or exact keys.
  bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // A vector no longer than 1e-5 gives zero instead of a direction made of noise, so the result
  // has length 1 or exactly 0.
  Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : zero(); }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  // Multiplies component by component; for the scalar product use Dot.
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  std::string ToString() const;
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
  // Converts implicitly in both directions: a Vector2 gains z = 0, and a Vector3 passed as a
  // Vector2 silently loses its z.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: engines convert freely
  constexpr operator Vector2() const { return {x, y}; }   // NOLINT
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Equal within 1e-5 in length, as engines compare vectors.
  bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  // Lets code loop over the axes, as Bounds::IntersectRay does. There is no range check: an index
  // other than 0 or 1 gives z.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Gives zero for a length of 1e-5 or less; LookRotation tests for that result to detect a
  // missing direction.
  Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : zero(); }
  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(const Vector3& a, const Vector3& b) {
    // The order matters, as swapping a and b flips the sign. Right cross up is forward, and up
    // cross forward is right.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  // Moves along the straight line to the target by at most maxDelta, without overshooting.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // The zero test also keeps d / m from dividing by zero when maxDelta is negative and the
    // points coincide.
    if (m <= maxDelta || m == 0.f) return target;
    return current + d / m * maxDelta;
  }
  std::string ToString() const;
};
inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  // Tolerant like the other float vectors: the difference must be shorter than 1e-5 over all four
  // components.
  bool operator==(const Vector4& o) const {
    Vector4 d = *this - o;
    return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f;
  }
};

struct Vector2Int {
  int x = 0, y = 0;
  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  constexpr bool operator==(const Vector2Int&) const = default;
};

// A rotation, by default none (w = 1). The methods that rotate, invert or compare expect unit
// length, so normalize after building one from raw numbers or after many products.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotation by Euler angles in degrees, applied z, then x, then y (engine convention).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float deg, const Vector3& axis);
  // Flips the axis part only, which is the inverse just for a unit quaternion; no division by the
  // squared length is made.
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Clamps t to 0..1 and takes the shorter arc; SlerpUnclamped carries on past either end.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  Vector3 eulerAngles() const;  // degrees in [0, 360)
  Quaternion normalized() const;
  // Not commutative: (a * b) * v rotates v by b first and then by a.
  Quaternion operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(const Vector3& v) const;
  // The absolute value makes q and -q equal, as they rotate alike. For unit quaternions the
  // tolerance is about 0.16 degrees, the same threshold below which Angle returns 0.
  bool operator==(const Quaternion& o) const { return std::fabs(Dot(*this, o)) > 1.f - 1e-6f; }
};

// Float channels, opaque black by default. The arithmetic includes alpha and doesn't clamp, so
// sums may leave 0..1 until a conversion to Color32 clamps them.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Not pure (1, 1, 0): as a Color32 it is (255, 235, 4, 255).
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color& o) const {
    // Compared channel by channel, unlike the vectors, which compare the length of the difference.
    return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f && std::fabs(a - o.a) < 1e-5f;
  }
  static Color Lerp(const Color& a, const Color& b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Color LerpUnclamped(const Color& a, const Color& b, float t) { return a + (b - a) * t; }
  std::string ToString() const;
};

// Eight bits per channel, converting implicitly to and from Color. Going to bytes loses precision
// and range, while a byte survives the trip to float and back.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  Color32(const Color& c)  // NOLINT: engines convert freely
      : r(To8(c.r)), g(To8(c.g)), b(To8(c.b)), a(To8(c.a)) {}
  operator Color() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }  // NOLINT
  constexpr bool operator==(const Color32&) const = default;
  // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and 1 becomes 255.5, cut to
  // 255. The clamp keeps the value within what a byte can hold.
  static std::uint8_t To8(float f) { return static_cast<std::uint8_t>(Mathf::Clamp01(f) * 255.f + 0.5f); }
};

// Stored as a corner and a size, so changing x or y moves the whole rectangle and leaves its size
// alone.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  Vector2 position() const { return {x, y}; }
  // The minimum edges are inside and the maximum edges outside, so a point on the border of two
  // adjoining rectangles belongs to just one. Zero or negative sizes contain nothing.
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  // Strict comparisons: rectangles that only share an edge don't overlap.
  bool Overlaps(const Rect& o) const { return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax(); }
  // Takes two corners and derives the size: (1, 2, 5, 4) gives width 4 and height 2.
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }
  bool operator==(const Rect& o) const {
    return std::fabs(x - o.x) < 1e-5f && std::fabs(y - o.y) < 1e-5f && std::fabs(width - o.width) < 1e-5f && std::fabs(height - o.height) < 1e-5f;
  }
};

struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const RectInt&) const = default;
};

// An axis-aligned box kept as its centre and half its size; min and max are derived on each call.
// A default one is a single point at the origin, not an empty box.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  constexpr Bounds() = default;
  // Takes the full size and stores half of it, so extents must not be passed here.
  constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& mn, const Vector3& mx) {
    // The centre is computed from the new extents, so this order matters. Corners (0, 0, 0) and
    // (4, 2, 2) give extents (2, 1, 1) and centre (2, 1, 1).
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }
  // Grows the box just enough to reach p. Growing a default box keeps the origin inside, so start
  // from a first point when gathering a set.
  void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    // Two opposite corners are enough, because the box is aligned to the axes.
    Encapsulate(b.center - b.extents);
    Encapsulate(b.center + b.extents);
  }
  // amount is added to the full size, so each face moves out by half of it; a negative amount
  // shrinks the box.
  void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
  bool Contains(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    // Points on any face count as inside, unlike Rect::Contains, which leaves out its maximum
    // edges.
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    // The boxes must overlap on all three axes at once; merely touching counts.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
  // Distance along the ray to the box, or a negative value for no hit (slab test).
  bool IntersectRay(const struct Ray& ray, float* distance = nullptr) const;
  bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  constexpr Ray() = default;
  // Normalizes the direction, so distances along the ray are in world units. Assigning direction
  // later skips this, and distances are then multiples of its length.
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Column-major 4x4 matrix (m[col][row] stored as m[col * 4 + row]).
struct Matrix4x4 {
  // Starts as the identity, which Ortho relies on. Each group of four is a column, so translation
  // sits in m[12] to m[14].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Takes row before column although storage runs by column: at(0, 3), the x translation, is
  // m[12].
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  // The right-hand matrix acts first, so parent * child takes child coordinates into the parent's
  // space.
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(const Vector3& p) const;      // with the projective divide
  // Ignores the bottom row, so it matches MultiplyPoint only when that row is (0, 0, 0, 1), as TRS
  // makes it.
  Vector3 MultiplyPoint3x4(const Vector3& p) const;   // affine
  // Leaves out translation, as suits directions and offsets; scale still applies, so a unit vector
  // may not stay one.
  Vector3 MultiplyVector(const Vector3& v) const;
  Vector4 operator*(const Vector4& v) const;
  // A pivot below 1e-12 counts as singular and returns identity, which a caller can't tell from a
  // real result.
  Matrix4x4 inverse() const;
};

}  // namespace rt
