/*
 * Both constructors leave the keys sorted by time, which the binary search in Evaluate relies on
 * to find the two keys around t before blending them.
 */
#include "runtime/tween/EaseCurve.h"

#include <algorithm>

namespace rt::tw {

EaseCurve::EaseCurve(std::initializer_list<std::pair<float, float>> points) {
  for (const auto& [t, v] : points) keys_.push_back({t, v, 0.f, 0.f});
  std::sort(keys_.begin(), keys_.end(), [](const EaseKey& a, const EaseKey& b) { return a.time < b.time; });
  const size_t n = keys_.size();
  for (size_t i = 0; i < n; ++i) {
    // Slope through the neighbours (one-sided at the ends), the usual "smooth" key.
    const EaseKey& a = keys_[i > 0 ? i - 1 : i];
    const EaseKey& b = keys_[i + 1 < n ? i + 1 : i];
    float dt = b.time - a.time;
    // A lone key, or neighbours sharing one time, gets a flat tangent instead of a division by
    // zero. Points (0,0), (0.5,1), (1,1) get slopes 2, 1 and 0.
    float slope = dt > 0.f ? (b.value - a.value) / dt : 0.f;
    keys_[i].inTangent = keys_[i].outTangent = slope;
  }
}

EaseCurve::EaseCurve(std::vector<EaseKey> keys) : keys_(std::move(keys)) {
  std::sort(keys_.begin(), keys_.end(), [](const EaseKey& a, const EaseKey& b) { return a.time < b.time; });
}

float EaseCurve::Evaluate(float t) const {
  if (keys_.empty()) return t;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // A t exactly on an inner key makes that key `a`, so u is 0 and its value comes back unchanged.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const EaseKey& k) { return x < k.time; });
  const EaseKey& b = *it;
  const EaseKey& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0.f) return b.value;
  float u = (t - a.time) / dt;
  float u2 = u * u, u3 = u2 * u;
  float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  // Tangents are value per unit of time but u runs 0 to 1, so dt rescales them.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace rt::tw
