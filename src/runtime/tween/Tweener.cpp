/*
 * Animates one value of whichever kind the tween was made for. Setup calls Capture, which reads
 * the current value and stores it as start and change, or as two rotations, a table of path
 * lengths or a list of shake offsets. ApplyLoop then turns a loop and the seconds into it into
 * eased progress k, and Write puts the value for k on the target. Numbers, vectors and colours all
 * pass through the four doubles of a V4, and kind decides how many of them count and where they
 * go. BuildPath and BuildShake do their work once, so PathAt and ShakeAt only look up and blend.
 */
#include "runtime/tween/detail/Tweener.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/Transform.h"
#include "runtime/tween/detail/Pool.h"

namespace rt::tw::detail {

namespace {

V4 FromVector(const rt::Vector3& v) { return {v.x, v.y, v.z, 0}; }
rt::Vector3 ToVector(const V4& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
V4 FromColor(const rt::Color& c) { return {c.r, c.g, c.b, c.a}; }

// A small, fast generator for shake patterns: the same seed gives the same shake.
struct Random {
  std::uint32_t state;
  // Shifts and xors turn a zero state into zero again, for ever, so a zero seed is replaced.
  explicit Random(std::uint32_t seed) : state(seed ? seed : 0x6D2B79F5u) {}
  float Next01() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1, and a float
    // holds each of them exactly.
    return (state >> 8) * (1.f / 16777216.f);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }
};

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the direction at the two ends.
rt::Vector3 CatmullRom(const rt::Vector3& p0, const rt::Vector3& p1, const rt::Vector3& p2, const rt::Vector3& p3,
                       float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 + (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
         0.5f;
}

// Starts at a and ends at b, while c1 and c2 pull the curve without lying on it in general. At t =
// 0.5 the weights are 0.125, 0.375, 0.375 and 0.125.
rt::Vector3 Bezier(const rt::Vector3& a, const rt::Vector3& c1, const rt::Vector3& c2, const rt::Vector3& b,
                   float t) {
  float u = 1.f - t;
  return a * (u * u * u) + c1 * (3.f * u * u * t) + c2 * (3.f * u * t * t) + b * (t * t * t);
}

}  // namespace

void Tweener::Clear() {
  kind = Kind::None;
  prop = Prop::Position;
  axis = 0;
  components = 1;
  rotateMode = RotateMode::Fast;
  transform = nullptr;
  source = nullptr;
  ref = nullptr;
  // Only the function inside is emptied; floatSet goes on pointing to the same holder.
  if (floatSet) *floatSet = nullptr;
  given = start = change = V4{};
  // Drops the getter and setter along with whatever they captured.
  access = std::monostate{};
  format = {};
  text.clear();
  pathGiven.clear();
  pathPoints.clear();
  pathLengths.clear();
  pathOptions = {};
  jumpPower = 0.f;
  jumpCount = 1;
  offsets.clear();
  strength = {};
  vibrato = 10;
  randomness = 90.f;
  elasticity = 1.f;
  fadeOut = true;
  punch = false;
}

// ---- Reading and writing the value ---------------------------------------------------------------

static rt::Vector3 ReadProp(const Transform& t, Prop p) {
  switch (p) {
    case Prop::Position: return t.position();
    case Prop::LocalPosition: return t.localPosition();
    case Prop::LocalScale: return t.localScale();
    case Prop::Rotation: return t.eulerAngles();
    case Prop::LocalRotation: return t.localEulerAngles();
  }
  return {};
}

// Single numbers travel in x with the rest zero, so Capture can do the same arithmetic for every
// kind.
V4 Tweener::Read() const {
  switch (kind) {
    case Kind::Float: return {As<Access<float>>().get(), 0, 0, 0};
    case Kind::FloatRef: return {*ref, 0, 0, 0};
    case Kind::Int: return {static_cast<double>(As<Access<int>>().get()), 0, 0, 0};
    case Kind::Vector2: {
      rt::Vector2 v = As<Access<rt::Vector2>>().get();
      return {v.x, v.y, 0, 0};
    }
    case Kind::Vector3: return FromVector(As<Access<rt::Vector3>>().get());
    case Kind::Color: return FromColor(As<Access<rt::Color>>().get());
    case Kind::Alpha: return {As<Access<rt::Color>>().get().a, 0, 0, 0};
    case Kind::StringNumber: return {As<TextAccess>().get(), 0, 0, 0};
    case Kind::TransformVector:
    case Kind::Euler:
    case Kind::Path:
    case Kind::Jump:
    case Kind::Shake: return FromVector(ReadProp(*transform, prop));
    case Kind::TransformAxis: return {ReadProp(*transform, prop)[axis], 0, 0, 0};
    // Four plain numbers cannot be added up into a rotation, so Capture reads the transform's
    // rotation itself for this kind.
    case Kind::Quaternion: return {};
    case Kind::SourceColor: return FromColor(source->GetColor());
    case Kind::SourceAlpha: return {source->GetColor().a, 0, 0, 0};
    case Kind::None: break;
  }
  return {};
}

void Tweener::WriteVector(const rt::Vector3& value) {
  rt::Vector3 v = value;
  if (snapping_) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
  switch (prop) {
    case Prop::Position: transform->SetPosition(v); break;
    case Prop::LocalPosition: transform->SetLocalPosition(v); break;
    case Prop::LocalScale: transform->SetLocalScale(v); break;
    case Prop::Rotation: transform->SetEulerAngles(v); break;
    case Prop::LocalRotation: transform->SetLocalEulerAngles(v); break;
  }
}

// k is not limited to 0..1: an ease may overshoot, and Incremental adds whole loops. Kinds that
// cannot go past their ends clamp it themselves.
void Tweener::Write(double k) {
  auto at = [&](double s, double c) {
    // From start 2 with change 6, k = 0.5 gives 5 and k = 1.5 gives 11.
    double v = s + c * k;
    return snapping_ ? std::round(v) : v;
  };
  switch (kind) {
    case Kind::Float: (*floatSet)(static_cast<float>(at(start.x, change.x))); break;
    case Kind::FloatRef: *ref = static_cast<float>(at(start.x, change.x)); break;
    // Rounds to the nearest whole number whether or not snapping is on; a bare cast would cut
    // towards zero and reach the end value late.
    case Kind::Int: As<Access<int>>().set(static_cast<int>(std::nearbyint(start.x + change.x * k))); break;
    case Kind::Vector2:
      As<Access<rt::Vector2>>().set({static_cast<float>(at(start.x, change.x)), static_cast<float>(at(start.y, change.y))});
      break;
    case Kind::Vector3:
      As<Access<rt::Vector3>>().set({static_cast<float>(at(start.x, change.x)), static_cast<float>(at(start.y, change.y)),
                  static_cast<float>(at(start.z, change.z))});
      break;
    case Kind::Color:
    case Kind::SourceColor: {
      // Snapping is not applied to colours: rounding channels between 0 and 1 would leave only 0
      // and 1.
      rt::Color c(static_cast<float>(start.x + change.x * k), static_cast<float>(start.y + change.y * k),
                  static_cast<float>(start.z + change.z * k), static_cast<float>(start.w + change.w * k));
      if (kind == Kind::Color) As<Access<rt::Color>>().set(c); else source->SetColor(c);
      break;
    }
    case Kind::Alpha:
    case Kind::SourceAlpha: {
      // Only the alpha: a colour tween running at the same time keeps the other channels.
      rt::Color c = kind == Kind::Alpha ? As<Access<rt::Color>>().get() : source->GetColor();
      c.a = static_cast<float>(start.x + change.x * k);
      if (kind == Kind::Alpha) As<Access<rt::Color>>().set(c); else source->SetColor(c);
      break;
    }
    case Kind::StringNumber: FormatNumber(start.x + change.x * k, format, text); As<TextAccess>().set(text); break;
    case Kind::TransformVector:
    case Kind::Euler:
      WriteVector({static_cast<float>(start.x + change.x * k), static_cast<float>(start.y + change.y * k),
                   static_cast<float>(start.z + change.z * k)});
      break;
    case Kind::TransformAxis: {
      // The other two axes are read afresh at each write, so tweens on them can run at the same
      // time.
      rt::Vector3 v = ReadProp(*transform, prop);
      v[axis] = static_cast<float>(at(start.x, change.x));
      WriteVector(v);
      break;
    }
    case Kind::Quaternion: {
      rt::Quaternion q = rt::Quaternion::SlerpUnclamped(qStart, qEnd, static_cast<float>(k));
      if (prop == Prop::Rotation) transform->SetRotation(q); else transform->SetLocalRotation(q);
      break;
    }
    case Kind::Path: WriteVector(PathAt(k)); break;
    case Kind::Jump: {
      rt::Vector3 v(static_cast<float>(start.x + change.x * k), static_cast<float>(start.y + change.y * k),
                    static_cast<float>(start.z + change.z * k));
      // Each hop is a parabola over its share of the progress: up fast, down fast.
      double hops = std::clamp(k, 0.0, 1.0) * jumpCount;
      // With two jumps, k = 0.625 makes 1.25 hops, so f is 0.25 and the lift is 0.75 of jumpPower.
      // The full jumpPower is reached at f = 0.5.
      double f = hops - std::floor(hops);
      if (k >= 1.0) f = 0;
      v.y += static_cast<float>(jumpPower * 4.0 * f * (1.0 - f));
      WriteVector(v);
      break;
    }
    case Kind::Shake: WriteVector(ToVector(start) + ShakeAt(k)); break;
    case Kind::None: break;
  }
}

// ---- Set-up ----------------------------------------------------------------------------------------

void Tweener::Capture() {
  V4 cur = Read();
  V4 end = given;
  // Paths offset their points themselves; shakes have no end value.
  if (relative_ && kind != Kind::Path && kind != Kind::Shake && kind != Kind::Quaternion)
    end = {cur.x + given.x, cur.y + given.y, cur.z + given.z, cur.w + given.w};
  // With a current value of 10 and 3 given, From starts at 3 with a change of 7. If it is relative
  // as well, it starts at 13 with a change of -3.
  if (from_) {
    start = end;
    end = cur;
  } else {
    start = cur;
  }
  change = {end.x - start.x, end.y - start.y, end.z - start.z, end.w - start.w};
  // From 350 to 10 degrees the change becomes 20 instead of -340. FastBeyond360 keeps the plain
  // difference.
  if (kind == Kind::Euler && rotateMode == RotateMode::Fast && !relative_) {
    // The shortest way: each angle turns at most half a turn.
    change.x = Mathf::DeltaAngle(static_cast<float>(start.x), static_cast<float>(end.x));
    change.y = Mathf::DeltaAngle(static_cast<float>(start.y), static_cast<float>(end.y));
    change.z = Mathf::DeltaAngle(static_cast<float>(start.z), static_cast<float>(end.z));
  }
  // A relative turn is taken as given, so 720 stays two full turns; with From it runs back by the
  // same amount.
  if (kind == Kind::Euler && relative_) change = from_ ? V4{-given.x, -given.y, -given.z, 0} : given;
  if (kind == Kind::Quaternion) {
    rt::Quaternion cq = prop == Prop::Rotation ? transform->rotation() : transform->localRotation();
    rt::Quaternion gq(static_cast<float>(given.x), static_cast<float>(given.y), static_cast<float>(given.z),
                      static_cast<float>(given.w));
    // Rotations combine by multiplication; adding the components would not give a rotation.
    if (relative_) gq = cq * gq;
    qStart = from_ ? gq : cq;
    qEnd = from_ ? cq : gq;
  }
  if (kind == Kind::Path) BuildPath();
  if (kind == Kind::Shake) {
    // Undoes the swap made for From: a shake moves around the current value and comes back to it.
    start = cur;
    change = {};
    BuildShake();
  }
}

// The length that a speed is divided into: the table's total for a path, the angle between the
// ends for a rotation, otherwise the length of change over the components in use. A change of (3,
// 4, 0) gives 5.
double Tweener::Distance() const {
  switch (kind) {
    case Kind::Path: return pathLengths.empty() ? 0.0 : pathLengths.back();
    case Kind::Quaternion: return rt::Quaternion::Angle(qStart, qEnd);
    case Kind::Shake: return 0;
    default: break;
  }
  double s = 0;
  double c[4] = {change.x, change.y, change.z, change.w};
  for (int i = 0; i < components; ++i) s += c[i] * c[i];
  return std::sqrt(s);
}

bool Tweener::Setup() {
  if (kind == Kind::None) return false;
  if (kind == Kind::StringNumber) text.reserve(32);
  // Has to come before the speed is resolved, because Distance works from what Capture stores.
  Capture();
  if (speedBased_) {
    // The duration given was a speed: seconds follow from the distance to cover.
    double speed = duration_;
    // A distance of 10 at speed 5 takes 2 s; a speed of zero gives zero time instead of a division
    // by zero.
    duration_ = speed > 0 ? Distance() / speed : 0;
    // Cleared so that duration_, now in seconds, is not taken for a speed again.
    speedBased_ = false;
  }
  return true;
}

// Setup captures again when the tween starts, but the duration found here stays, because
// speedBased_ is off by then.
void Tweener::ResolveSpeedNow() {
  if (!speedBased_ || dud_ || TargetLost() || kind == Kind::None) return;
  // Placed in a sequence: the distance is measured from the value as it is now.
  Capture();
  double speed = duration_;
  duration_ = speed > 0 ? Distance() / speed : 0;
  speedBased_ = false;
}

void Tweener::ApplyLoop(int loop, double local, bool) {
  // A loop of zero length counts as finished, so the end value is shown.
  double frac = duration_ > 0 ? local / duration_ : 1.0;
  // Odd loops run backwards: 0.5 s into loop 1 of a 2 s tween, 0.25 becomes 0.75. The ease comes
  // after the mirroring, so the way back passes through the same values.
  if (loopType_ == LoopType::Yoyo && (loop % 2) == 1) frac = 1.0 - frac;
  double k = EaseAt(static_cast<float>(frac));
  // With start 0 and change 10, halfway through loop 2 a linear k of 0.5 becomes 2.5 and writes
  // 25. Paths and shakes are left out because their lookups clamp k to 1.
  if (loopType_ == LoopType::Incremental && kind != Kind::Path && kind != Kind::Shake && kind != Kind::Quaternion)
    k += loop;  // each loop carries on from where the last one ended
  Write(k);
}

// ---- Paths -----------------------------------------------------------------------------------------

void Tweener::BuildPath() {
  pathPoints.clear();
  const rt::Vector3 origin = ToVector(start);
  pathPoints.push_back(origin);
  // Relative points are each offset from the origin, not from the point before.
  for (const rt::Vector3& p : pathGiven) pathPoints.push_back(relative_ ? origin + p : p);
  if (pathOptions.type == PathType::CubicBezier) {
    // (control, control, end) per segment; a closed path closes with a straight-ish segment.
    size_t whole = (pathPoints.size() - 1) / 3 * 3 + 1;
    // Drops an unfinished last segment: the origin and five given points make 6, of which 4 are
    // kept.
    pathPoints.resize(whole);
    if (pathOptions.closed && whole > 1) {
      rt::Vector3 last = pathPoints.back();
      pathPoints.push_back(last);
      pathPoints.push_back(origin);
      pathPoints.push_back(origin);
    }
  } else if (pathOptions.closed && pathPoints.size() > 1) {
    // The origin is repeated as the last point, which is why the closed lookups below wrap by n -
    // 1 and not by n.
    pathPoints.push_back(origin);
  }
  const int res = std::max(1, pathOptions.resolution);
  const int segments = pathOptions.type == PathType::CubicBezier ? static_cast<int>(pathPoints.size() - 1) / 3
                                                                 : static_cast<int>(pathPoints.size()) - 1;
  pathLengths.clear();
  // The leading 0 makes entry i the length travelled up to sample i, so the table has segments *
  // samples + 1 entries.
  pathLengths.push_back(0.f);
  // A path with nowhere to go keeps a table of one entry, which PathAt recognises by its size.
  if (segments <= 0) return;
  // A straight segment needs only its end point. PathAt must count samples the same way, or its
  // indexes would land in the wrong segment.
  const int samples = pathOptions.type == PathType::Linear ? 1 : res;
  rt::Vector3 prev = origin;
  float total = 0.f;
  for (int s = 0; s < segments; ++s) {
    for (int i = 1; i <= samples; ++i) {
      rt::Vector3 p;
      // Sample by the curve's own parameter (PathAt maps length back onto it).
      int seg = s;
      float u = static_cast<float>(i) / samples;
      switch (pathOptions.type) {
        case PathType::Linear: p = pathPoints[seg + 1]; break;
        case PathType::CubicBezier:
          p = Bezier(pathPoints[3 * seg], pathPoints[3 * seg + 1], pathPoints[3 * seg + 2], pathPoints[3 * seg + 3], u);
          break;
        case PathType::CatmullRom: {
          const int n = static_cast<int>(pathPoints.size());
          auto pt = [&](int idx) {
            // With four distinct points n is 5, so index -1 wraps to 3 and index 5 to 1, and the
            // curve stays smooth across the join.
            if (pathOptions.closed) return pathPoints[((idx % (n - 1)) + (n - 1)) % (n - 1)];
            // An open path repeats its end points where a neighbour is lacking.
            return pathPoints[std::clamp(idx, 0, n - 1)];
          };
          p = CatmullRom(pt(seg - 1), pt(seg), pt(seg + 1), pt(seg + 2), u);
          break;
        }
      }
      // Adds up straight chords between samples, so a higher resolution brings the length closer
      // to that of the curve.
      total += rt::Vector3::Distance(prev, p);
      pathLengths.push_back(total);
      prev = p;
    }
  }
}

rt::Vector3 Tweener::PathAt(double k) const {
  if (pathLengths.size() < 2) return pathPoints.empty() ? ToVector(start) : pathPoints.back();
  k = std::clamp(k, 0.0, 1.0);
  const float total = pathLengths.back();
  const int res = std::max(1, pathOptions.resolution);
  const int samples = pathOptions.type == PathType::Linear ? 1 : res;
  // Constant speed: the progress is a share of the length, found in the sampled table.
  float want = static_cast<float>(k) * total;
  // For a linear path with lengths 0, 2 and 6, k = 0.5 wants 3. That finds index 2, a frac of
  // 0.25, and so a quarter of the way along segment 1.
  auto it = std::lower_bound(pathLengths.begin(), pathLengths.end(), want);
  // Kept at 1 or above so that idx - 1 exists; k = 0 would otherwise find entry 0.
  size_t idx = static_cast<size_t>(std::clamp<std::ptrdiff_t>(it - pathLengths.begin(), 1,
                                                              static_cast<std::ptrdiff_t>(pathLengths.size()) - 1));
  float a = pathLengths[idx - 1], b = pathLengths[idx];
  // Two equal points make a sample of no length, where the division would be 0 / 0.
  float frac = b > a ? (want - a) / (b - a) : 1.f;
  int sampleIndex = static_cast<int>(idx - 1);
  int seg = sampleIndex / samples;
  // With 10 samples per segment, sample 23 and a frac of 0.5 give segment 2 and u = 0.35.
  float u = (sampleIndex % samples + frac) / samples;
  switch (pathOptions.type) {
    case PathType::Linear: return rt::Vector3::LerpUnclamped(pathPoints[seg], pathPoints[seg + 1], u);
    case PathType::CubicBezier:
      return Bezier(pathPoints[3 * seg], pathPoints[3 * seg + 1], pathPoints[3 * seg + 2], pathPoints[3 * seg + 3], u);
    case PathType::CatmullRom: {
      const int n = static_cast<int>(pathPoints.size());
      auto pt = [&](int i) {
        if (pathOptions.closed) return pathPoints[((i % (n - 1)) + (n - 1)) % (n - 1)];
        return pathPoints[std::clamp(i, 0, n - 1)];
      };
      return CatmullRom(pt(seg - 1), pt(seg), pt(seg + 1), pt(seg + 2), u);
    }
  }
  return pathPoints.back();
}

// ---- Shakes and punches ------------------------------------------------------------------------------

void Tweener::BuildShake() {
  offsets.clear();
  const double seconds = duration_ > 0 ? duration_ : 0;
  // vibrato counts pushes per second: 10 over 0.5 s gives 5. There are at least two, so that one
  // real push comes before the closing zero.
  const int n = std::max(2, static_cast<int>(std::lround(vibrato * seconds)));
  if (punch) {
    // Out, back past the start by the elasticity, and so on, smaller each time.
    for (int i = 0; i < n - 1; ++i) {
      // With n = 5 the pushes have strengths 1, 0.8, 0.6 and 0.4, and every second one is turned
      // round and scaled by elasticity.
      float decay = 1.f - static_cast<float>(i) / n;
      float sign = (i % 2 == 0) ? 1.f : -elasticity;
      offsets.push_back(strength * (sign * decay));
    }
  } else {
    // A seed is drawn from the pool only when none was set, so seeded shakes do not disturb the
    // sequence the others draw from.
    Random rnd(seeded_ ? seed_ : Pool::Get().NextSeed());
    float angle = rnd.Range(0.f, 360.f);
    const float spread = std::clamp(randomness, 0.f, 180.f);
    for (int i = 0; i < n - 1; ++i) {
      float scale = fadeOut ? 1.f - static_cast<float>(i) / n : 1.f;
      float rad = angle * Mathf::Deg2Rad;
      rt::Vector3 dir(std::cos(rad), std::sin(rad), rnd.Range(-1.f, 1.f));
      // Scaled axis by axis, so an axis with zero strength stays still.
      offsets.push_back(rt::Vector3::Scale(dir, strength) * scale);
      // The next push goes roughly the other way.
      angle = angle + 180.f + rnd.Range(-spread, spread);
    }
  }
  // The last offset is zero, which brings the value back exactly to its start.
  offsets.push_back({});
}

rt::Vector3 Tweener::ShakeAt(double k) const {
  if (offsets.empty()) return {};
  k = std::clamp(k, 0.0, 1.0);
  const int n = static_cast<int>(offsets.size());
  double x = k * n;
  // At k = 1, x equals n, one past the last offset.
  int i = std::min(static_cast<int>(x), n - 1);
  float f = static_cast<float>(x - i);
  // The first stretch starts from no offset at all. With five offsets, k = 0.3 gives x = 1.5,
  // halfway from offset 0 to offset 1.
  rt::Vector3 from = i == 0 ? rt::Vector3{} : offsets[i - 1];
  if (k >= 1.0) return offsets.back();
  return rt::Vector3::LerpUnclamped(from, offsets[i], f);
}

}  // namespace rt::tw::detail
