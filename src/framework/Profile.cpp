/*
 * Reads the player's identity and install data from the stored preferences and the native
 * interface, keeping no copy in memory.
 */
#include "framework/Profile.h"

#include "framework/NativeInterface.h"
#include "runtime/Prefs.h"

namespace Pallomir {

std::string Profile::ADID() { return NativeInterface::StaticAdvertiserIdentifier(); }

std::string Profile::InstallTimeStr() { return rt::Prefs::GetString("InstallTime"); }

std::string Profile::InstallVersion() {
  // Tests for the key, not its text, so a later app update does not replace the version stored
  // first.
  if (rt::Prefs::HasKey("InstallVersion")) return rt::Prefs::GetString("InstallVersion");
  std::string version = NativeInterface::GetBundleVersion();
  SetInstallVersion(version);
  return version;
}

void Profile::SetInstallVersion(const std::string& version) {
  rt::Prefs::SetString("InstallVersion", version);
  rt::Prefs::Save();
}

}  // namespace Pallomir
