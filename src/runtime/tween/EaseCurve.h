#pragma once
// A custom ease drawn through key points (time, value), smooth between them (cubic Hermite). Tangents
// left out are chosen so the curve passes smoothly through its neighbours; outside the first and last
// key the curve holds their values.
#include <initializer_list>
#include <vector>

namespace rt::tw {

struct EaseKey {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
};

class EaseCurve {
 public:
  EaseCurve() = default;
  // Keys by (time, value); tangents are derived.
  EaseCurve(std::initializer_list<std::pair<float, float>> points);
  // Keys with explicit tangents, in any order (sorted by time).
  explicit EaseCurve(std::vector<EaseKey> keys);

  float Evaluate(float t) const;
  bool empty() const { return keys_.empty(); }
  const std::vector<EaseKey>& keys() const { return keys_; }

 private:
  std::vector<EaseKey> keys_;
};

}  // namespace rt::tw
