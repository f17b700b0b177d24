#pragma once
// One interstitial zone: a screen, popup or fixed zone name, the direction it applies to (on entering
// or showing: IN; on leaving or closing: OUT) and the seconds that must have passed since the last
// full-screen ad closed.
#include <cstdint>
#include <string>

namespace Pallomir::Promotion {

class InterstitialZone {
 public:
  enum class WHEN { NONE = 0, IN = 1, OUT = 2 };
  static const char* WhenName(WHEN when);

  std::string Name;
  WHEN When = WHEN::NONE;
  std::int32_t Interval = 0;

  // "Zone (<Name>) When (<When>) Interval (<Interval>)".
  std::string ToString() const;
  bool IsStatusMatch(const std::string& condition, WHEN when) const { return Name == condition && When == when; }
};

}  // namespace Pallomir::Promotion
