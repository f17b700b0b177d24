// The screens layer's registration: a program that links only the screens library, and names none of
// the widgets' files, finds the ready-made widgets and the automatic scrollbar once it has called
// RegisterScreensLayer (a registration made in a static initialiser would be dropped by the linker),
// and the UI manager's once-a-run reports reach the tracker.
//
// Built twice: into test_screens, and with NIB_SCREENS_PROBE into the small program
// "screens_registration_probe" (tests/screens/deps.cmake), which the first test runs.
#ifdef NIB_SCREENS_PROBE

#include <cstdio>

#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/UIItem.h"
#include "runtime/tk/UIManager.h"
#include "screens/Registration.h"

namespace {
// "name=0|1 ..." of what the program finds.
void Report(const char* when) {
  auto* go = rt::GameObject::Create("list");
  go->AddComponent<rt::BoxCollider>()->size = {6, 10, 0.2f};
  auto* area = go->AddComponent<rt::tk::ScrollableArea>();
  area->contentContainer = rt::GameObject::Create("content", go->transform())->transform();
  area->SetBackgroundUIItem(go->AddComponent<rt::tk::UIItem>());
  area->createAutoScrollbar = true;
  rt::Application::Step(1.0 / 60.0);
  std::printf("%s: IOSSwitch=%d MessageBlock=%d autoScrollbar=%d tracker=%d\n", when, rt::Prefabs::Exists("widgets/IOSSwitch"),
              rt::Prefabs::Exists("widgets/MessageBlock"), area->scrollBar.get() != nullptr,
              static_cast<bool>(rt::tk::UIManager::trackerEvent));
  rt::Destroy(go);
  rt::Application::Step(1.0 / 60.0);
}
}  // namespace

int main() {
  rt::Log::SetStderr(false);
  rt::ResetAll();
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  Report("before");
  RegisterScreensLayer();
  Report("after");
  return 0;
}

#else

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "framework/platform/PlatformServices.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/UIManager.h"
#include "screens/Registration.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

TEST(ScreensRegistration, AProgramLinkingOnlyTheScreensLibraryFindsWhatTheLayerRegisters) {
  nib::test::TempDir dir("nib_probe");
  const std::string out = dir.Path() + "/out.txt";
  const auto r = nib::test::RunCommand("'" + std::string(NIB_BIN_DIR) + "/screens_registration_probe' > '" + out + "'",
                                       dir.Path() + "/err.txt");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(nib::test::ReadFile(out),
            "before: IOSSwitch=0 MessageBlock=0 autoScrollbar=0 tracker=0\n"
            "after: IOSSwitch=1 MessageBlock=1 autoScrollbar=1 tracker=1\n");
}

// The first touch of the run and the first press of a UI item, each once, with the seconds since start.
TEST_F(ScreensTest, TheUIManagersOnceARunReportsReachTheTracker) {
  std::vector<std::pair<std::string, std::vector<std::string>>> tracked;
  Pallomir::PlatformServices::LogEvent = [&](const std::string& name, const std::vector<std::string>& values) {
    tracked.emplace_back(name, values);
  };
  RegisterScreensLayer();
  auto* cam = rt::GameObject::CreateWith<rt::Camera>("ui cam");
  cam->transform()->SetPosition({0, 0, -10});
  cam->GetComponent<rt::Camera>()->orthographicSize = 5;
  cam->AddComponent<rt::tk::UICamera>();
  auto* button = rt::GameObject::Create("button");
  button->AddComponent<rt::BoxCollider>()->size = {2, 2, 0.2f};
  button->AddComponent<rt::tk::UIItem>();
  rt::tk::UIManager::Instance();
  Frame();
  const rt::Vector2 onButton = cam->GetComponent<rt::Camera>()->WorldToScreenPoint({0, 0, 0});
  const rt::Vector2 offButton = cam->GetComponent<rt::Camera>()->WorldToScreenPoint({2.5f, 2.5f, 0});
  rt::Input::InjectTap(offButton);
  Frames(3);
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].first, "firstTouchTime");
  ASSERT_EQ(tracked[0].second.size(), 1u);
  EXPECT_GE(std::stof(tracked[0].second[0]), 0.f);
  for (int i = 0; i < 3; ++i) {
    rt::Input::InjectTap(onButton);
    Frames(3);
  }
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[1].first, "firstPressingUIItemTime");
  rt::Input::InjectTap(offButton);
  Frames(3);
  EXPECT_EQ(tracked.size(), 2u);
}

}  // namespace

#endif
