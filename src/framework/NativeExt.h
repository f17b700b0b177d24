#pragma once
// What the native interface asks of the host. On the device the Android bridge answers; everywhere else
// DummyExt gives its fixed answers. Tests install their own.
#include <string>

namespace Pallomir::Native {

class NativeExt {
 public:
  virtual ~NativeExt() = default;
  virtual std::string GetCurrentLocaleID() = 0;
  virtual std::string GetBundleVersion() = 0;
  virtual std::string GetBundleIdentifier() = 0;
  // The platform's advertising id, or "empty" when there is none.
  virtual std::string AdvertiserIdentifier() = 0;
};

class DummyExt : public NativeExt {
 public:
  std::string GetCurrentLocaleID() override { return "KR"; }
  std::string GetBundleVersion() override { return "1.0"; }
  std::string GetBundleIdentifier() override { return "com.pallomir.platform"; }
  std::string AdvertiserIdentifier() override { return "empty"; }
};

}  // namespace Pallomir::Native
