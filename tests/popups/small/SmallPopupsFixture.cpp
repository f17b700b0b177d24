/*
 * Sets up and clears away what the small popup tests share, on top of the general popups fixture.
 * Links out are caught in a list instead of opened, and a platform context with fixed store values
 * stands ready before each test. The drawing check combines a count of colours with the panel, the
 * ribbon and one colour chosen by the caller.
 */
#include "popups/small/SmallPopupsFixture.h"

#include "framework/platform/NativeInterface.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"

void SmallPopupsTest::SetUp() {
  PopupsTest::SetUp();
  UseCountry("US");
  rt::BuildThenWake([this] {
    platform = rt::GameObject::Create("PlatformContextHost")->AddComponent<PlatformContext>();
    platform->storeType = PlatformContext::StoreType::GoogleStore;
    platform->storeKey = "1234567890";
  });
  Pallomir::NativeInterface::SetApplicationUrlOpener([this](const std::string& url) { opened.push_back(url); });
  MakeLevels(40);
}

void SmallPopupsTest::TearDown() {
  // The opener holds a pointer to this fixture, so it must be removed before the fixture is
  // destroyed.
  Pallomir::NativeInterface::SetApplicationUrlOpener(nullptr);
  rt::Application::SetSystemLanguage(rt::SystemLanguage::English);
  PopupsTest::TearDown();
}

int SmallPopupsTest::Warned(std::string_view text) const { return log->Count(rt::LogType::Warning, text); }

void SmallPopupsTest::ExpectDrawn(const std::string& shotName, rt::Color colour, rt::Rect area, const char* what) {
  auto shot = Shot(shotName);
  EXPECT_GT(DistinctColours(*shot), 30) << shotName;
  EXPECT_TRUE(HasColourIn(*shot, drawn::kCream, {0.3f, 0.45f, 0.4f, 0.1f}, 0.06f)) << shotName << ": the panel";
  EXPECT_TRUE(HasColourIn(*shot, drawn::kPinkRibbon, {0.2f, 0.f, 0.6f, 0.35f})) << shotName << ": the title ribbon";
  EXPECT_TRUE(HasColourIn(*shot, colour, area)) << shotName << ": " << what;
}
