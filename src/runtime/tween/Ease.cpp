/*
 * Turns a tween's progress t into an eased fraction that starts at 0 and ends at 1, within float
 * rounding. Evaluate is the entry by enum value: it replaces unusable parameters with defaults,
 * then calls one of the stateless curve functions. Many of the InOut curves double t and join two
 * half-height pieces at 0.5. Back and elastic curves can leave the range 0 to 1 on the way, so a
 * caller must not count on a bounded result.
 */
#include "runtime/tween/Ease.h"

#include <cmath>
#include <iterator>

namespace rt::tw {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.f * kPi;
constexpr float kHalfPi = kPi / 2.f;

// The phase shift that makes the wave start at 0 with the given amplitude.
float ElasticShift(float& amplitude, float period) {
  // The arcsine below needs an amplitude of at least 1, so a smaller one is raised, through the
  // reference, for the caller too. At exactly 1 both paths agree: asin(1) is a quarter turn, so
  // period 0.3 gives a shift of 0.075.
  if (amplitude < 1.f) {
    amplitude = 1.f;
    return period / 4.f;
  }
  return period / kTwoPi * std::asin(1.f / amplitude);
}
}  // namespace

bool IsBuiltIn(Ease e) { return static_cast<int>(e) < kEaseCount; }

const char* EaseName(Ease e) {
  static const char* const names[] = {
      "Linear",     "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",     "InOutQuad",
      "InCubic",    "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart",  "InQuint",
      "OutQuint",   "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",      "OutCirc",
      "InOutCirc",  "InElastic",  "OutElastic",   "InOutElastic", "InBack",  "OutBack",     "InOutBack",
      "InBounce",   "OutBounce",  "InOutBounce"};
  // Only the number of names is checked here; two swapped names would still compile.
  static_assert(std::size(names) == kEaseCount, "one name per built-in ease, in the order of the enum");
  if (e == Ease::Custom) return "Custom";
  return IsBuiltIn(e) ? names[static_cast<int>(e)] : "Unknown";
}

namespace eases {

float Linear(float t) { return t; }

float InSine(float t) { return 1.f - std::cos(t * kHalfPi); }
float OutSine(float t) { return std::sin(t * kHalfPi); }
float InOutSine(float t) { return -0.5f * (std::cos(kPi * t) - 1.f); }

float InQuad(float t) { return t * t; }
// The same as 1 - (1 - t)^2: t = 0.5 gives 0.75.
float OutQuad(float t) { return -t * (t - 2.f); }
float InOutQuad(float t) {
  t *= 2.f;
  if (t < 1.f) return 0.5f * t * t;
  // The second half runs from 0 to 1 here, not from -1 to 0 as in the higher powers: t = 0.75
  // becomes 0.5 and gives 0.875.
  t -= 1.f;
  return -0.5f * (t * (t - 2.f) - 1.f);
}

float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
  t -= 1.f;
  return t * t * t + 1.f;
}
float InOutCubic(float t) {
  t *= 2.f;
  if (t < 1.f) return 0.5f * t * t * t;
  // Moves the second half to -1..0, so the cube climbs to 0 at the end: t = 0.75 becomes -0.5 and
  // gives 0.9375.
  t -= 2.f;
  return 0.5f * (t * t * t + 2.f);
}

float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t) {
  t -= 1.f;
  // An even power loses the sign of t, hence the negation that the cubic and quintic versions do
  // without.
  return -(t * t * t * t - 1.f);
}
float InOutQuart(float t) {
  t *= 2.f;
  if (t < 1.f) return 0.5f * t * t * t * t;
  t -= 2.f;
  return -0.5f * (t * t * t * t - 2.f);
}

float InQuint(float t) { return t * t * t * t * t; }
float OutQuint(float t) {
  t -= 1.f;
  return t * t * t * t * t + 1.f;
}
float InOutQuint(float t) {
  t *= 2.f;
  if (t < 1.f) return 0.5f * t * t * t * t * t;
  t -= 2.f;
  return 0.5f * (t * t * t * t * t + 2.f);
}

// The power alone would give 2^-10 at t = 0, about 0.001, so the start is pinned to 0.
float InExpo(float t) { return t <= 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f)); }
float OutExpo(float t) { return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t); }
float InOutExpo(float t) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  t *= 2.f;
  if (t < 1.f) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
  return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
}

// Clamped under the root so a progress a hair outside [0, 1] cannot give NaN.
static float Root(float v) { return std::sqrt(v > 0.f ? v : 0.f); }
float InCirc(float t) { return -(Root(1.f - t * t) - 1.f); }
float OutCirc(float t) {
  t -= 1.f;
  return Root(1.f - t * t);
}
float InOutCirc(float t) {
  t *= 2.f;
  if (t < 1.f) return -0.5f * (Root(1.f - t * t) - 1.f);
  t -= 2.f;
  return 0.5f * (Root(1.f - t * t) + 1.f);
}

float InElastic(float t, float a, float p) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  // Must come before the return, since it may raise a. With this shift the sine is -1/a at the end
  // of the curve, which makes the result exactly 1 whatever the amplitude.
  float s = ElasticShift(a, p);
  t -= 1.f;
  return -(a * std::pow(2.f, 10.f * t) * std::sin((t - s) * kTwoPi / p));
}
float OutElastic(float t, float a, float p) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  float s = ElasticShift(a, p);
  return a * std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / p) + 1.f;
}
float InOutElastic(float t, float a, float p) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  float s = ElasticShift(a, p);
  // Progress becomes -1..1; at 0 both branches give 0.5, so the halves join without a jump.
  t = t * 2.f - 1.f;
  if (t < 0.f) return -0.5f * (a * std::pow(2.f, 10.f * t) * std::sin((t - s) * kTwoPi / p));
  return a * std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.f;
}

// Negative while t is below s / (s + 1), which is the pull back: with s = 1, t = 0.25 gives
// -0.03125.
float InBack(float t, float s) { return t * t * ((s + 1.f) * t - s); }
float OutBack(float t, float s) {
  t -= 1.f;
  return t * t * ((s + 1.f) * t + s) + 1.f;
}
float InOutBack(float t, float s) {
  s *= 1.525f;
  t *= 2.f;
  if (t < 1.f) return 0.5f * (t * t * ((s + 1.f) * t - s));
  t -= 2.f;
  return 0.5f * (t * t * ((s + 1.f) * t + s) + 2.f);
}

// Four parabolas of equal steepness, 7.5625 being 2.75 squared. The first rises to 1 at t = 1 /
// 2.75; the others dip to 0.75, 0.9375 and 0.984375 and touch 1 at their borders. The limits,
// shifts and offsets depend on each other, so changing one alone breaks the joins.
float OutBounce(float t) {
  if (t < 1.f / 2.75f) return 7.5625f * t * t;
  if (t < 2.f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
float InBounce(float t) { return 1.f - OutBounce(1.f - t); }
float InOutBounce(float t) {
  // Each half plays a full bounce at half height: t = 0.75 takes OutBounce(0.5) = 0.765625 and
  // gives 0.8828125.
  if (t < 0.5f) return InBounce(t * 2.f) * 0.5f;
  return OutBounce(t * 2.f - 1.f) * 0.5f + 0.5f;
}

}  // namespace eases

float Evaluate(Ease e, float t, float param, float period) {
  // Zero, negative, infinite and NaN values all count as not given and select the default.
  const bool customParam = param > 0.f && std::isfinite(param);
  const bool customPeriod = period > 0.f && std::isfinite(period);
  // The one param serves as overshoot for the back curves and as amplitude for the elastic ones;
  // the other curves ignore it.
  const float overshoot = customParam ? param : kDefaultOvershoot;
  const float amplitude = customParam ? param : kDefaultAmplitude;
  using namespace eases;
  switch (e) {
    case Ease::Linear: return Linear(t);
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return OutSine(t);
    case Ease::InOutSine: return InOutSine(t);
    case Ease::InQuad: return InQuad(t);
    case Ease::OutQuad: return OutQuad(t);
    case Ease::InOutQuad: return InOutQuad(t);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return OutCubic(t);
    case Ease::InOutCubic: return InOutCubic(t);
    case Ease::InQuart: return InQuart(t);
    case Ease::OutQuart: return OutQuart(t);
    case Ease::InOutQuart: return InOutQuart(t);
    case Ease::InQuint: return InQuint(t);
    case Ease::OutQuint: return OutQuint(t);
    case Ease::InOutQuint: return InOutQuint(t);
    case Ease::InExpo: return InExpo(t);
    case Ease::OutExpo: return OutExpo(t);
    case Ease::InOutExpo: return InOutExpo(t);
    case Ease::InCirc: return InCirc(t);
    case Ease::OutCirc: return OutCirc(t);
    case Ease::InOutCirc: return InOutCirc(t);
    case Ease::InElastic: return InElastic(t, amplitude, customPeriod ? period : kDefaultPeriod);
    case Ease::OutElastic: return OutElastic(t, amplitude, customPeriod ? period : kDefaultPeriod);
    case Ease::InOutElastic: return InOutElastic(t, amplitude, customPeriod ? period : kDefaultInOutPeriod);
    case Ease::InBack: return InBack(t, overshoot);
    case Ease::OutBack: return OutBack(t, overshoot);
    case Ease::InOutBack: return InOutBack(t, overshoot);
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOutBounce(t);
    // Custom has no formula here, so its progress comes back unchanged, as it does for a value
    // outside the enum.
    case Ease::Custom: break;
  }
  return t;
}

}  // namespace rt::tw
