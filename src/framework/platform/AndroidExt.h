#pragma once
// The device services of the native interface on Android: static methods of the maker's plugin class,
// the ad helper, and Android classes reached from the current activity. Answers that come later (alert
// buttons, share closed, photos, permissions) arrive through a new listener proxy per request and are
// handed to their callers on the main thread.
//
// Host failures are written to the engine log and answered with the neutral value, so a missing class
// or a Java exception never stops the game.
#include <memory>
#include <mutex>

#include "framework/platform/NativeExt.h"
#include "runtime/android/Java.h"

namespace Pallomir::Native {

class AndroidExt : public NativeExt, public std::enable_shared_from_this<AndroidExt> {
 public:
  static constexpr const char* kPluginClass = "com.pallomir.pallomirext.pallomirext";
  static constexpr const char* kAdMobHelperClass = "com.pallomir.externallibwrapper.AdMobHelper";
  static constexpr const char* kPlayerClass = "org.nibbleton.runtime.Player";

  // The value of the player class's static field "currentActivity" (null off Android).
  static rt::android::JavaObject CurrentActivity();

  bool IsMusicPlaying() override { return false; }
  std::string GetCurrentLocaleID() override;
  std::string AdvertiserIdentifier() override;
  std::string GetBundleVersion() override;
  std::string GetBundleIdentifier() override;
  rt::Vector2 GetContentSize() override;
  rt::Vector2 GetDeviceSize() override;
  bool CanOpenURL(const std::string& url) override;
  void OpenURL(const std::string& url) override;
  void OpenStore(const std::string& appid) override;
  void OpenReviewPage(const std::string& appid) override { OpenStore(appid); }
  bool IsCloudAvailable() override { return false; }
  bool SaveUserDataToCloud() { return false; }
  bool LoadUserDataFromCloud() { return false; }
  void SystemAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                   const std::optional<std::string>& negativeButton, BoolCallback callback) override;
  void ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                 const std::string& negativeButton, BoolCallback callback) override;
  void ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                 BoolCallback callback) override;
  void ShowWebPage(const std::string& url) override;
  void ChoosePhotoAlbum(TextureCallback callback) override;
  bool HasSystemFeature(const std::string& feature);
  bool HasCamera() override;
  void ShowShare(const std::string& title, const std::string& message, Texture texture,
                 BoolCallback callback) override;
  void ShowShare(const std::string& title, const std::string& message, BoolCallback callback) override;
  void ShowShare(const std::string& title, const std::string& message) override;
  void TakePhoto(int width, int height, const std::string& fileName, TextCallback callback) override;
  void SelectAlbum(int width, int height, const std::string& fileName, TextCallback callback) override;
  void MakePlusOneButton(const std::string& url, const std::string& annotation, int size, int x, int y);
  void RemovePlusOneButton();
  int GetMediaVolume();
  void SetMediaVolume(int volume);
  void GrantPermission(const std::string& permission, IntCallback callback) override;
  int HasPermission(const std::string& permission) override;
  int GetBannerHeightInPixel(const rt::vendor::AdSize& adSize) override;
  int64_t GetUsedMemoryByMegabytes() override;
  void InitWebReloadManager() override;
  // Asks for the permission when it may be asked for; the answer comes later, never by blocking.
  void HasImageSharePermission(const std::string& permission, BoolCallback callback);

 private:
  // The bridge's one pattern: a call keeps its callback in a slot under the lock; the plugin's event
  // takes it out (once: a second event finds the slot empty) and runs it on the main thread.
  template <class Callback>
  void Keep(Callback AndroidExt::*slot, Callback callback);
  template <class Callback, class... Args>
  static void Answer(const std::weak_ptr<AndroidExt>& self, Callback AndroidExt::*slot, Args... args);

  std::mutex mutex_;
  BoolCallback alertCallback_;
  BoolCallback showShareCallback_;
  TextCallback takePhotoCallback_;
  TextCallback selectAlbumCallback_;
  IntCallback permissionGrantedCallback_;
  std::string positiveButton_;
  std::string locale_;
};

}  // namespace Pallomir::Native
