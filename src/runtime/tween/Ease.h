#pragma once
// Every standard ease as a plain function of progress: t in [0, 1] gives the eased progress, with
// f(0) = 0 and f(1) = 1. InX(t) = 1 - OutX(1 - t) for every family (at the default parameters).
// Tweens turn time into progress in one place and then call Evaluate; nothing else shapes time.
#include <cstdint>

namespace rt::tw {

enum class Ease : std::uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Custom,  // a function or a key-point curve set on the tween
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;  // the built-in ones
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultAmplitude = 1.f;
inline constexpr float kDefaultPeriod = 0.3f;       // in and out elastic, as a fraction of the duration
inline constexpr float kDefaultInOutPeriod = 0.45f;  // in-out elastic (0.3 x 1.5)

bool IsBuiltIn(Ease e);
const char* EaseName(Ease e);

namespace eases {
float Linear(float t);
float InSine(float t);
float OutSine(float t);
float InOutSine(float t);
float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);
float InCubic(float t);
float OutCubic(float t);
float InOutCubic(float t);
float InQuart(float t);
float OutQuart(float t);
float InOutQuart(float t);
float InQuint(float t);
float OutQuint(float t);
float InOutQuint(float t);
float InExpo(float t);
float OutExpo(float t);
float InOutExpo(float t);
float InCirc(float t);
float OutCirc(float t);
float InOutCirc(float t);
// Amplitudes below 1 act as 1 (the classic formula); the period is a fraction of the duration.
float InElastic(float t, float amplitude = kDefaultAmplitude, float period = kDefaultPeriod);
float OutElastic(float t, float amplitude = kDefaultAmplitude, float period = kDefaultPeriod);
float InOutElastic(float t, float amplitude = kDefaultAmplitude, float period = kDefaultInOutPeriod);
float InBack(float t, float overshoot = kDefaultOvershoot);
float OutBack(float t, float overshoot = kDefaultOvershoot);
float InOutBack(float t, float overshoot = kDefaultOvershoot);
float InBounce(float t);
float OutBounce(float t);
float InOutBounce(float t);
}  // namespace eases

// `param` is the overshoot of the back eases or the amplitude of the elastic ones; `period` is the
// elastic period as a fraction of the duration. A non-positive or non-finite parameter means the
// family's default. Unknown values (and Custom, which needs a function) evaluate as Linear.
float Evaluate(Ease e, float t, float param = 0.f, float period = 0.f);

}  // namespace rt::tw
