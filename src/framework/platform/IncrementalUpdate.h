#pragma once
// A staged switch for features by days since install, spread over the devices.
#include <string>

namespace Pallomir {

class IncrementalUpdate {
 public:
  // On at once for a player installing on the day it is first asked; for everyone else after 0 to
  // days - 1 days, chosen by the device.
  static bool IsActive(const std::string& id, int days);
  // The device-derived index in 0 ... index - 1.
  static int GetSeedIdx(int index);
};

}  // namespace Pallomir
