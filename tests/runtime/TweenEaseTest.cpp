// Eases against the classic formulas (written here in their original start/change/duration form),
// the end points of every ease, the in/out mirror, and custom curves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime/tween/Ease.h"
#include "runtime/tween/EaseCurve.h"

namespace tw = rt::tw;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Classic forms with b = 0, c = 1, d = 1.
double RefOutBounce(double t) {
  // Four arcs of one parabola. The first climbs from 0 to 1 at t = 1 / 2.75; each later branch
  // moves t to the middle of its arc and adds the height of the low point there, so neighbouring
  // arcs meet at 1.
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + .75; }
  if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + .9375; }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + .984375;
}
// Reference for the in and out forms, chosen by out: a sine of period p under an exponential
// envelope. The shift s makes the wave cancel the resting value at the still end: for out at t =
// 0, a * sin(-s * 2 pi / p) is -1, and adding 1 gives 0.
double RefElastic(bool out, double t, double a, double p) {
  // The ends are returned directly, because the envelope there is 2^-10, about 0.001, and not 0.
  // That remainder would be far above the test's tolerance.
  if (t == 0) return 0;
  if (t == 1) return 1;
  double s;
  // asin(1 / a) has no value for an amplitude below 1, so such an amplitude is raised to 1, whose
  // shift is a quarter period.
  if (a < 1) { a = 1; s = p / 4; } else { s = p / (2 * kPi) * std::asin(1 / a); }
  if (out) return a * std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
  t -= 1;
  return -(a * std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}
double RefInOutElastic(double t, double a, double p) {
  if (t == 0) return 0;
  // The division changes t for the rest of the function: from here it runs from 0 to 2, with the
  // middle of the ease at 1.
  if ((t /= 0.5) == 2) return 1;
  double s;
  if (a < 1) { a = 1; s = p / 4; } else { s = p / (2 * kPi) * std::asin(1 / a); }
  double u = t - 1;
  // u runs from -1 to 1. The first half is the in wave at half size, the second the out wave at
  // half size ending at 1.
  if (t < 1) return -.5 * (a * std::pow(2, 10 * u) * std::sin((u - s) * (2 * kPi) / p));
  return a * std::pow(2, -10 * u) * std::sin((u - s) * (2 * kPi) / p) * .5 + 1;
}

// Pairs an ease under test, in float, with its formula in double, so that rounding in the
// reference stays well below the tolerance.
struct Row {
  const char* name;
  // Holds one argument only, so eases with further parameters are wrapped in lambdas. Default
  // arguments are not carried by a function pointer, which is why InElastic(t) is wrapped as well.
  std::function<float(float)> ease;
  std::function<double(double)> reference;
};

std::vector<Row> Table() {
  using namespace tw::eases;
  // The elastic rows use amplitudes of 0.8, 1 and 1.2, so both branches for the shift in
  // RefElastic are taken.
  return {
      {"Linear", Linear, [](double t) { return t; }},
      {"InSine", InSine, [](double t) { return -std::cos(t * (kPi / 2)) + 1; }},
      {"OutSine", OutSine, [](double t) { return std::sin(t * (kPi / 2)); }},
      {"InOutSine", InOutSine, [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }},
      {"InQuad", InQuad, [](double t) { return t * t; }},
      {"OutQuad", OutQuad, [](double t) { return -t * (t - 2); }},
      {"InOutQuad", InOutQuad, [](double t) { return t < .5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }},
      {"InCubic", InCubic, [](double t) { return t * t * t; }},
      {"OutCubic", OutCubic, [](double t) { return std::pow(t - 1, 3) + 1; }},
      {"InOutCubic", InOutCubic, [](double t) { return t < .5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }},
      {"InQuart", InQuart, [](double t) { return std::pow(t, 4); }},
      {"OutQuart", OutQuart, [](double t) { return 1 - std::pow(t - 1, 4); }},
      {"InOutQuart", InOutQuart, [](double t) { return t < .5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(t - 1, 4); }},
      {"InQuint", InQuint, [](double t) { return std::pow(t, 5); }},
      {"OutQuint", OutQuint, [](double t) { return 1 + std::pow(t - 1, 5); }},
      {"InOutQuint", InOutQuint, [](double t) { return t < .5 ? 16 * std::pow(t, 5) : 1 + 16 * std::pow(t - 1, 5); }},
      {"InExpo", InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
      {"OutExpo", OutExpo, [](double t) { return t == 1 ? 1 : -std::pow(2, -10 * t) + 1; }},
      {"InOutExpo", InOutExpo,
       [](double t) {
         // The exponential doesn't reach the ends by itself: at t = 0 it would give 2^-10 / 2,
         // about 0.0005.
         if (t == 0 || t == 1) return t;
         return t < .5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
       }},
      {"InCirc", InCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
      {"OutCirc", OutCirc, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
      {"InOutCirc", InOutCirc,
       [](double t) {
         return t < .5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
       }},
      {"InBack 1.70158", [](float t) { return InBack(t, 1.70158f); },
       [](double t) { double s = 1.70158; return t * t * ((s + 1) * t - s); }},
      {"OutBack 1.70158", [](float t) { return OutBack(t, 1.70158f); },
       [](double t) { double s = 1.70158; t -= 1; return t * t * ((s + 1) * t + s) + 1; }},
      {"InBack 2.5", [](float t) { return InBack(t, 2.5f); },
       [](double t) { double s = 2.5; return t * t * ((s + 1) * t - s); }},
      {"OutBack 2.5", [](float t) { return OutBack(t, 2.5f); },
       [](double t) { double s = 2.5; t -= 1; return t * t * ((s + 1) * t + s) + 1; }},
      {"InOutBack 1.70158", [](float t) { return InOutBack(t, 1.70158f); },
       [](double t) {
         // The combined form enlarges the overshoot by 1.525, to about 2.595, because each half is
         // drawn at half size.
         double s = 1.70158 * 1.525;
         t *= 2;
         if (t < 1) return .5 * (t * t * ((s + 1) * t - s));
         t -= 2;
         return .5 * (t * t * ((s + 1) * t + s) + 2);
       }},
      {"InElastic", [](float t) { return InElastic(t); }, [](double t) { return RefElastic(false, t, 1, .3); }},
      {"OutElastic", [](float t) { return OutElastic(t); }, [](double t) { return RefElastic(true, t, 1, .3); }},
      {"OutElastic a0.8 p0.3", [](float t) { return OutElastic(t, 0.8f, 0.3f); },
       [](double t) { return RefElastic(true, t, .8, .3); }},
      {"InElastic a0.8 p0.3", [](float t) { return InElastic(t, 0.8f, 0.3f); },
       [](double t) { return RefElastic(false, t, .8, .3); }},
      {"OutElastic a1.2 p0.15", [](float t) { return OutElastic(t, 1.2f, 0.15f); },
       [](double t) { return RefElastic(true, t, 1.2, .15); }},
      {"InOutElastic", [](float t) { return InOutElastic(t); }, [](double t) { return RefInOutElastic(t, 1, .45); }},
      {"InBounce", InBounce, [](double t) { return 1 - RefOutBounce(1 - t); }},
      {"OutBounce", OutBounce, RefOutBounce},
      {"InOutBounce", InOutBounce,
       [](double t) { return t < .5 ? (1 - RefOutBounce(1 - 2 * t)) / 2 : RefOutBounce(2 * t - 1) / 2 + .5; }},
  };
}

TEST(TweenEase, MatchesTheClassicFormulas) {
  // Besides both ends and the middle, where the InOut forms switch halves, the points touch all
  // four arcs of the bounce: up to 0.3, then 0.5 and 0.6, then 0.75 and 0.9, then 1.
  const double points[] = {0.0, 0.1, 0.25, 0.3, 0.5, 0.6, 0.75, 0.9, 1.0};
  for (const Row& row : Table())
    for (double t : points)
      EXPECT_NEAR(row.ease(static_cast<float>(t)), row.reference(t), 2e-5) << row.name << " at " << t;
}

TEST(TweenEase, KnownValues) {
  // Worked by hand: overshoot 1.70158 peaks about 10 % past the end; the small-amplitude elastic
  // acts as amplitude 1, with the wave at 1 + 2^-5 * sin(5 pi / 6) halfway.
  EXPECT_NEAR(tw::eases::OutBack(0.5f), 1.0876975, 1e-6);
  // 0.25 * (3.5 * 0.5 - 2.5) = 0.25 * -0.75: the ease first pulls back below 0.
  EXPECT_NEAR(tw::eases::InBack(0.5f, 2.5f), -0.1875, 1e-6);
  // With t - 1 = -0.75: 0.5625 * (3.5 * -0.75 + 2.5) + 1 = 1 - 0.0703125.
  EXPECT_NEAR(tw::eases::OutBack(0.25f, 2.5f), 0.9296875, 1e-6);
  EXPECT_NEAR(tw::eases::OutElastic(0.5f, 0.8f, 0.3f), 1.015625, 1e-5);
  // Falls in the second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.015625 + 0.75.
  EXPECT_NEAR(tw::eases::OutBounce(0.5f), 0.765625, 1e-6);
}

TEST(TweenEase, EveryEaseStartsAtZeroEndsAtOneAndMirrorsItsPair) {
  // Walks the enum by number, so a newly added ease below kEaseCount is covered without a change
  // here.
  for (int i = 0; i < tw::kEaseCount; ++i) {
    auto e = static_cast<tw::Ease>(i);
    SCOPED_TRACE(tw::EaseName(e));
    EXPECT_NEAR(tw::Evaluate(e, 0.f), 0.f, 1e-6);
    EXPECT_NEAR(tw::Evaluate(e, 1.f), 1.f, 1e-6);
  }
  // In, Out, InOut come in threes after Linear: In(t) = 1 - Out(1 - t).
  for (int i = static_cast<int>(tw::Ease::InSine); i < tw::kEaseCount; i += 3) {
    auto in = static_cast<tw::Ease>(i), out = static_cast<tw::Ease>(i + 1);
    SCOPED_TRACE(tw::EaseName(in));
    // Guards the step of three: "InSine" without "In" and "OutSine" without "Out" must leave the
    // same family name. If the enum's order changed, the test would stop here instead of comparing
    // unrelated eases.
    ASSERT_EQ(std::string(tw::EaseName(in)).substr(2), std::string(tw::EaseName(out)).substr(3));
    for (int step = 0; step <= 20; ++step) {
      const float t = step / 20.f;
      EXPECT_NEAR(tw::Evaluate(in, t), 1.f - tw::Evaluate(out, 1.f - t), 2e-5) << "t = " << t;
    }
  }
}

TEST(TweenEase, ParametersAndUnknownValues) {
  // Non-positive parameters fall back to the family's default.
  EXPECT_FLOAT_EQ(tw::Evaluate(tw::Ease::OutBack, 0.3f, 0.f), tw::eases::OutBack(0.3f));
  EXPECT_FLOAT_EQ(tw::Evaluate(tw::Ease::OutBack, 0.3f, 2.5f), tw::eases::OutBack(0.3f, 2.5f));
  EXPECT_FLOAT_EQ(tw::Evaluate(tw::Ease::OutElastic, 0.3f, 1.2f, 0.15f), tw::eases::OutElastic(0.3f, 1.2f, 0.15f));
  // An ease that takes no parameters ignores the ones it is given.
  EXPECT_FLOAT_EQ(tw::Evaluate(tw::Ease::OutBounce, 0.3f, 10.f), tw::eases::OutBounce(0.3f));  // no overshoot
  EXPECT_FALSE(tw::IsBuiltIn(static_cast<tw::Ease>(200)));
  // A number outside the enum is treated as linear, so a bad value still moves from 0 to 1.
  EXPECT_FLOAT_EQ(tw::Evaluate(static_cast<tw::Ease>(200), 0.3f), 0.3f);
  EXPECT_STREQ(tw::EaseName(static_cast<tw::Ease>(200)), "Unknown");
}

TEST(TweenEase, KeyPointCurves) {
  tw::EaseCurve line{{0.f, 0.f}, {1.f, 1.f}};
  // Two keys without slopes give a straight line.
  EXPECT_NEAR(line.Evaluate(0.3f), 0.3f, 1e-6);
  tw::EaseCurve hump{{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}};
  EXPECT_NEAR(hump.Evaluate(0.5f), 1.f, 1e-6);  // passes through its keys
  // The keys are symmetric about 0.5, so the slopes the curve works out for itself must be
  // symmetric too.
  EXPECT_NEAR(hump.Evaluate(0.25f), hump.Evaluate(0.75f), 1e-6);
  EXPECT_FLOAT_EQ(hump.Evaluate(-1.f), 0.f);  // holds outside its keys
  EXPECT_FLOAT_EQ(hump.Evaluate(2.f), 0.f);
  // The first two numbers of a key are its time and value. The later key comes first on purpose,
  // as the curve has to put them in order.
  tw::EaseCurve flat(std::vector<tw::EaseKey>{{1.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}});  // any order
  EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6);  // smoothstep through the middle
  // With flat ends the curve is 3t^2 - 2t^3, which at 0.1 is 0.03 - 0.002 = 0.028, well under the
  // straight line.
  EXPECT_LT(flat.Evaluate(0.1f), 0.1f);
}

}  // namespace
