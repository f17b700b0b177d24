#pragma once
// What the application root asks of the ad services at start and when the no-ads item is bought: run
// them in a mode (a bit set: 1 banner, 16 interstitials, 256 rewarded video), stop them, and switch the
// banner anchoring of the interface. The ad manager of the services layer answers once it is wired in;
// until then these only record what was asked, so the start-up order can be checked.
#include <optional>

class AdControl {
 public:
  static constexpr int kRewardedVideoOnly = 256;

  static void Run(int mode);
  static void Stop();
  static bool BannerActive();
  static void SetBannerActive(bool value);

  // What was asked last in this run (tests; the ad manager keeps its own state).
  static std::optional<int> runMode();
  static int stopCount();
};
