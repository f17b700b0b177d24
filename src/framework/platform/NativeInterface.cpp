/*
 * Answers the game's questions about the device by forwarding them to one host object, which Ext()
 * picks anew for each call. The locale, the display metrics and the screen density are kept after
 * the first useful answer in one state behind a mutex. Those readers check the cache under the
 * lock, release it to ask, and lock again to store, so two threads may both ask and the later
 * answer stays. IsTablet and, on Android, GetScreenDPI read the Java display metrics directly
 * instead of asking the host. SetExt and the registered reset empty these caches, since the
 * answers belong to the host that gave them.
 */
#include "framework/platform/NativeInterface.h"

#include <cmath>
#include <mutex>

#include "framework/platform/AndroidExt.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Platform.h"
#include "framework/platform/Profile.h"
#include "runtime/Prefs.h"
#include "runtime/data/Crypto.h"
#include "runtime/Reset.h"

namespace Pallomir {

namespace {
// Ids already stored are found by this exact key; with another key, devices would be given a new
// id.
constexpr const char* kDeviceUniqueId = "DeviceUniqueId";
using rt::android::JavaClass;
using rt::android::JavaType;

// The logger reads the country from any thread, so the host and the caches sit behind one lock.
struct State {
  std::mutex mutex;
  std::shared_ptr<Native::NativeExt> chosen;  // set by SetExt; none: by platform
  // Both built-in hosts are made with the state, whatever the platform; Ext() decides which one
  // answers.
  std::shared_ptr<Native::NativeExt> dummy = std::make_shared<Native::DummyExt>();
  std::shared_ptr<Native::NativeExt> android = std::make_shared<Native::AndroidExt>();
  // Empty means not cached, so an empty answer is asked for again.
  std::string currentLocaleID;
  rt::android::JavaObject displayMetrics;
  // Zero means not cached, as a null object does for the metrics above.
  float screenDPI = 0;
  std::function<void(const std::string&)> urlOpener;
};
// A local static is built on first use, so code that runs during static initialization can already
// reach the state.
State& S() {
  static State s;
  return s;
}
// The platform's own host again, nothing cached from the one before.
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "NativeInterface", [] {
  // One lock covers all the fields, so no thread sees the old host's cache beside the new choice.
  // The two built-in hosts stay as they are.
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.chosen = nullptr;
  s.currentLocaleID.clear();
  s.displayMetrics = {};
  s.screenDPI = 0;
  s.urlOpener = nullptr;
});
// The caller gets its own shared pointer, so a host replaced by SetExt in the middle of a call
// lives until that call returns. The lock ends with this function; held during the host's work, it
// would deadlock a host that calls back into a cached reader.
std::shared_ptr<Native::NativeExt> Ext() {
  std::lock_guard lock(S().mutex);
  if (S().chosen) return S().chosen;
  return rt::android::IsAndroid() ? S().android : S().dummy;
}
}  // namespace

bool NativeInterface::IsMusicPlaying() { return Ext()->IsMusicPlaying(); }

std::string NativeInterface::GetCurrentLocaleID() {
  {
    // This lock must end before Ext() is called, because Ext() takes the same mutex and a
    // std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(S().mutex);
    if (!S().currentLocaleID.empty()) return S().currentLocaleID;
  }
  std::string answer = Ext()->GetCurrentLocaleID();
  std::lock_guard lock(S().mutex);
  S().currentLocaleID = answer;
  return answer;
}

std::string NativeInterface::GetBundleVersion() { return Ext()->GetBundleVersion(); }
std::string NativeInterface::GetBundleIdentifier() { return Ext()->GetBundleIdentifier(); }
rt::Vector2 NativeInterface::GetContentSize() { return Ext()->GetContentSize(); }
rt::Vector2 NativeInterface::GetDeviceSize() { return Ext()->GetDeviceSize(); }
bool NativeInterface::CanOpenURL(const std::string& url) { return Ext()->CanOpenURL(url); }

// The recover point goes in before the host is asked; set afterwards, it could come later than the
// pause it has to explain.
void NativeInterface::OpenURL(const std::string& url) {
  Platform::SetRecoverPoint("openurl");
  Ext()->OpenURL(url);
}

void NativeInterface::OpenReviewPage(const std::string& appid) {
  Platform::SetRecoverPoint("openReviewPage");
  Ext()->OpenReviewPage(appid);
}

bool NativeInterface::IsCloudAvailable() { return Ext()->IsCloudAvailable(); }
void NativeInterface::OpenStore(const std::string& appid) { Ext()->OpenStore(appid); }

// The stored id wins over the host, so a later change of the advertising id does not alter it.
// Saving right after the write lets the next start find the same id.
std::string NativeInterface::StaticAdvertiserIdentifier() {
  if (rt::Prefs::HasKey(kDeviceUniqueId)) return rt::Prefs::GetString(kDeviceUniqueId);
  std::string id = Ext()->AdvertiserIdentifier();
  // The host reports a missing id with the word "empty", not with an empty string.
  if (id == "empty") id = rt::data::NewGuid() + "_GUID";
  rt::Prefs::SetString(kDeviceUniqueId, id);
  rt::Prefs::Save();
  return id;
}

// Nothing is stored here, so unlike the static id this one follows the host's current answer.
std::string NativeInterface::AdvertiserIdentifier() {
  std::string id = Ext()->AdvertiserIdentifier();
  return id == "empty" ? Profile::UUID() : id;
}

void NativeInterface::SystemAlert(const std::string& title, const std::string& message,
                                  const std::string& positiveButton, const std::optional<std::string>& negativeButton,
                                  BoolCallback callback) {
  Platform::SetRecoverPoint("alert");
  Ext()->SystemAlert(title, message, positiveButton, negativeButton, std::move(callback));
}

void NativeInterface::ShowAlert(const std::string& title, const std::string& message,
                                const std::string& positiveButton, BoolCallback callback) {
  Platform::SetRecoverPoint("showalert");
  Ext()->ShowAlert(title, message, positiveButton, std::move(callback));
}

void NativeInterface::ShowAlert(const std::string& title, const std::string& message,
                                const std::string& positiveButton, const std::string& negativeButton,
                                BoolCallback callback) {
  Platform::SetRecoverPoint("showalert");
  Ext()->ShowAlert(title, message, positiveButton, negativeButton, std::move(callback));
}

void NativeInterface::ShowWebPage(const std::string& url) {
  Platform::SetRecoverPoint("webpage");
  Ext()->ShowWebPage(url);
}

void NativeInterface::ChoosePhotoAlbum(Native::TextureCallback callback) {
  Platform::SetRecoverPoint("photoalbum");
  Ext()->ChoosePhotoAlbum(std::move(callback));
}

bool NativeInterface::HasCamera() { return Ext()->HasCamera(); }

void NativeInterface::ShowShare(const std::string& title, const std::string& message) {
  Platform::SetRecoverPoint("showshare");
  Ext()->ShowShare(title, message);
}

void NativeInterface::ShowShare(const std::string& title, const std::string& message, BoolCallback callback) {
  Platform::SetRecoverPoint("showshare");
  Ext()->ShowShare(title, message, std::move(callback));
}

void NativeInterface::ShowShare(const std::string& title, const std::string& message, Native::Texture texture,
                                BoolCallback callback) {
  Platform::SetRecoverPoint("showshare");
  Ext()->ShowShare(title, message, std::move(texture), std::move(callback));
}

void NativeInterface::TakePhoto(int width, int height, const std::string& fileName, TextCallback callback) {
  Platform::SetRecoverPoint("takephoto");
  Ext()->TakePhoto(width, height, fileName, std::move(callback));
}

void NativeInterface::SelectAlbum(int width, int height, const std::string& fileName, TextCallback callback) {
  Platform::SetRecoverPoint("selectalbum");
  Ext()->SelectAlbum(width, height, fileName, std::move(callback));
}

void NativeInterface::GrantPermission(const std::string& permission, IntCallback callback) {
  Ext()->GrantPermission(permission, std::move(callback));
}

int NativeInterface::HasPermission(const std::string& permission) { return Ext()->HasPermission(permission); }

int NativeInterface::GetBannerHeightInPixel(const rt::vendor::AdSize& adSize) {
  int height = Ext()->GetBannerHeightInPixel(adSize);
  // A size of 320 by 50 is logged as "320x50"; a smart one is logged by name instead of by its
  // numbers.
  std::string sizeText = adSize.smart ? std::string("SMART_BANNER")
                                      : std::to_string(adSize.width) + "x" + std::to_string(adSize.height);
  Diagnostics::Debugger::Log("NativeInterface.GetBannerHeightInPixel : ", sizeText, " => ", height);
  return height;
}

float NativeInterface::GetUsedMemoryByMegabytes() { return static_cast<float>(Ext()->GetUsedMemoryByMegabytes()); }

void NativeInterface::InitWebReloadManager() { Ext()->InitWebReloadManager(); }

rt::android::JavaObject NativeInterface::DisplayMetrics() {
  {
    std::lock_guard lock(S().mutex);
    if (S().displayMetrics) return S().displayMetrics;
  }
  rt::android::JavaObject metrics = JavaClass("android.util.DisplayMetrics").New().AsObject();
  // Nothing is cached on this path, so the next call tries again.
  if (!metrics) return {};
  rt::android::JavaObject activity = Native::AndroidExt::CurrentActivity();
  if (activity) {
    auto display = activity.Call(JavaType::Object, "getWindowManager")
                       .AsObject()
                       .Call(JavaType::Object, "getDefaultDisplay")
                       .AsObject();
    // getMetrics returns nothing and writes into the object passed, so the metrics must exist
    // before this call.
    if (display) display.Call(JavaType::Void, "getMetrics", metrics);
  }
  std::lock_guard lock(S().mutex);
  S().displayMetrics = metrics;
  return metrics;
}

bool NativeInterface::IsTablet() {
  if (!rt::android::IsAndroid()) return false;
  auto dm = DisplayMetrics();
  float height = dm.Get(JavaType::Int, "heightPixels").AsFloat();
  float width = dm.Get(JavaType::Int, "widthPixels").AsFloat();
  float xdpi = dm.Get(JavaType::Float, "xdpi").AsFloat();
  float ydpi = dm.Get(JavaType::Float, "ydpi").AsFloat();
  // The fields of a new DisplayMetrics are zero until it is filled, and a zero density would make
  // the divisions below meaningless.
  if (xdpi <= 0 || ydpi <= 0) return false;
  // Pixels over dots per inch give inches. 1200 x 1920 at 240 dpi is 5 x 8 inches, a diagonal of
  // about 9.4, so a tablet; 1080 x 1920 at 480 dpi is 2.25 x 4, about 4.6, so not.
  double diagonal = std::sqrt(std::pow(width / xdpi, 2.0) + std::pow(height / ydpi, 2.0));
  return diagonal >= 6.0;
}

float NativeInterface::ScreenDPI() {
  {
    std::lock_guard lock(S().mutex);
    if (S().screenDPI != 0) return S().screenDPI;
  }
  float dpi = GetScreenDPI();
  std::lock_guard lock(S().mutex);
  S().screenDPI = dpi;
  return dpi;
}

// On Android this is the vertical density from the display metrics, even when SetExt has put in
// another host. ScreenDPI caches the result.
float NativeInterface::GetScreenDPI() {
  if (rt::android::IsAndroid()) return DisplayMetrics().Get(JavaType::Float, "ydpi").AsFloat();
  return Ext()->GetScreenDPI();
}

void NativeInterface::ApplicationOpenURL(const std::string& url) {
  std::function<void(const std::string&)> opener;
  {
    std::lock_guard lock(S().mutex);
    // The opener is copied and then called without the lock, so it may itself use the facade or
    // replace the opener.
    opener = S().urlOpener;
  }
  if (opener) opener(url);
}

void NativeInterface::SetApplicationUrlOpener(std::function<void(const std::string&)> opener) {
  std::lock_guard lock(S().mutex);
  S().urlOpener = std::move(opener);
}

void NativeInterface::SetExt(std::shared_ptr<Native::NativeExt> ext) {
  std::lock_guard lock(S().mutex);
  S().chosen = std::move(ext);
  // The Android bridge is made anew as well, so nothing it holds carries over. The URL opener is
  // kept; only the reset clears it.
  S().android = std::make_shared<Native::AndroidExt>();
  S().currentLocaleID.clear();
  S().displayMetrics = {};
  S().screenDPI = 0;
}

}  // namespace Pallomir
