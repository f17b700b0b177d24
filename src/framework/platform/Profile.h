#pragma once
// The static record of the player and the installation: identity, install data, the version check,
// session clocks and statistics, the frame-rate history and the server-set user level whose bits switch
// local logging, cheats, the test-automation server, touch echo and the ad facade.
#include <cstdint>
#include <deque>
#include <string>

#include "runtime/data/DateTime.h"

namespace Pallomir {

class Profile {
 public:
  static constexpr int32_t SUPERUSER = 0x40000000;
  static constexpr int32_t LOG_LOCAL = 0x20000000;
  static constexpr int32_t LOG_REMOTE = 0x10000000;
  static constexpr int32_t ENABLE_CHEAT = 0x08000000;
  static constexpr int32_t AD_TEST = 0x04000000;
  static constexpr int32_t DUMMY_AD = 0x01000000;
  static constexpr int32_t ECHO_INPUT = 0x00800000;
  static constexpr int32_t BIG_MOUTH = 0x00400000;
  static constexpr int32_t AD_FREQ = 0x00000F00;
  static constexpr int F_QUARTER = 1, F_HALF = 2, F_ONE = 4, F_TWO = 8, F_THREE = 12;
  static constexpr int32_t DEFAULT_USER_LV = 1024;

  static int32_t UserLv();
  static void SetUserLv(int32_t lv);
  static bool IsSuperUser() { return (UserLv() & SUPERUSER) != 0; }
  static bool IsLogLocal() { return (UserLv() & LOG_LOCAL) != 0; }
  static bool IsLogRemote() { return (UserLv() & LOG_REMOTE) != 0; }
  static bool IsEnableCheat() { return (UserLv() & ENABLE_CHEAT) != 0; }
  static bool IsAdTest() { return (UserLv() & AD_TEST) != 0; }
  static bool IsDummyAD() { return (UserLv() & DUMMY_AD) != 0; }
  static bool IsEchoInput() { return (UserLv() & ECHO_INPUT) != 0; }
  static bool IsBigMouth() { return (UserLv() & BIG_MOUTH) != 0; }
  static float AdFrequency() { return GetFloat4Bit((UserLv() & AD_FREQ) >> 8); }
  static float GetFloat4Bit(int iv) { return static_cast<float>(iv) * 0.25f; }
  // "SU(False) LL(False) ... FQ(1)"
  static std::string ToString();

  static void Init();
  static void CheckCurrentVersion();
  static bool IsVersionChanged();
  static std::string OldVersion();
  static std::string CurrentVersion();

  static std::string UUID();
  // The advertising id the services know the device by (the stable device id, else the UUID).
  static std::string ADID();
  // The bundle version at the first read, stored from then on.
  static std::string InstallVersion();
  static void SetInstallVersion(const std::string& version);
  static rt::data::DateTime InstallTime();
  static void SetInstallTime(rt::data::DateTime value);
  // The install moment in UTC, "yyyy-MM-dd HH:mm:ss GMT", URL-escaped.
  static std::string InstallTimeStr();
  static int16_t DaysAfterInstall();

  static std::string LastStageName();
  static void SetLastStageName(const std::string& name);

  static void UpdateSessionStartTime();
  static void UpdateExtraDailySessionTime();
  static float ElapseTime();
  static float DailySessionTime();
  static int DailySessionCount();
  static void SetDailySessionCount(int count);
  static float AccumSessionTime();
  static void SetAccumSessionTime(float seconds);
  static int AccumSessionCount();
  static void SetAccumSessionCount(int count);
  static float UsedMemory();

  static float FPS();
  static void UpdateFPSHistory(float fps);
  static const std::deque<float>& FPSHistory();
  static bool IsServerReportDate();

  // rt::ResetAll: Back to the state before first use (tests).
  static const bool kReset;
};

}  // namespace Pallomir
