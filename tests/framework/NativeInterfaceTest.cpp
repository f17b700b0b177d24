/*
 * Tests the NativeInterface facade over three back ends: the desktop answers of DummyExt, the
 * fixture's TestExt, and Android classes played by a recording Java host. The facade passes calls
 * to the extension given to SetExt and keeps some answers, such as the country and the screen
 * density, after the first useful one. A test therefore prepares its answers before the first
 * call, and sets the extension again or resets the state when it needs a fresh one. Calls that
 * take the user out of the game also leave a recover point in the PlatformContext.
 */
#include "PlatformFixture.h"

#include <string>

#include "framework/platform/DisplayMetricsAndroid.h"
#include "runtime/testing/RecordingJavaHost.h"
#include "runtime/draw/Screen.h"

using namespace Pallomir;
using rt::android::JavaValue;

class NativeInterfaceTest : public PlatformTest {};


TEST_F(NativeInterfaceTest, TheDesktopCountryIsTheSystemLocalesTerritory) {
  // The territory is the part after the underscore, up to a dot or an at sign: "sr_RS.UTF-8@latin"
  // gives RS. Lower case is raised, so fr_fr gives FR, and a territory that is not two letters,
  // such as 419, counts as none and gives ZZ.
  struct Row {
    const char *all, *messages, *lang, *country;
  } rows[] = {
      {nullptr, nullptr, "en_US.UTF-8", "US"},
      {nullptr, nullptr, "ko_KR.UTF-8", "KR"},
      {nullptr, nullptr, "de_DE@euro", "DE"},
      {nullptr, nullptr, "sr_RS.UTF-8@latin", "RS"},
      {nullptr, nullptr, "fr_fr", "FR"},
      {nullptr, "ko_KR.UTF-8", "en_US.UTF-8", "KR"},  // the message category before LANG
      {"de_AT.UTF-8", "ko_KR.UTF-8", "en_US.UTF-8", "AT"},  // LC_ALL before everything
      {"", "", "en_GB.UTF-8", "GB"},  // empty variables count as unset
      {nullptr, nullptr, "C.UTF-8", "ZZ"},
      {nullptr, nullptr, "POSIX", "ZZ"},
      {nullptr, nullptr, "en", "ZZ"},
      {nullptr, nullptr, "es_419.UTF-8", "ZZ"},
      {nullptr, nullptr, nullptr, "ZZ"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.all ? r.all : "-") + " " + (r.messages ? r.messages : "-") + " " + (r.lang ? r.lang : "-"));
    // The variables hold for one turn of the loop, because the destructor restores them before the
    // next row. The question goes to a new DummyExt and not through the facade, which would keep
    // the first country.
    ScopedLocaleEnv env(r.all, r.messages, r.lang);
    EXPECT_EQ(Native::DummyExt().GetCurrentLocaleID(), r.country);
  }
  // The world answer is neither Korea nor the EU: the first start shows the world panel.
  EXPECT_FALSE(Platform::IsEUCountry(Native::kWorldCountry));
}

TEST_F(NativeInterfaceTest, DesktopAnswers) {
  // With no extension given, the facade falls back to the desktop answers; otherwise the fixture's
  // TestExt would answer with its own version and identifier.
  NativeInterface::SetExt(nullptr);
  rt::LogCapture log;
  {
    ScopedLocaleEnv env(nullptr, nullptr, "en_US.UTF-8");
    EXPECT_EQ(NativeInterface::GetCurrentLocaleID(), "US");
  }
  EXPECT_EQ(NativeInterface::GetBundleVersion(), "1.0");
  EXPECT_EQ(NativeInterface::GetBundleIdentifier(), "com.pallomir.platform");
  EXPECT_FALSE(NativeInterface::IsMusicPlaying());
  EXPECT_TRUE(NativeInterface::CanOpenURL("https://example.org"));
  EXPECT_FALSE(NativeInterface::IsCloudAvailable());
  EXPECT_TRUE(NativeInterface::HasCamera());
  EXPECT_EQ(NativeInterface::HasPermission("android.permission.CAMERA"), 0);
  EXPECT_EQ(NativeInterface::GetBannerHeightInPixel(rt::vendor::AdSize{}), 60);
  EXPECT_EQ(NativeInterface::GetUsedMemoryByMegabytes(), 0.f);
  EXPECT_EQ(NativeInterface::GetContentSize().x, 0.f);
  EXPECT_FALSE(NativeInterface::IsTablet());
  EXPECT_FALSE(NativeInterface::DisplayMetrics());
  // Without an advertising id the facade answers the installation id.
  EXPECT_EQ(NativeInterface::AdvertiserIdentifier(), Profile::UUID());

  // The desktop shows no dialog, camera or permission request, so none of these callbacks may run.
  // A caller that waits for one of them would wait forever there.
  int called = 0;
  NativeInterface::SystemAlert("t", "m", "OK", std::nullopt, [&](bool) { ++called; });
  NativeInterface::ShowAlert("t", "m", "OK", [&](bool) { ++called; });
  NativeInterface::ShowShare("t", "m", [&](bool) { ++called; });
  NativeInterface::TakePhoto(10, 10, "f", [&](const std::string&) { ++called; });
  NativeInterface::GrantPermission("p", [&](int) { ++called; });
  EXPECT_EQ(called, 0);
  EXPECT_EQ(log.Count(rt::LogType::Error, "DummyExt.SystemAlert Fail : Not Impl."), 1);

  bool albumAnswered = false;
  // The album differs from the calls above: it answers at once, with a null texture.
  NativeInterface::ChoosePhotoAlbum([&](Native::Texture t) { albumAnswered = (t == nullptr); });
  EXPECT_TRUE(albumAnswered);
  EXPECT_TRUE(log.Contains("ChoosePhotoAlbum is not implemented here"));

  std::vector<std::string> opened;
  // The replaced opener collects the address, so the test can see that ShowWebPage ends up there.
  NativeInterface::SetApplicationUrlOpener([&](const std::string& u) { opened.push_back(u); });
  NativeInterface::ShowWebPage("https://example.org/help");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/help"});
}

TEST_F(NativeInterfaceTest, LocaleIsAskedOnceUnlessTheAnswerWasEmpty) {
  // An empty country is not kept. The first call asks and gets "", the second asks again and keeps
  // SE, and the third answers SE without asking, so FI is never seen and the host counts two
  // questions.
  host->country = "";
  EXPECT_EQ(NativeInterface::GetCurrentLocaleID(), "");
  host->country = "SE";
  EXPECT_EQ(NativeInterface::GetCurrentLocaleID(), "SE");
  host->country = "FI";
  EXPECT_EQ(NativeInterface::GetCurrentLocaleID(), "SE");
  EXPECT_EQ(host->localeAsked, 2);
}

TEST_F(NativeInterfaceTest, DeviceIdIsStoredOnceAndNeverChanges) {
  std::string id = NativeInterface::StaticAdvertiserIdentifier();
  // A GUID in text form has 36 characters, so the rest of the id must be exactly the suffix.
  EXPECT_EQ(id.substr(36), "_GUID");
  EXPECT_EQ(rt::Prefs::GetString("DeviceUniqueId"), id);
  // A real advertising id changes what AdvertiserIdentifier answers, but the stored device id
  // stays as it was.
  host->adid = "38400000-8cf0-11bd-b23e-10b96e40000d";
  EXPECT_EQ(NativeInterface::StaticAdvertiserIdentifier(), id);
  EXPECT_EQ(NativeInterface::AdvertiserIdentifier(), "38400000-8cf0-11bd-b23e-10b96e40000d");
  // An empty stored value still counts as stored: no new id is made in its place.
  rt::Prefs::SetString("DeviceUniqueId", "");
  EXPECT_EQ(NativeInterface::StaticAdvertiserIdentifier(), "");
}

TEST_F(NativeInterfaceTest, TripsOutOfTheGameNameTheirRecoverPoint) {
  // The recover point is a field of the context, so one must exist before the calls.
  PlatformContext* pc = MakeContext();
  struct Row {
    const char* expected;
    std::function<void()> call;
  } rows[] = {
      {"openurl", [] { NativeInterface::OpenURL("u"); }},
      {"openReviewPage", [] { NativeInterface::OpenReviewPage("a"); }},
      {"alert", [] { NativeInterface::SystemAlert("t", "m", "OK", std::string("No"), nullptr); }},
      {"showalert", [] { NativeInterface::ShowAlert("t", "m", "OK", nullptr); }},
      {"showalert", [] { NativeInterface::ShowAlert("t", "m", "OK", "No", nullptr); }},
      {"webpage", [] { NativeInterface::ShowWebPage("u"); }},
      {"photoalbum", [] { NativeInterface::ChoosePhotoAlbum(nullptr); }},
      {"showshare", [] { NativeInterface::ShowShare("t", "m"); }},
      {"showshare", [] { NativeInterface::ShowShare("t", "m", nullptr); }},
      {"showshare", [] { NativeInterface::ShowShare("t", "m", Native::Texture{}, nullptr); }},
      {"takephoto", [] { NativeInterface::TakePhoto(1, 1, "f", nullptr); }},
      {"selectalbum", [] { NativeInterface::SelectAlbum(1, 1, "f", nullptr); }},
  };
  for (const auto& r : rows) {
    // Cleared before each call, so a call that sets nothing shows up as "(none)". Otherwise the
    // second showalert row would pass on the name left by the first.
    pc->recoverPoint.reset();
    r.call();
    EXPECT_EQ(pc->recoverPoint.value_or("(none)"), r.expected);
  }
  pc->recoverPoint.reset();
  // These two set no recover point, so a pause that follows them is treated as an ordinary one.
  NativeInterface::OpenStore("a");
  NativeInterface::GrantPermission("p", nullptr);
  EXPECT_FALSE(pc->recoverPoint.has_value());
}

TEST_F(NativeInterfaceTest, SystemAlertWithoutNegativeButtonHasOneButton) {
  bool answer = false;
  Platform::SystemAlert("Title", "Text", "OK", std::nullopt, [&](bool b) { answer = b; });
  ASSERT_EQ(host->alerts.size(), 1u);
  // The missing negative text reaches the host as nullopt, not as an empty string, which would be
  // a second button without a label.
  EXPECT_FALSE(host->alerts[0].negative.has_value());
  host->Press(true);
  EXPECT_TRUE(answer);
}

TEST_F(NativeInterfaceTest, TabletIsADiagonalOfSixInches) {
  // The diagonal in pixels divided by the density gives inches. 1080 by 1920 has a diagonal of
  // about 2203 pixels, at 400 dpi 5.5 inches, so a phone; 1600 by 2560 has about 3019, at 300 dpi
  // 10.1 inches, so a tablet.
  struct Row {
    int width, height;
    float dpi;
    bool tablet;
  } rows[] = {{1080, 1920, 400, false}, {1600, 2560, 300, true}};
  for (const auto& r : rows) {
    // Each row gets its own Java host and sets the extension again, so the metrics of the first
    // row cannot answer for the second.
    auto java = rt::android::RecordingJavaHost::Create();
    rt::android::ScopedJavaHost scoped(java);
    NativeInterface::SetExt(host);
    java->Returns("android.util.DisplayMetrics", "widthPixels", JavaValue(r.width));
    java->Returns("android.util.DisplayMetrics", "heightPixels", JavaValue(r.height));
    java->Returns("android.util.DisplayMetrics", "xdpi", JavaValue(r.dpi));
    java->Returns("android.util.DisplayMetrics", "ydpi", JavaValue(r.dpi));
    EXPECT_EQ(NativeInterface::IsTablet(), r.tablet) << r.width;
    EXPECT_EQ(NativeInterface::GetScreenDPI(), r.dpi);
  }
}

TEST_F(NativeInterfaceTest, DisplayMetricsAndroidReadsTheMetricsOnce) {
  EXPECT_EQ(Pallomir::DisplayMetricsAndroid::WidthPixels(), 0) << "no host: nothing to read";
  // The reset drops the zeros read without a Java host, which would otherwise be kept as the
  // metrics. The extension is part of the cleared state and is set again.
  rt::ResetAll();
  NativeInterface::SetExt(host);
  auto java = rt::android::RecordingJavaHost::Create();
  rt::android::ScopedJavaHost scoped(java);
  const std::string dm = "android.util.DisplayMetrics";
  java->Returns(dm, "density", JavaValue(2.625f));
  java->Returns(dm, "densityDpi", JavaValue(420));
  java->Returns(dm, "heightPixels", JavaValue(2220));
  java->Returns(dm, "widthPixels", JavaValue(1080));
  java->Returns(dm, "scaledDensity", JavaValue(2.8f));
  java->Returns(dm, "xdpi", JavaValue(403.4f));
  java->Returns(dm, "ydpi", JavaValue(409.9f));
  EXPECT_EQ(Pallomir::DisplayMetricsAndroid::Density(), 2.625f);
  EXPECT_EQ(Pallomir::DisplayMetricsAndroid::DensityDPI(), 420);
  EXPECT_EQ(Pallomir::DisplayMetricsAndroid::HeightPixels(), 2220);
  EXPECT_EQ(Pallomir::DisplayMetricsAndroid::WidthPixels(), 1080);
  EXPECT_EQ(Pallomir::DisplayMetricsAndroid::ScaledDensity(), 2.8f);
  EXPECT_EQ(Pallomir::DisplayMetricsAndroid::XDPI(), 403.4f);
  EXPECT_EQ(Pallomir::DisplayMetricsAndroid::YDPI(), 409.9f);
  // The host now says 2000, but the metrics were all taken at the first read, so 1080 stays.
  java->Returns(dm, "widthPixels", JavaValue(2000));
  EXPECT_EQ(Pallomir::DisplayMetricsAndroid::WidthPixels(), 1080) << "read once, on first use";
}

TEST_F(NativeInterfaceTest, ScreenDPIIsReadAgainWhileZero) {
  // Zero means the density is not known yet and is not kept. The first other value, 160, is kept,
  // and the later 320 goes unseen.
  rt::Screen::SetDpi(0);
  EXPECT_EQ(NativeInterface::ScreenDPI(), 0.f);
  rt::Screen::SetDpi(160);
  EXPECT_EQ(NativeInterface::ScreenDPI(), 160.f);
  rt::Screen::SetDpi(320);
  EXPECT_EQ(NativeInterface::ScreenDPI(), 160.f);
}
