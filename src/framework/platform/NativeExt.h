#pragma once
// What the native interface asks of the host. On the device the Android bridge answers; everywhere else
// DummyExt gives its fixed answers. Tests install their own.
//
// The four identity questions must be answered by every host; the rest answer as a host without the
// service would (nothing shown, no callback), so a host only overrides what it offers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Math.h"
#include "runtime/vendor/AdNetwork.h"

namespace Pallomir::Native {

// A picture handed to the share sheet or chosen from the album. The drawing layer provides it.
class TextureImage {
 public:
  virtual ~TextureImage() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The picture as PNG file bytes; empty when it cannot be encoded.
  virtual std::string EncodeToPNG() const = 0;
};
using Texture = std::shared_ptr<const TextureImage>;

using BoolCallback = std::function<void(bool)>;
using TextCallback = std::function<void(const std::string&)>;
using IntCallback = std::function<void(int)>;
using TextureCallback = std::function<void(Texture)>;

class NativeExt {
 public:
  virtual ~NativeExt() = default;
  virtual std::string GetCurrentLocaleID() = 0;
  virtual std::string GetBundleVersion() = 0;
  virtual std::string GetBundleIdentifier() = 0;
  // The platform's advertising id, or "empty" when there is none.
  virtual std::string AdvertiserIdentifier() = 0;

  virtual bool IsMusicPlaying() { return false; }
  virtual rt::Vector2 GetContentSize() { return {}; }
  virtual rt::Vector2 GetDeviceSize() { return {}; }
  virtual bool CanOpenURL(const std::string& /*url*/) { return false; }
  virtual void OpenURL(const std::string& /*url*/) {}
  virtual void OpenStore(const std::string& /*appid*/) {}
  virtual void OpenReviewPage(const std::string& /*appid*/) {}
  virtual bool IsCloudAvailable() { return false; }
  // One button when `negativeButton` is none; the callback gets true for the positive button.
  virtual void SystemAlert(const std::string& /*title*/, const std::string& /*message*/,
                           const std::string& /*positiveButton*/, const std::optional<std::string>& /*negativeButton*/,
                           BoolCallback /*callback*/) {}
  virtual void ShowAlert(const std::string& /*title*/, const std::string& /*message*/,
                         const std::string& /*positiveButton*/, BoolCallback /*callback*/) {}
  virtual void ShowAlert(const std::string& /*title*/, const std::string& /*message*/,
                         const std::string& /*positiveButton*/, const std::string& /*negativeButton*/,
                         BoolCallback /*callback*/) {}
  virtual void ShowWebPage(const std::string& /*url*/) {}
  virtual void ChoosePhotoAlbum(TextureCallback /*callback*/) {}
  virtual bool HasCamera() { return false; }
  virtual void ShowShare(const std::string& /*title*/, const std::string& /*message*/) {}
  // The callback gets the host's cancelled flag (true when the share was cancelled).
  virtual void ShowShare(const std::string& /*title*/, const std::string& /*message*/, BoolCallback /*callback*/) {}
  virtual void ShowShare(const std::string& /*title*/, const std::string& /*message*/, Texture /*texture*/,
                         BoolCallback /*callback*/) {}
  virtual void TakePhoto(int /*width*/, int /*height*/, const std::string& /*fileName*/, TextCallback /*callback*/) {}
  virtual void SelectAlbum(int /*width*/, int /*height*/, const std::string& /*fileName*/, TextCallback /*callback*/) {}
  virtual void GrantPermission(const std::string& /*permission*/, IntCallback /*callback*/) {}
  // 2 granted, 1 not granted but may be asked for, other values not granted.
  virtual int HasPermission(const std::string& /*permission*/) { return 0; }
  virtual int GetBannerHeightInPixel(const rt::vendor::AdSize& /*adSize*/) { return 0; }
  virtual int64_t GetUsedMemoryByMegabytes() { return 0; }
  virtual void InitWebReloadManager() {}
  // The display's vertical DPI.
  virtual float GetScreenDPI();
};

// The territory of a POSIX locale name ("en_US.UTF-8" → "US", "sr_RS@latin" → "RS"); kWorldCountry when
// the name has none ("C", "POSIX", "en") or it is not two letters.
inline constexpr const char* kWorldCountry = "ZZ";
std::string CountryOfLocaleName(std::string_view locale);
// The country of the system's message locale, as the C library chooses it: LC_ALL, then LC_MESSAGES,
// then LANG (empty variables count as unset); kWorldCountry when none names a territory.
std::string DesktopCountry();

// Fixed answers for runs without a device; the country is the system locale's.
class DummyExt : public NativeExt {
 public:
  std::string GetCurrentLocaleID() override { return DesktopCountry(); }
  std::string GetBundleVersion() override { return "1.0"; }
  std::string GetBundleIdentifier() override { return "com.pallomir.platform"; }
  std::string AdvertiserIdentifier() override { return "empty"; }
  std::string VendorIdentifier() { return "empty"; }
  bool SaveUserDataToCloud() { return false; }
  bool LoadUserDataFromCloud() { return false; }

  bool CanOpenURL(const std::string&) override { return true; }
  void SystemAlert(const std::string&, const std::string&, const std::string&, const std::optional<std::string>&,
                   BoolCallback) override;
  void ShowWebPage(const std::string& url) override;
  void ChoosePhotoAlbum(TextureCallback callback) override;
  bool HasCamera() override { return true; }
  int GetBannerHeightInPixel(const rt::vendor::AdSize&) override { return 60; }
};

}  // namespace Pallomir::Native
