/*
 * Checks the static helpers of QVTool: random numbers, index shuffling, a per-device number,
 * pixel, millimetre and world lengths, screen density, a corner texture and packed colours. The
 * helpers share process-wide state: the seeded generator with its on/off switch, and the screen's
 * size and density. The fixture therefore puts that state in a known condition before each test,
 * and the expected numbers are derived from it. Wrong arguments are checked twice, once by the
 * value returned and once by the message that a log capture picks up, so the capture has to exist
 * before the call.
 */
#include <gtest/gtest.h>

#include <set>

#include "FrameworkFixture.h"
#include "framework/util/QVTool.h"
#include "runtime/GameObject.h"
#include "runtime/testing/RecordingJavaHost.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/GUI.h"
#include "runtime/draw/GUITexture.h"
#include "runtime/draw/Texture.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/Canvas.h"

using QVCommon::QVTool;
using rt::LogType;

namespace {

class QVToolTest : public FrameworkTest {
 protected:
  // At 1000 pixels of height and 254 dots an inch the lengths below come out as round numbers. The
  // seed switch is turned off so that a test has to ask for the seeded generator by calling
  // SetSeed.
  void SetUp() override {
    FrameworkTest::SetUp();
    UseCountry("KR");
    QVTool::SetUseSeed(false);
    rt::Screen::SetSize(500, 1000);
    rt::Screen::SetDpi(254.f);
  }
  // The switch and the density are static and would otherwise carry over into tests of other
  // fixtures.
  void TearDown() override {
    QVTool::SetUseSeed(false);
    rt::Screen::SetDpi(160.f);
    FrameworkTest::TearDown();
  }
};

TEST_F(QVToolTest, SeededRandFollowsTheGameSequence) {
  QVTool::SetSeed(0);
  EXPECT_TRUE(QVTool::UseSeed());
  std::vector<int> values;
  for (int i = 0; i < 4; ++i) values.push_back(QVTool::Rand(0, 100));
  EXPECT_EQ(values, (std::vector<int>{38, 19, 38, 37}));

  int32_t raw = 0;
  std::vector<int> raws;
  // MS_Rand gives the raw draws that Rand reduces to its range: 38, 7719, 21238 and 2437 modulo
  // 100 are the 38, 19, 38 and 37 seen above.
  for (int i = 0; i < 4; ++i) raws.push_back(QVTool::MS_Rand(raw));
  EXPECT_EQ(raws, (std::vector<int>{38, 7719, 21238, 2437}));
  EXPECT_EQ(QVTool::Seed(), raw);  // the same state after the same number of draws

  // The same seed gives the same board.
  QVTool::SetSeed(57);
  std::vector<int> first, second;
  for (int i = 0; i < 20; ++i) first.push_back(QVTool::Rand(0, 6));
  QVTool::SetSeed(57);
  for (int i = 0; i < 20; ++i) second.push_back(QVTool::Rand(0, 6));
  EXPECT_EQ(first, second);
}

TEST_F(QVToolTest, SeededRandEdgeRanges) {
  QVTool::SetSeed(0);
  // An empty range has one possible answer, so the minimum comes back without a draw. The next
  // call therefore still gets the first draw of seed 0, which is 38.
  EXPECT_EQ(QVTool::Rand(5, 5), 5);
  EXPECT_EQ(QVTool::Seed(), 0);  // not advanced
  rt::LogCapture log;
  EXPECT_EQ(QVTool::Rand(10, 0), 18);  // 10 + 38 mod 10
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_QVTool.Rand_-_Min_can_not_be_larger_than_the_Max."), 1);
  // A negative state must not lead to a negative remainder, which would put the result below the
  // minimum.
  QVTool::SetSeed(-1);
  int v = QVTool::Rand(0, 3);
  EXPECT_GE(v, 0);
  EXPECT_LT(v, 3);
}

TEST_F(QVToolTest, UnseededRandStaysInRange) {
  for (int i = 0; i < 200; ++i) {
    // The maximum is exclusive: -3 to 3 can come up, 4 can't.
    int v = QVTool::Rand(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
  }
  EXPECT_FALSE(QVTool::UseSeed());
}

TEST_F(QVToolTest, RandomIndexVisitOffersEveryIndexOnceAndCanStop) {
  QVTool::SetSeed(0);
  std::vector<int> seen;
  // Here both ends are included, unlike in Rand, so 0 to 80 makes 81 indices. The set has as many
  // entries as the list, which rules out repeats.
  QVTool::ExecuteForEachRandomIndex(0, 80, [&](int i) {
    seen.push_back(i);
    return true;
  });
  EXPECT_EQ(seen.size(), 81u);
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 81u);
  EXPECT_EQ(QVTool::Seed(), 0);  // the seeded generator is not used

  int calls = 0;
  // The comma counts the call and then returns false, which ends the visit after the first index.
  QVTool::ExecuteForEachRandomIndex(0, 80, [&](int) { return ++calls, false; });
  EXPECT_EQ(calls, 1);

  rt::LogCapture log;
  calls = 0;
  // Reversed bounds are reported and the action isn't called at all; a null action is reported
  // too, as a plain error.
  QVTool::ExecuteForEachRandomIndex(3, 1, [&](int) { return ++calls, true; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_ExecuteOfEachRandomIndex_-_Index_bigger_than_zero."), 1);
  QVTool::ExecuteForEachRandomIndex(0, 3, nullptr);
  EXPECT_EQ(log.Count(LogType::Error, "QVTool.ExecuteForEachRandomIndex : action is null"), 1);
}

TEST_F(QVToolTest, UniqueIndexComesFromTheAdvertisingId) {
  rt::Prefs::SetString("DeviceUniqueId", "abc");
  // The character codes are summed and reduced by the maximum: 97 + 98 + 99 = 294, and 294 mod 10
  // = 4.
  EXPECT_EQ(QVTool::GetUniqueIndex(10), 4);
  rt::Prefs::SetString("DeviceUniqueId", "a\xC3\xA9");  // a non-ASCII character counts as "?"
  EXPECT_EQ(QVTool::GetUniqueIndex(1000), 97 + 63);
  rt::LogCapture log;
  // A maximum of 0 can't be used for a remainder, so it is caught first and gives 0 with an error.
  EXPECT_EQ(QVTool::GetUniqueIndex(0), 0);
  EXPECT_EQ(log.Count(LogType::Error, "QVTool.GetUniqueIndex : max must be above 0"), 1);
}

TEST_F(QVToolTest, LengthConversionsThroughTheCamera) {
  auto* camera = rt::GameObject::CreateWith<rt::Camera>("Cam")->GetComponent<rt::Camera>();
  // The orthographic size is half the visible height, so 10 world units cover 1000 pixels and one
  // pixel is 0.01 units. Two millimetres are 20 pixels, hence 0.2 units.
  camera->orthographicSize = 5.f;
  ASSERT_EQ(camera->pixelHeight(), 1000);
  EXPECT_FLOAT_EQ(QVTool::ConvertPixelToWorldLength(camera, 1.f), 0.01f);
  EXPECT_FLOAT_EQ(QVTool::ConvertPixelToMillimeter(camera, 100.f), 10.f);  // 254 dpi: 10 pixels a millimetre
  EXPECT_FLOAT_EQ(QVTool::ConvertMillimeterToWorldLength(camera, 2.f), 0.2f);
  EXPECT_EQ(QVTool::GetScreenPixelSize(), rt::Vector2(500, 1000));

  rt::LogCapture log;
  // Without a camera each conversion returns -1 and reports once, which adds up to the three
  // messages counted below.
  EXPECT_EQ(QVTool::ConvertPixelToWorldLength(nullptr, 1.f), -1.f);
  EXPECT_EQ(QVTool::ConvertPixelToMillimeter(nullptr, 1.f), -1.f);
  EXPECT_EQ(QVTool::ConvertMillimeterToWorldLength(nullptr, 1.f), -1.f);
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_Camera_is_null"), 3);
  camera->orthographic = false;
  EXPECT_FLOAT_EQ(QVTool::ConvertPixelToWorldLength(camera, 2.f), 0.02f);  // reported, computed anyway
  EXPECT_EQ(log.Count(LogType::Exception, "[ASSERT]_Camera_is_not_orthographic"), 1);
}

TEST_F(QVToolTest, CanvasPixelRateByTheLongerSide) {
  auto* scaler = rt::GameObject::Create("Canvas")->AddComponent<rt::ui::CanvasScaler>();
  scaler->referenceResolution = {640, 960};
  scaler->matchWidthOrHeight = 1.f;
  rt::LogCapture log;
  EXPECT_FLOAT_EQ(QVTool::GetRateCanvasPixel(scaler), 1000.f / 960.f);  // portrait: by the height
  rt::Screen::SetSize(1280, 720);
  EXPECT_FLOAT_EQ(QVTool::GetRateCanvasPixel(scaler), 2.f);  // landscape: by the width
  EXPECT_TRUE(log.Lines().empty());
  // A match value between width and height is reported, whereas the value 1 used above passed
  // without a log line in both orientations.
  scaler->matchWidthOrHeight = 0.5f;
  QVTool::GetRateCanvasPixel(scaler);
  EXPECT_EQ(log.Count(rt::LogType::Exception, "[ASSERT]_"), 1);
}

TEST_F(QVToolTest, ScreenDensityFallsBackTo160) {
  rt::Screen::SetDpi(0.f);
  rt::LogCapture log;
  EXPECT_EQ(QVTool::GetScreenDPI(), 160.f);
  EXPECT_EQ(log.Count(LogType::Log, "This device is not supported. Default DPI Return."), 1);
}

TEST_F(QVToolTest, OnAndroidTheDensityIsTheDisplaysVerticalOneReadOnce) {
  using namespace rt::android;
  // The recording host stands in for Java and answers the chain from activity to window manager to
  // display. The metrics object is then read for its vertical density.
  auto host = RecordingJavaHost::Create();
  ScopedJavaHost scope(host);
  host->Returns("org.nibbleton.runtime.Player", "currentActivity", host->NewObjectValue("android.app.Activity"));
  host->Returns("android.app.Activity", "getWindowManager", host->NewObjectValue("android.view.WindowManager"));
  host->Returns("android.view.WindowManager", "getDefaultDisplay", host->NewObjectValue("android.view.Display"));
  host->Returns("android.util.DisplayMetrics", "ydpi", JavaValue(320.f));
  EXPECT_EQ(QVTool::GetScreenDPI(), 320.f);
  EXPECT_EQ(QVTool::GetScreenDPI(), 320.f);
  EXPECT_EQ(host->CallsTo("getMetrics").size(), 1u);  // filled once, kept for the run
  EXPECT_EQ(host->CallsTo("<init>").size(), 1u);
}

TEST_F(QVToolTest, GUITextureKeepsTheTexturesAspectAtTheLowerLeftCorner) {
  rt::Screen::SetSize(640, 960);
  auto texture = QVCommon::QVTool::CreateDummyTexture(200, 100, rt::Color::white());
  rt::GUITexture* gui = QVCommon::QVTool::MakeGUITexture(texture, 0.25f);
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(gui->texture.get(), static_cast<rt::Texture*>(texture.get()));
  EXPECT_EQ(gui->gameObject()->name(), "Engine.GUITexture");
  const rt::Vector3 scale = gui->transform()->localScale();
  EXPECT_FLOAT_EQ(scale.x, 0.75f);  // (960 / 640) × (200 / 100) × 0.25
  EXPECT_FLOAT_EQ(scale.y, 0.25f);
  // The position is the centre of the texture in screen fractions. Half of each scale, 0.375 and
  // 0.125, puts the left and lower edges at 0.
  EXPECT_FLOAT_EQ(gui->transform()->position().x, 0.375f);
  EXPECT_FLOAT_EQ(gui->transform()->position().y, 0.125f);
  // A quarter of the screen's height, twice as wide as high, in the lower-left corner.
  const rt::Rect r = gui->ScreenRect();
  EXPECT_FLOAT_EQ(r.x, 0.f);
  EXPECT_FLOAT_EQ(r.y, 720.f);
  EXPECT_FLOAT_EQ(r.width, 480.f);
  EXPECT_FLOAT_EQ(r.height, 240.f);
  const int before = rt::GUI::pendingCount();
  gui->OnGUI();
  EXPECT_EQ(rt::GUI::pendingCount(), before + 1);

  rt::LogCapture log;
  EXPECT_EQ(QVCommon::QVTool::MakeGUITexture(nullptr, 0.5f), nullptr);
  EXPECT_TRUE(log.Contains("QVTool.MakeGUITexture : no texture"));
}

TEST_F(QVToolTest, PackedColoursRoundTrip) {
  rt::Color32 c = QVTool::UIntToColor(0x80FF0000u);
  EXPECT_EQ(c, rt::Color32(255, 0, 0, 128));
  EXPECT_EQ(QVTool::ColorToUInt(c), 0x80FF0000u);
  // Four different bytes show the order, alpha first and then red, green and blue; a swapped pair
  // of channels would change the result.
  EXPECT_EQ(QVTool::ColorToUInt(rt::Color32(0x12, 0x34, 0x56, 0x78)), 0x78123456u);
}

}  // namespace
