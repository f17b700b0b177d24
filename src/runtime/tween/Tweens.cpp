// The factory functions of Tweens.h: a tween of each kind, checked input, an inert tween for bad input.
#include "runtime/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/Transform.h"
#include "runtime/tween/detail/Pool.h"

namespace rt::tw {

using detail::Busy;
using detail::Kind;
using detail::Prop;
using detail::Pool;
using detail::Tweener;
using detail::V4;
using detail::Warn;

// ---- Factories -------------------------------------------------------------------------------------

namespace {

constexpr const char* kBadDuration = "duration is negative or not a finite number; using 0";

// A tween that will never animate nor call back: what bad input gets, so chains stay safe.
Tweener* Inert(const char* what) {
  // The inert tween is a real pooled object, not null, so a caller can go on chaining on the
  // result. The price is that helpers which fill in more fields must ask IsInert() first.
  Warn(what);
  Tweener* t = Pool::Get().NewTweener();
  t->MarkInert();
  return t;
}

// The common start of each factory here that animates something. It takes a tweener from the pool
// and sets the kind, the checked duration and the target. End value, accessors and other
// kind-specific fields are left to the caller, which must have rejected bad input before coming
// here.
Tweener* Make(Kind kind, float duration, Object* target) {
  Tweener* t = Pool::Get().NewTweener();
  t->kind = kind;
  // The isfinite test is needed beside the sign test because NaN compares false with everything
  // and would pass `duration < 0.f`. So -2, NaN and infinity all become 0 with a warning, and the
  // tween itself stays live rather than inert.
  if (!std::isfinite(duration) || duration < 0.f) {
    Warn(kBadDuration);
    duration = 0.f;
  }
  t->SetRawDuration(duration);
  // A target is optional: tweens through an address or accessors, and colour sources that are not
  // engine objects, may have none.
  if (target) {
    t->SetTarget(target);
    t->SetWritten(target);
  }
  return t;
}

// Builds the tweens that work on a transform property; the public functions differ in the kind,
// property, axis and end value they pass. `what` is logged just when the transform is null or
// destroyed, and the result is then inert. Otherwise the returned Tween is a Tweener, which is
// what lets the rotate, path, jump and shake functions cast it back.
Tween* TransformTween(Transform* tr, Kind kind, Prop prop, const V4& to, int axis, float duration, const char* what) {
  if (!tr || tr->IsDestroyed()) return Inert(what);
  Tweener* t = Make(kind, duration, tr);
  t->transform = tr;
  t->prop = prop;
  t->axis = axis;
  // The end value is stored as the caller gave it. A single-axis tween keeps its number in the
  // first slot whatever the axis: DOMoveY(t, 5, 1) stores {5, 0, 0, 0} with axis 1, not {0, 5, 0,
  // 0}.
  t->given = to;
  t->components = kind == Kind::TransformAxis ? 1 : 3;
  return t;
}

V4 Of(const Vector3& v) { return {v.x, v.y, v.z, 0}; }

}  // namespace

Tween* DOMove(Transform* t, const Vector3& to, float d) {
  return TransformTween(t, Kind::TransformVector, Prop::Position, Of(to), 0, d, "DOMove: null target");
}
Tween* DOMoveX(Transform* t, float to, float d) {
  return TransformTween(t, Kind::TransformAxis, Prop::Position, {to, 0, 0, 0}, 0, d, "DOMoveX: null target");
}
Tween* DOMoveY(Transform* t, float to, float d) {
  return TransformTween(t, Kind::TransformAxis, Prop::Position, {to, 0, 0, 0}, 1, d, "DOMoveY: null target");
}
Tween* DOMoveZ(Transform* t, float to, float d) {
  return TransformTween(t, Kind::TransformAxis, Prop::Position, {to, 0, 0, 0}, 2, d, "DOMoveZ: null target");
}
Tween* DOLocalMove(Transform* t, const Vector3& to, float d) {
  return TransformTween(t, Kind::TransformVector, Prop::LocalPosition, Of(to), 0, d, "DOLocalMove: null target");
}
Tween* DOLocalMoveX(Transform* t, float to, float d) {
  return TransformTween(t, Kind::TransformAxis, Prop::LocalPosition, {to, 0, 0, 0}, 0, d, "DOLocalMoveX: null target");
}
Tween* DOLocalMoveY(Transform* t, float to, float d) {
  return TransformTween(t, Kind::TransformAxis, Prop::LocalPosition, {to, 0, 0, 0}, 1, d, "DOLocalMoveY: null target");
}
Tween* DOLocalMoveZ(Transform* t, float to, float d) {
  return TransformTween(t, Kind::TransformAxis, Prop::LocalPosition, {to, 0, 0, 0}, 2, d, "DOLocalMoveZ: null target");
}
Tween* DOScale(Transform* t, const Vector3& to, float d) {
  return TransformTween(t, Kind::TransformVector, Prop::LocalScale, Of(to), 0, d, "DOScale: null target");
}
// Uniform scale goes through the vector overload, so 2 becomes (2, 2, 2) and a null transform is
// reported under the same message.
Tween* DOScale(Transform* t, float to, float d) { return DOScale(t, Vector3(to, to, to), d); }
Tween* DOScaleX(Transform* t, float to, float d) {
  return TransformTween(t, Kind::TransformAxis, Prop::LocalScale, {to, 0, 0, 0}, 0, d, "DOScaleX: null target");
}
Tween* DOScaleY(Transform* t, float to, float d) {
  return TransformTween(t, Kind::TransformAxis, Prop::LocalScale, {to, 0, 0, 0}, 1, d, "DOScaleY: null target");
}
Tween* DOScaleZ(Transform* t, float to, float d) {
  return TransformTween(t, Kind::TransformAxis, Prop::LocalScale, {to, 0, 0, 0}, 2, d, "DOScaleZ: null target");
}

// The angles go in as plain numbers and are not reduced to one turn, so 450 degrees is stored as
// 450. Turning them into a quaternion here would lose the extra turn.
Tween* DORotate(Transform* t, const Vector3& euler, float d, RotateMode mode) {
  Tween* tw = TransformTween(t, Kind::Euler, Prop::Rotation, Of(euler), 0, d, "DORotate: null target");
  // The mode is set after creation because TransformTween has no parameter for it. An inert tween
  // is left as MarkInert made it.
  if (!tw->IsInert()) static_cast<Tweener*>(tw)->rotateMode = mode;
  return tw;
}
Tween* DOLocalRotate(Transform* t, const Vector3& euler, float d, RotateMode mode) {
  Tween* tw = TransformTween(t, Kind::Euler, Prop::LocalRotation, Of(euler), 0, d, "DOLocalRotate: null target");
  if (!tw->IsInert()) static_cast<Tweener*>(tw)->rotateMode = mode;
  return tw;
}
// The four slots hold x, y, z, w in that order, with w last.
Tween* DORotateQuaternion(Transform* t, const Quaternion& to, float d) {
  return TransformTween(t, Kind::Quaternion, Prop::Rotation, {to.x, to.y, to.z, to.w}, 0, d,
                        "DORotateQuaternion: null target");
}
Tween* DOLocalRotateQuaternion(Transform* t, const Quaternion& to, float d) {
  return TransformTween(t, Kind::Quaternion, Prop::LocalRotation, {to.x, to.y, to.z, to.w}, 0, d,
                        "DOLocalRotateQuaternion: null target");
}

namespace {
// Shared by the world and local path functions. Input with no possible path gives an inert tween,
// while a bad type or resolution is corrected and the tween still runs.
Tween* PathTween(Transform* t, const std::vector<Vector3>& points, float d, PathOptions o, Prop prop,
                 const char* what) {
  // This repeats the test in TransformTween on purpose: once it has passed, the call below cannot
  // return an inert tween, so the path fields can be filled in without asking IsInert().
  if (!t || t->IsDestroyed()) return Inert(what);
  if (points.empty()) return Inert("DOPath: no points");
  // An enum can hold a number outside its named values after a cast, so the type is compared with
  // each known one.
  if (o.type != PathType::Linear && o.type != PathType::CatmullRom && o.type != PathType::CubicBezier) {
    Warn("DOPath: unknown path type; using Linear");
    o.type = PathType::Linear;
  }
  // Zero or negative samples per segment are raised to 1 without a warning.
  if (o.resolution < 1) o.resolution = 1;
  // With 7 points, 7 % 3 is 1, so the last point completes no segment and the warning is logged.
  // This is a warning and no more: the list is still copied whole below.
  if (o.type == PathType::CubicBezier && points.size() % 3 != 0)
    Warn("DOPath: cubic Bezier points come in threes (control, control, end); the rest is left out");
  Tweener* tw = static_cast<Tweener*>(TransformTween(t, Kind::Path, prop, {}, 0, d, what));
  // The points are copied, so the caller's vector may change or go away once this returns.
  tw->pathGiven.assign(points.begin(), points.end());
  tw->pathOptions = o;
  return tw;
}
// The landing point travels as the ordinary end value; height and number of hops are added
// afterwards, and just on a live tween.
Tween* JumpTween(Transform* t, const Vector3& to, float power, int n, float d, Prop prop, const char* what) {
  Tween* tw = TransformTween(t, Kind::Jump, prop, Of(to), 0, d, what);
  if (tw->IsInert()) return tw;
  auto* j = static_cast<Tweener*>(tw);
  // NaN or infinite power becomes 0. A negative power is finite and is kept.
  j->jumpPower = std::isfinite(power) ? power : 0.f;
  // At least one jump: 0 or -3 becomes 1.
  j->jumpCount = std::max(1, n);
  return tw;
}
// Serves both shakes and punches, told apart by `punch`. There is no end value, hence the empty
// `{}`; the motion is described by the strength and the fields after it.
Tween* ShakeTween(Transform* t, Prop prop, float d, const Vector3& strength, int vibrato, float randomness,
                  bool fadeOut, bool punch, float elasticity, const char* what) {
  Tween* tw = TransformTween(t, Kind::Shake, prop, {}, 0, d, what);
  if (tw->IsInert()) return tw;
  auto* s = static_cast<Tweener*>(tw);
  s->strength = strength;
  s->vibrato = std::max(1, vibrato);
  // NaN or infinity falls back to 90, the same value the header uses as the default.
  s->randomness = std::isfinite(randomness) ? randomness : 90.f;
  s->fadeOut = fadeOut;
  s->punch = punch;
  // Finite values are held to 0..1, so 1.7 becomes 1 and -0.5 becomes 0. The isfinite test has to
  // come first because std::clamp hands NaN back unchanged; NaN and infinity become 1.
  s->elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.f, 1.f) : 1.f;
  return tw;
}
}  // namespace

Tween* DOPath(Transform* t, const std::vector<Vector3>& points, float d, PathOptions o) {
  return PathTween(t, points, d, o, Prop::Position, "DOPath: null target");
}
Tween* DOLocalPath(Transform* t, const std::vector<Vector3>& points, float d, PathOptions o) {
  return PathTween(t, points, d, o, Prop::LocalPosition, "DOLocalPath: null target");
}
Tween* DOJump(Transform* t, const Vector3& to, float power, int n, float d) {
  return JumpTween(t, to, power, n, d, Prop::Position, "DOJump: null target");
}
Tween* DOLocalJump(Transform* t, const Vector3& to, float power, int n, float d) {
  return JumpTween(t, to, power, n, d, Prop::LocalPosition, "DOLocalJump: null target");
}
// Shakes pass `punch` as false and a fixed elasticity of 1, since their callers have no elasticity
// to give.
Tween* DOShakePosition(Transform* t, float d, const Vector3& s, int v, float r, bool f) {
  return ShakeTween(t, Prop::Position, d, s, v, r, f, false, 1.f, "DOShakePosition: null target");
}
Tween* DOShakeRotation(Transform* t, float d, const Vector3& s, int v, float r, bool f) {
  return ShakeTween(t, Prop::LocalRotation, d, s, v, r, f, false, 1.f, "DOShakeRotation: null target");
}
Tween* DOShakeScale(Transform* t, float d, const Vector3& s, int v, float r, bool f) {
  return ShakeTween(t, Prop::LocalScale, d, s, v, r, f, false, 1.f, "DOShakeScale: null target");
}
// Punches reuse the shake helper with the punch vector as strength, no randomness, and fading
// switched on, so the caller chooses just the vibrato and elasticity.
Tween* DOPunchPosition(Transform* t, const Vector3& p, float d, int v, float e) {
  return ShakeTween(t, Prop::Position, d, p, v, 0.f, true, true, e, "DOPunchPosition: null target");
}
Tween* DOPunchRotation(Transform* t, const Vector3& p, float d, int v, float e) {
  return ShakeTween(t, Prop::LocalRotation, d, p, v, 0.f, true, true, e, "DOPunchRotation: null target");
}
Tween* DOPunchScale(Transform* t, const Vector3& p, float d, int v, float e) {
  return ShakeTween(t, Prop::LocalScale, d, p, v, 0.f, true, true, e, "DOPunchScale: null target");
}

namespace {
// The dynamic_cast gives null for a source that is not an engine object. That is not an error: the
// tween is then made without a target.
Tween* SourceTween(IColorSource* source, Kind kind, const V4& to, float d, const char* what) {
  if (!source) return Inert(what);
  // An engine object behind the source decides the tween's lifetime; other sources live as their owner says.
  Object* o = dynamic_cast<Object*>(source);
  if (o && o->IsDestroyed()) return Inert(what);
  Tweener* t = Make(kind, d, o);
  t->source = source;
  t->given = to;
  // A colour uses all four slots as r, g, b, a; a fade has its alpha in the first slot and counts
  // as one component.
  t->components = kind == Kind::SourceColor ? 4 : 1;
  return t;
}
}  // namespace

Tween* DOColor(IColorSource* source, const Color& to, float d) {
  return SourceTween(source, Kind::SourceColor, {to.r, to.g, to.b, to.a}, d, "DOColor: null colour source");
}
Tween* DOFade(IColorSource* source, float alpha, float d) {
  return SourceTween(source, Kind::SourceAlpha, {alpha, 0, 0, 0}, d, "DOFade: null colour source");
}

namespace {
// The check shared by the getter-and-setter factories. An empty std::function throws when called,
// so it is refused here, before a tweener is made. A null target is fine, a destroyed one is not.
// On failure the caller logs a second line through Inert, so one bad call gives two warnings.
template <class G, class S>
bool Usable(const G& get, const S& set, Object* target, const char* what) {
  if (!get || !set) {
    Warn(what);
    return false;
  }
  if (target && target->IsDestroyed()) {
    Warn(what);
    return false;
  }
  return true;
}
}  // namespace

Tween* ToFloat(float* value, float to, float d, Object* target) {
  if (!value) return Inert("ToFloat: null value");
  if (target && target->IsDestroyed()) return Inert("ToFloat: destroyed target");
  Tweener* t = Make(Kind::FloatRef, d, target);
  // Just the address is stored; the float's present value is not read here.
  t->ref = value;
  t->given = {to, 0, 0, 0};
  return t;
}

// As in the other accessor factories, get and set arrive by value and are moved into the tweener,
// so they must pass Usable before the move leaves them unspecified.
Tween* ToFloat(std::function<float()> get, std::function<void(float)> set, float to, float d, Object* target) {
  if (!Usable(get, set, target, "ToFloat: missing getter, setter or target")) return Inert("ToFloat: nothing to tween");
  Tweener* t = Make(Kind::Float, d, target);
  t->access = Tweener::Access<float>{std::move(get), {}};
  *t->floatSet = std::move(set);
  t->given = {to, 0, 0, 0};
  return t;
}
Tween* ToInt(std::function<int()> get, std::function<void(int)> set, int to, float d, Object* target) {
  if (!Usable(get, set, target, "ToInt: missing getter, setter or target")) return Inert("ToInt: nothing to tween");
  Tweener* t = Make(Kind::Int, d, target);
  t->access = Tweener::Access<int>{std::move(get), std::move(set)};
  // The cast is required because int to double counts as narrowing inside braces. A double holds
  // every 32-bit int exactly, so no large end value is rounded.
  t->given = {static_cast<double>(to), 0, 0, 0};
  return t;
}
Tween* ToVector2(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float d,
                 Object* target) {
  if (!Usable(get, set, target, "ToVector2: missing getter, setter or target"))
    return Inert("ToVector2: nothing to tween");
  Tweener* t = Make(Kind::Vector2, d, target);
  t->access = Tweener::Access<rt::Vector2>{std::move(get), std::move(set)};
  t->given = {to.x, to.y, 0, 0};
  t->components = 2;
  return t;
}
Tween* ToVector3(std::function<Vector3()> get, std::function<void(Vector3)> set, const Vector3& to, float d,
                 Object* target) {
  if (!Usable(get, set, target, "ToVector3: missing getter, setter or target"))
    return Inert("ToVector3: nothing to tween");
  Tweener* t = Make(Kind::Vector3, d, target);
  t->access = Tweener::Access<rt::Vector3>{std::move(get), std::move(set)};
  t->given = Of(to);
  t->components = 3;
  return t;
}
Tween* ToColor(std::function<Color()> get, std::function<void(Color)> set, const Color& to, float d, Object* target) {
  if (!Usable(get, set, target, "ToColor: missing getter, setter or target")) return Inert("ToColor: nothing to tween");
  Tweener* t = Make(Kind::Color, d, target);
  t->access = Tweener::Access<rt::Color>{std::move(get), std::move(set)};
  t->given = {to.r, to.g, to.b, to.a};
  t->components = 4;
  return t;
}
// Stores the same accessor type as ToColor, since the callbacks pass whole colours. The kind and
// the single number in the first slot are what make it an alpha tween.
Tween* ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float to, float d, Object* target) {
  if (!Usable(get, set, target, "ToAlpha: missing getter, setter or target")) return Inert("ToAlpha: nothing to tween");
  Tweener* t = Make(Kind::Alpha, d, target);
  t->access = Tweener::Access<rt::Color>{std::move(get), std::move(set)};
  t->given = {to, 0, 0, 0};
  return t;
}
Tween* ToStringNumber(std::function<double()> get, std::function<void(const std::string&)> set, double to, float d,
                      NumberFormat format, Object* target) {
  if (!Usable(get, set, target, "ToStringNumber: missing getter, setter or target"))
    return Inert("ToStringNumber: nothing to tween");
  Tweener* t = Make(Kind::StringNumber, d, target);
  t->access = Tweener::TextAccess{std::move(get), std::move(set)};
  // A non-finite end value becomes 0, the same replacement FormatNumber makes for a value it is
  // asked to show.
  t->given = {std::isfinite(to) ? to : 0.0, 0, 0, 0};
  t->format = format;
  // Held to 0..9 as in FormatNumber, so 12 places become 9 and -1 becomes 0.
  t->format.decimals = std::clamp(format.decimals, 0, 9);
  return t;
}

// Writes the number as fixed-point text, drops the sign of a zero, then copies it to `out`, adding
// commas on the way when asked. Rounding comes first so that the later steps work on the digits
// actually shown.
void FormatNumber(double value, NumberFormat format, std::string& out) {
  char digits[64];
  const int decimals = std::clamp(format.decimals, 0, 9);
  // Without this, snprintf would write words such as "inf" or "nan" and the steps below would
  // treat their letters as digits.
  if (!std::isfinite(value)) value = 0;
  // The result is the length the whole text needs, without the ending zero, even when the buffer
  // is too small to hold it.
  int n = std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
  if (n < 0 || n >= static_cast<int>(sizeof digits)) n = 0;
  // Tests the rounded text, not the value. -0.004 at 2 places prints "-0.00": n is 5 and the four
  // characters after the sign are all zeros or the point, so the sign goes. "-0.05" matches just
  // three of four and keeps it.
  if (n > 1 && digits[0] == '-' && std::strspn(digits + 1, "0.") == static_cast<size_t>(n - 1)) {
    // "-0" and "-0.00" read as zero.
    std::memmove(digits, digits + 1, n);
    // The move above took n bytes, the n - 1 remaining characters and the ending zero, so the
    // length drops by one. The two ranges overlap, which is why it is memmove and not memcpy.
    --n;
  }
  // Whatever `out` held before is replaced, so one string can be used again for each call.
  out.clear();
  if (!format.groupSeparators) {
    out.append(digits, n);
    return;
  }
  int start = digits[0] == '-' ? 1 : 0;
  // Finds where the whole digits end: at the point, or at the end of the text when there are no
  // decimals. For "-1234567.50", start is 1 and intEnd is 8.
  int intEnd = start;
  while (intEnd < n && digits[intEnd] != '.') ++intEnd;
  out.append(digits, start);
  for (int i = start; i < intEnd; ++i) {
    out.push_back(digits[i]);
    // Counts the whole digits still to come. In 1234567 that is 6 after the "1" and 3 after the
    // "4", giving 1,234,567. The test for more than 0 stops a comma after the last digit, and 123
    // gets none.
    int left = intEnd - i - 1;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  // Copies the point and decimals without separators; with no decimals the length is 0 and nothing
  // is added.
  out.append(digits + intEnd, n - intEnd);
}

Sequence* NewSequence() { return Pool::Get().NewSequence(); }

}  // namespace rt::tw

namespace rt::tw::detail {
// Inert sits in an unnamed namespace and cannot be called by name from another source file; this
// gives the rest of the library the same warning and inert tween.
Tween* MakeInert(const char* what) { return Inert(what); }
}  // namespace rt::tw::detail
