#pragma once
// The player's identity and install data as the framework's services read them.
#include <string>

namespace Pallomir {

class Profile {
 public:
  // The advertising id the services know the device by (the stable device id).
  static std::string ADID();
  // The install time in its stored text form; empty before the first start stored it.
  static std::string InstallTimeStr();
  // The bundle version at the first read, stored from then on.
  static std::string InstallVersion();
  static void SetInstallVersion(const std::string& version);
};

}  // namespace Pallomir
