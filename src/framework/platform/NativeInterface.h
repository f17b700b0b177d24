#pragma once
// The one facade through which the game asks the device what the engine does not know. On the device
// every operation goes to the Android bridge; elsewhere DummyExt answers. Before each trip out of the game
// the facade names a recover point, so the pause and resume that follow are not taken as leaving it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/platform/NativeExt.h"
#include "runtime/android/Java.h"

namespace Pallomir {

class NativeInterface {
 public:
  using BoolCallback = Native::BoolCallback;
  using TextCallback = Native::TextCallback;
  using IntCallback = Native::IntCallback;

  static bool IsMusicPlaying();
  // Country code of the device locale, cached once the host gave a non-empty answer.
  static std::string GetCurrentLocaleID();
  static std::string GetBundleVersion();
  static std::string GetBundleIdentifier();
  static rt::Vector2 GetContentSize();
  static rt::Vector2 GetDeviceSize();
  static bool CanOpenURL(const std::string& url);
  static void OpenURL(const std::string& url);
  static void OpenReviewPage(const std::string& appid);
  static bool IsCloudAvailable();
  static void OpenStore(const std::string& appid);
  // The stable device id: stored once under "DeviceUniqueId" (the advertising id, or a GUID + "_GUID").
  static std::string StaticAdvertiserIdentifier();
  // The advertising id, or the profile's installation id when the host has none.
  static std::string AdvertiserIdentifier();
  static void SystemAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                          const std::optional<std::string>& negativeButton, BoolCallback callback);
  static void ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                        BoolCallback callback);
  static void ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                        const std::string& negativeButton, BoolCallback callback);
  static void ShowWebPage(const std::string& url);
  static void ChoosePhotoAlbum(Native::TextureCallback callback);
  static bool HasCamera();
  static void ShowShare(const std::string& title, const std::string& message);
  static void ShowShare(const std::string& title, const std::string& message, BoolCallback callback);
  static void ShowShare(const std::string& title, const std::string& message, Native::Texture texture,
                        BoolCallback callback);
  static void TakePhoto(int width, int height, const std::string& fileName, TextCallback callback);
  static void SelectAlbum(int width, int height, const std::string& fileName, TextCallback callback);
  static void GrantPermission(const std::string& permission, IntCallback callback);
  static int HasPermission(const std::string& permission);
  static int GetBannerHeightInPixel(const rt::vendor::AdSize& adSize);
  static float GetUsedMemoryByMegabytes();
  static void InitWebReloadManager();
  // The host's display metrics (Android only; a null object elsewhere), made and filled on first use.
  static rt::android::JavaObject DisplayMetrics();
  // A diagonal of at least 6 inches; always false off Android.
  static bool IsTablet();
  static float ScreenDPI();
  static float GetScreenDPI();

  // The engine's URL opener (mail links, help pages). The desktop opens nothing unless one is set.
  static void ApplicationOpenURL(const std::string& url);
  static void SetApplicationUrlOpener(std::function<void(const std::string&)> opener);

  // Replaces the host answering the facade (a test's); none chooses by platform again: the Android
  // bridge while a Java host answers, DummyExt otherwise. Clears the caches.
  static void SetExt(std::shared_ptr<Native::NativeExt> ext);
};

}  // namespace Pallomir
