#pragma once
// The one facade through which the game asks the device what the engine does not know.
#include <memory>
#include <string>

#include "framework/NativeExt.h"

namespace Pallomir {

class NativeInterface {
 public:
  // Country code of the device locale, cached once the host gave a non-empty answer.
  static std::string GetCurrentLocaleID();
  static std::string GetBundleVersion();
  static std::string GetBundleIdentifier();
  // The stable device id: stored once under "DeviceUniqueId" (the advertising id, or a GUID + "_GUID").
  static std::string StaticAdvertiserIdentifier();

  // Replaces the host answering the facade (the device bridge, or a test's); clears the caches.
  static void SetExt(std::shared_ptr<Native::NativeExt> ext);
};

}  // namespace Pallomir
