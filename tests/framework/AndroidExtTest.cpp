/*
 * Checks the Android bridge against a recording Java host. A test scripts what Java methods return
 * or throw, calls the bridge, and then reads back the calls the host recorded. Answers come the
 * other way: the test takes the listener proxy out of the recorded setListener call, invokes an
 * event on it by name, and runs Frame() so that the answer reaches the callback on the main
 * thread. The fixture installs the host before it makes the bridge, and one test removes it again
 * to get the answers given off Android.
 */
#include <filesystem>
#include <fstream>
#include <thread>

#include "PlatformFixture.h"
#include "framework/platform/AndroidExt.h"
#include "runtime/testing/RecordingJavaHost.h"

using namespace Pallomir;
using Native::AndroidExt;
using rt::android::JavaValue;
namespace fs = std::filesystem;

namespace {
constexpr const char* kPlugin = "com.pallomir.pallomirext.pallomirext";

// The encoded form is a fixed byte string, so the share test can compare the written file byte for
// byte. The hex escape ends at P, which is no hex digit, so the text starts with the single byte
// 0x89.
struct Picture : Native::TextureImage {
  int width() const override { return 2; }
  int height() const override { return 2; }
  std::string EncodeToPNG() const override { return "\x89PNG-bytes"; }
};
}  // namespace

class AndroidExtTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    java = rt::android::RecordingJavaHost::Create();
    scoped = std::make_unique<rt::android::ScopedJavaHost>(java);
    java->Returns(AndroidExt::kPlayerClass, "currentActivity", java->NewObjectValue("android.app.Activity"));
    ext = std::make_shared<AndroidExt>();
    // Listener events from other threads are queued for the main thread; the keeper is set up here
    // so that Frame() can deliver them.
    MainThreadKeeper::Instance()->Initialize();
  }
  void TearDown() override {
    // The host is removed before the base class tears down. Resetting an empty pointer does
    // nothing, so a test may already have removed it.
    scoped.reset();
    PlatformTest::TearDown();
  }
  // The listener handed to the plugin by the last setListener.
  std::shared_ptr<rt::android::JavaProxy> Listener() {
    // Null when no listener was ever set. Tests call this again after each request, since a newer
    // request may have handed over a newer listener.
    auto calls = java->CallsTo("setListener");
    return calls.empty() ? nullptr : calls.back().args.at(0).AsProxy();
  }
  std::shared_ptr<rt::android::RecordingJavaHost> java;
  std::unique_ptr<rt::android::ScopedJavaHost> scoped;
  std::shared_ptr<AndroidExt> ext;
};

TEST_F(AndroidExtTest, OneAlertAtATimeAnsweredOnTheMainThread) {
  std::vector<bool> answers;
  rt::LogCapture log;
  ext->ShowAlert("Gift", "Coins x 5", "OK", [&](bool b) { answers.push_back(b); });
  // Records the inverse: had this callback been kept beside or instead of the first, pressing OK
  // would put a false in answers.
  ext->ShowAlert("Other", "text", "OK", [&](bool b) { answers.push_back(!b); });
  EXPECT_EQ(log.Count("alertCallBack is not null!! 2nd call is ignored.."), 1);
  auto shown = java->CallsTo("showAlert");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].args[0].AsString(), "Gift");
  EXPECT_EQ(shown[0].args[3].AsString(), "");  // one button: an empty negative label

  auto listener = Listener();
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->interfaceName(), "com.pallomir.pallomirext.NativeInterfaceListener");
  // The join makes sure the event has been fully handled before the next check, so an empty list
  // there means the answer is queued and not merely late.
  std::thread([&] { listener->Invoke("alertButtonClicked", {JavaValue("OK")}); }).join();
  EXPECT_TRUE(answers.empty());
  Frame();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(log.Contains("alertButtonClickedEvent: OK"));

  // The slot is free again; another label or a cancel answers false.
  ext->ShowAlert("t", "m", "Yes", "No", [&](bool b) { answers.push_back(b); });
  // No frame runs between this press and the next ShowAlert, so the slot has to be free as soon as
  // the event arrives. If it were freed only in the next frame, the next alert would be ignored
  // and just two showAlert calls recorded.
  Listener()->Invoke("alertButtonClicked", {JavaValue("No")});
  ext->ShowAlert("t", "m", "Yes", "No", [&](bool b) { answers.push_back(b); });
  Listener()->Invoke("alertButtonCanceled", {});
  Frame();
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(java->CallsTo("showAlert").size(), 3u);
}

// A request the host refuses is answered neutrally on the main thread and blocks nothing after it; what was
// lost is logged.
TEST_F(AndroidExtTest, ARefusedRequestIsAnsweredNeutrallyAndBlocksNothing) {
  java->Throws(kPlugin, "showAlert", "java.lang.IllegalStateException: no window");
  java->Throws(kPlugin, "grantPermission", "java.lang.SecurityException: denied");
  java->Throws(kPlugin, "showShare", "java.lang.RuntimeException: no sheet");
  java->Throws(kPlugin, "takePhoto", "java.lang.RuntimeException: no camera");
  std::vector<std::string> answers;
  rt::LogCapture log;
  ext->ShowAlert("Gift", "Coins x 5", "OK", [&](bool b) { answers.push_back(b ? "alert yes" : "alert no"); });
  ext->GrantPermission("android.permission.CAMERA", [&](int g) { answers.push_back("permission " + std::to_string(g)); });
  ext->ShowShare("t", "m", [&](bool cancelled) { answers.push_back(cancelled ? "share cancelled" : "share done"); });
  ext->TakePhoto(4, 4, "p", [&](const std::string&) { answers.push_back("photo"); });
  EXPECT_TRUE(answers.empty());
  Frame();
  // Answers keep the order of the requests: false for the alert, 0 for the permission and true for
  // the cancelled share. The photo callback is not run at all.
  EXPECT_EQ(answers, (std::vector<std::string>{"alert no", "permission 0", "share cancelled"}));
  EXPECT_TRUE(log.Contains("AndroidExt.ShowAlert : the alert \"Gift\" was not shown; it is answered as not pressed"));
  EXPECT_TRUE(log.Contains("AndroidExt.GrantPermission : android.permission.CAMERA was not asked for"));
  EXPECT_TRUE(log.Contains("AndroidExt.ShowShare : the share sheet was not opened"));
  EXPECT_TRUE(log.Contains("AndroidExt.TakePhoto : the camera was not opened; no photo will come"));

  // The next alert is shown, not refused as a second one.
  java->Returns(kPlugin, "showAlert", JavaValue());
  ext->ShowAlert("Later", "m", "OK", [&](bool b) { answers.push_back(b ? "later yes" : "later no"); });
  EXPECT_EQ(log.Count("alertCallBack is not null!! 2nd call is ignored.."), 0);
  Listener()->Invoke("alertButtonClicked", {JavaValue("OK")});
  Frame();
  EXPECT_EQ(answers.back(), "later yes");
}

TEST_F(AndroidExtTest, ShareClosedPassesTheCancelledFlag) {
  std::vector<bool> closed;
  ext->ShowShare("t", "m", [&](bool c) { closed.push_back(c); });
  Listener()->Invoke("showShareClosed", {JavaValue(true)});
  ext->ShowShare("t", "m", [&](bool c) { closed.push_back(c); });
  Listener()->Invoke("showShareClosed", {JavaValue(false)});
  Frame();
  EXPECT_EQ(closed, (std::vector<bool>{true, false}));

  // A share without a callback sets no listener.
  size_t listeners = java->CallsTo("setListener").size();
  ext->ShowShare("t", "m");
  EXPECT_EQ(java->CallsTo("setListener").size(), listeners);
  EXPECT_EQ(java->CallsTo("showShare").size(), 3u);
}

TEST_F(AndroidExtTest, PictureShareWithoutPermissionIsTheTextShare) {
  // Answer 0 makes the bridge drop the picture and open the plain share sheet. The callback still
  // goes with it, as the closing below shows.
  java->Returns(kPlugin, "HasPermission", JavaValue(0));
  bool called = false;
  ext->ShowShare("Title", "Message", std::make_shared<Picture>(), [&](bool) { called = true; });
  EXPECT_EQ(java->CallsTo("showShare").size(), 1u);
  EXPECT_TRUE(java->CallsTo("startActivity").empty());
  Listener()->Invoke("showShareClosed", {JavaValue(false)});
  Frame();
  EXPECT_TRUE(called);
}

TEST_F(AndroidExtTest, PictureShareWithPermissionWritesTheShotAndStartsTheIntent) {
  fs::path dir = fs::temp_directory_path() / ("shot-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The data path is shared by the whole process, so the old one is kept and put back at the end.
  std::string previous = rt::Application::persistentDataPath();
  rt::Application::SetPersistentDataPath(dir.string());
  java->Returns(kPlugin, "HasPermission", JavaValue(1));  // may be asked for: asked, answered later
  java->Returns("java.io.File", "exists", JavaValue(true));
  bool called = false;
  ext->ShowShare("Title", "Message", std::make_shared<Picture>(), [&](bool) { called = true; });
  EXPECT_EQ(java->CallsTo("grantPermission").size(), 1u);
  EXPECT_TRUE(java->CallsTo("startActivity").empty());
  // The share waits for this answer: nothing was started at the request, and 2 lets it go on by
  // the next frame.
  Listener()->Invoke("OnPermissionGranted", {JavaValue(2)});
  Frame();
  EXPECT_EQ(java->CallsTo("startActivity").size(), 1u);
  EXPECT_TRUE(java->CallsTo("showShare").empty());
  std::ifstream shot(dir / "shot.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(shot)), {});
  EXPECT_EQ(bytes, "\x89PNG-bytes");
  EXPECT_EQ(java->CallsTo("putExtra").size(), 4u);  // subject, title, text and the picture
  Frame();
  // A share started by an intent reports no closing here, so the callback stays unrun even after a
  // further frame.
  EXPECT_FALSE(called);
  rt::Application::SetPersistentDataPath(previous);
  fs::remove_all(dir);
}

TEST_F(AndroidExtTest, PhotoAndAlbumAnswers) {
  std::vector<std::string> paths;
  ext->TakePhoto(64, 64, "me.png", [&](const std::string& p) { paths.push_back("photo " + p); });
  // A cancel neither runs the callback nor drops it: the success that follows still delivers its
  // path.
  Listener()->Invoke("takePhotoCanceled", {});
  Listener()->Invoke("takePhotoSucceeded", {JavaValue("/data/me.png")});
  ext->SelectAlbum(64, 64, "pick.png", [&](const std::string& p) { paths.push_back("album " + p); });
  Listener()->Invoke("selectAlbumSucceeded", {JavaValue("/data/pick.png")});
  Frame();
  EXPECT_EQ(paths, (std::vector<std::string>{"photo /data/me.png", "album /data/pick.png"}));
}

TEST_F(AndroidExtTest, AdvertisingIdIsEmptyOnAnyFailure) {
  rt::LogCapture log;
  java->Throws("com.google.android.gms.ads.identifier.AdvertisingIdClient", "getAdvertisingIdInfo",
               "java.lang.ClassNotFoundException: com.google.android.gms.ads.identifier.AdvertisingIdClient");
  // The answer on failure is the word "empty", not a text of length zero, so callers have to
  // compare with it.
  EXPECT_EQ(ext->AdvertiserIdentifier(), "empty");
  EXPECT_EQ(log.Count(rt::LogType::Warning, "AndroidExt.AdvertiserIdentifier fail : java.lang.ClassNotFoundException"), 1);
  java->Returns("com.google.android.gms.ads.identifier.AdvertisingIdClient", "getAdvertisingIdInfo",
                java->NewObjectValue("Info"));
  java->Returns("Info", "getId", JavaValue("38400000-8cf0-11bd-b23e-10b96e40000d"));
  EXPECT_EQ(ext->AdvertiserIdentifier(), "38400000-8cf0-11bd-b23e-10b96e40000d");

  auto noActivity = rt::android::RecordingJavaHost::Create();
  // Nested over the fixture's host. It is destroyed when the test body ends, before TearDown
  // removes the outer one.
  rt::android::ScopedJavaHost inner(noActivity);
  noActivity->Returns(AndroidExt::kPlayerClass, "currentActivity", JavaValue::Null());
  EXPECT_EQ(ext->AdvertiserIdentifier(), "empty");
  EXPECT_TRUE(log.Contains("currentActivity is null"));
}

TEST_F(AndroidExtTest, DeviceAnswersAndAThrowingCall) {
  java->Returns("android.app.Activity", "getPackageName", JavaValue("com.maker.puzzle"));
  java->Returns("android.app.Activity", "getPackageManager", java->NewObjectValue("PackageManager"));
  java->Returns("PackageManager", "getPackageInfo", java->NewObjectValue("PackageInfo"));
  java->Returns("PackageInfo", "versionName", JavaValue("1.4.2"));
  java->Returns("java.util.Locale", "getDefault", java->NewObjectValue("java.util.Locale"));
  java->Returns("java.util.Locale", "getCountry", JavaValue("SE"));
  java->Returns(kPlugin, "getPSS", JavaValue(int64_t{187}));
  EXPECT_EQ(ext->GetBundleIdentifier(), "com.maker.puzzle");
  EXPECT_EQ(ext->GetBundleVersion(), "1.4.2");
  EXPECT_EQ(ext->GetCurrentLocaleID(), "SE");
  EXPECT_EQ(ext->GetCurrentLocaleID(), "SE");
  // The locale is asked for once and kept, so two questions reach Java as one call.
  EXPECT_EQ(java->CallsTo("getCountry").size(), 1u);
  EXPECT_EQ(ext->GetUsedMemoryByMegabytes(), 187);

  rt::LogCapture log;
  java->Throws("android.hardware.Camera", "getNumberOfCameras", "java.lang.RuntimeException: camera service");
  // The failure is logged and answered with false but not kept: the same question gets true below
  // once the call succeeds.
  EXPECT_FALSE(ext->HasCamera());
  EXPECT_EQ(log.Count(rt::LogType::Error, "java.lang.RuntimeException: camera service"), 1);
  java->Returns("android.hardware.Camera", "getNumberOfCameras", JavaValue(2));
  EXPECT_TRUE(ext->HasCamera());
}

TEST_F(AndroidExtTest, OffAndroidTheBridgeAnswersItsDefaults) {
  scoped.reset();
  auto desktop = std::make_shared<AndroidExt>();
  EXPECT_EQ(desktop->GetBundleVersion(), "1.0");
  EXPECT_EQ(desktop->GetBundleIdentifier(), "com.pallomir.unknown");
  {
    ScopedLocaleEnv env(nullptr, nullptr, "de_DE.UTF-8");
    EXPECT_EQ(desktop->GetCurrentLocaleID(), "DE");  // the system locale's country, as the desktop host's
  }
  bool called = false;
  desktop->ShowAlert("t", "m", "OK", [&](bool) { called = true; });
  desktop->ShowShare("t", "m", [&](bool) { called = true; });
  Frame();
  // Without a host the callbacks are not run, unlike those of an alert or share that a running
  // host refuses.
  EXPECT_FALSE(called);
  // The facade itself chooses the desktop answers when no host runs.
  NativeInterface::SetExt(nullptr);
  // This differs from the bridge's own default, com.pallomir.unknown, so it shows that the facade
  // did not go through the bridge.
  EXPECT_EQ(NativeInterface::GetBundleIdentifier(), "com.pallomir.platform");
}

TEST_F(AndroidExtTest, FacadeUsesTheBridgeWhileAHostRuns) {
  // Clearing the stored implementation makes the facade choose again, and with the recording host
  // running it has to choose the bridge.
  NativeInterface::SetExt(nullptr);
  java->Returns("android.app.Activity", "getPackageName", JavaValue("com.maker.puzzle"));
  EXPECT_EQ(NativeInterface::GetBundleIdentifier(), "com.maker.puzzle");
  java->Returns("com.pallomir.externallibwrapper.AdMobHelper", "GetBannerHeightInPixel", JavaValue(150));
  EXPECT_EQ(NativeInterface::GetBannerHeightInPixel(rt::vendor::AdSize::SmartBanner()), 150);
}
