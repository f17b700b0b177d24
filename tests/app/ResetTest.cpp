// The one reset: a static of each layer set away from its default comes back with rt::ResetAll, and the
// layers reset from the highest down.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformContext.h"
#include "framework/platform/PlatformServices.h"
#include "framework/tasks/TaskRunner.h"
#include "leveldata/DataContainer.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/MemoryFileSystem.h"
#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/Time.h"
#include "runtime/draw/Screen.h"

namespace {

// Works in three steps: reset to a known start, move a static of each layer off its default, then
// reset again and compare. A new static with a default belongs in both halves, since a check
// without a change before it would pass even if the reset skipped that static.
TEST(ResetTest, EveryLayersStaticsComeBackToTheirDefaults) {
  // Clears what earlier tests in the same process may have left behind.
  rt::ResetAll();
  // The runtime.
  rt::Time::SetTimeScale(0.5f);
  rt::Application::SetTargetFrameRate(30);
  rt::Application::StepFrames(3);
  rt::Screen::SetSize(10, 20);
  rt::Prefs::SetInt("reset.test", 1);
  rt::Resources::SetRoot("/nowhere");
  rt::GameObject::Create("left over");
  // The framework.
  Pallomir::Platform::SetCheckAndFixedFirebase(true);
  Pallomir::Diagnostics::Debugger::SetEnableLocalLog(true);
  Pallomir::PlatformServices::LogEvent = [](const std::string&, const std::vector<std::string>&) {};
  rt::BuildThenWake([] { Pallomir::Context::QVPlatform = rt::GameObject::Create("ctx")->AddComponent<PlatformContext>(); });
  // Held across the reset, so that the old runner can still be asked about its state and compared
  // with the one Instance gives afterwards.
  auto runner = Pallomir::TaskRunner::Instance();
  // The level data.
  Root::SetPostfix("A");
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::MemoryFileSystem>());

  rt::ResetAll();

  EXPECT_EQ(rt::Time::timeScale(), 1.f);
  EXPECT_EQ(rt::Time::frameCount(), 0);
  EXPECT_EQ(rt::Application::targetFrameRate(), -1);
  EXPECT_EQ(rt::Screen::width(), 640);
  EXPECT_EQ(rt::Screen::height(), 960);
  EXPECT_FALSE(rt::Prefs::HasKey("reset.test"));
  EXPECT_EQ(rt::Resources::Root(), "resources");
  EXPECT_EQ(rt::GameObject::Find("left over"), nullptr);

  EXPECT_FALSE(Pallomir::Platform::CheckAndFixedFirebase());
  EXPECT_FALSE(Pallomir::Diagnostics::Debugger::EnableLocalLog());
  EXPECT_FALSE(Pallomir::PlatformServices::LogEvent);
  EXPECT_FALSE(Pallomir::Context::QVPlatform);
  EXPECT_EQ(runner->runner(), nullptr);           // the old runner is inert
  EXPECT_NE(Pallomir::TaskRunner::Instance(), runner);  // and a new one is made on demand

  EXPECT_EQ(Root::GetPostfix(), "");
  EXPECT_FALSE(Data::JsonFileSystem::HasVaileFileSystem());
  // The Instance call above has just made a new runner, so this second reset keeps it from
  // reaching the next test.
  rt::ResetAll();
}

TEST(ResetTest, LayersResetFromTheHighestDownAndEachStaticOnce) {
  Root::GetPostfix();  // links the level data's holder, and so its reset
  std::string order = rt::ResetOrderForTests();
  size_t levelData = order.find("LevelData/"), framework = order.find("Framework/"), runtime = order.find("Runtime/");
  ASSERT_NE(levelData, std::string::npos);
  ASSERT_NE(framework, std::string::npos);
  ASSERT_NE(runtime, std::string::npos);
  // The last entry of one layer must come before the first entry of the next. Together the two
  // checks rule out any mixing of the layers, not just a wrong first entry.
  EXPECT_LT(order.rfind("LevelData/"), framework);
  EXPECT_LT(order.rfind("Framework/"), runtime);
  for (const char* name : {"Runtime/Prefs", "Runtime/Input", "Runtime/Screen", "Framework/TaskRunner",
                           "Framework/Platform", "Framework/Context", "LevelData/DataContainer"}) {
    // The space after the name ends the match, so a longer name that merely begins with this one
    // is not counted. If the name is missing, at + 1 wraps round to 0 and the second search finds
    // nothing either, so only the first check fails.
    size_t at = order.find(std::string(name) + " ");
    EXPECT_NE(at, std::string::npos) << name;
    EXPECT_EQ(order.find(std::string(name) + " ", at + 1), std::string::npos) << name;
  }
  rt::LogCapture log;
  // An unknown name is refused with false and a log line; the capture has to exist before the call
  // to see that line.
  EXPECT_FALSE(rt::ResetOne(rt::Layer::Framework, "NoSuchState"));
  EXPECT_TRUE(log.Contains("No reset registered as Framework/NoSuchState"));
}

}  // namespace
