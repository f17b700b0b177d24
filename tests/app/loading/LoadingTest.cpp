// The loading screen: the bar fills over one second of frame time, "Play" is let in only with the bar
// full and the load at 90 %, and the program's own start goes first scene → "Loading" → "Play" → title.
#include <memory>

#include "app/GameFixture.h"
#include "app/loading/EmptyScene.h"
#include "app/loading/LoadingHandler.h"
#include "framework/platform/Platform.h"
#include "runtime/AsyncOperation.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/TextMesh.h"

namespace {

// A background load whose progress the test sets; done once activation is allowed at 90 %.
struct FakeLoad : rt::AsyncOperation {
  void Step() {
    if (progress() >= 0.9f && allowSceneActivation && !isDone()) Finish();
  }
};

class LoadingTest : public GameFixture {
 protected:
  void BeforeStart() override {
    startInSetUp = false;
    Pallomir::Platform::SetTOSAgreed(true);
    LoadingHandler::sceneLoader = [this](std::string_view scene) {
      asked = std::string(scene);
      return load;
    };
  }
  LoadingHandler* Open() {
    rt::SceneManager::LoadScene(EngineScenes::kLoading);
    Frame(0.125);  // the handler starts: the consent gate answers at once and the load begins
    return rt::FindObjectOfType<LoadingHandler>();
  }
  // One frame of `dt`, the fake load advanced after it.
  void Step(double dt = 0.125) {
    Frame(dt);
    load->Step();
  }
  std::shared_ptr<FakeLoad> load = std::make_shared<FakeLoad>();
  std::string asked;
};

TEST_F(LoadingTest, TheBarFillsOverOneSecondAndAFastLoadWaitsForIt) {
  LoadingHandler* h = Open();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(asked, "Play");
  EXPECT_FALSE(load->allowSceneActivation);
  EXPECT_EQ(h->version->text(), "ver 1.0");
  load->SetProgress(0.9f);  // loaded at once
  for (int i = 0; i < 4; ++i) Step();
  EXPECT_EQ(h->progressText->text(), "50%");
  EXPECT_FLOAT_EQ(h->progressBar->dimensions().x, 176.f);
  EXPECT_FLOAT_EQ(h->progressBar->dimensions().y, 26.f);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_FALSE(load->allowSceneActivation) << "at 0.875 s the bar is not full";
  Step();
  EXPECT_TRUE(load->allowSceneActivation) << "activated at one second";
  EXPECT_EQ(h->progressText->text(), "100%");
}

TEST_F(LoadingTest, TheTextIsTheTruncatedPercentage) {
  LoadingHandler* h = Open();
  ASSERT_NE(h, nullptr);
  h->SetProgress(0.999f);
  EXPECT_EQ(h->progressText->text(), "99%");
}

TEST_F(LoadingTest, ASlowLoadLeavesTheBarFullUntilNinetyPercent) {
  LoadingHandler* h = Open();
  ASSERT_NE(h, nullptr);
  load->SetProgress(0.5f);
  for (int i = 0; i < 16; ++i) Step();  // two seconds
  EXPECT_EQ(h->progressText->text(), "100%");
  EXPECT_FLOAT_EQ(h->progressBar->dimensions().x, 352.f);
  EXPECT_FALSE(load->allowSceneActivation);
  load->SetProgress(0.9f);
  Step();
  EXPECT_TRUE(load->allowSceneActivation);
  EXPECT_TRUE(load->isDone());
}

class ProgramStartTest : public GameFixture {
 protected:
  void BeforeStart() override {
    startInSetUp = false;
    Pallomir::Platform::SetTOSAgreed(true);  // the consent gate lets an agreed player through at once
  }
};

TEST_F(ProgramStartTest, TheFirstSceneLoadsTheLoadingScreenWhichLetsInPlayAndTheTitle) {
  StartFromFirstScene();
  EXPECT_NE(rt::FindObjectOfType<EmptyScene>(), nullptr);
  Frame();
  Frame();
  EXPECT_NE(rt::FindObjectOfType<LoadingHandler>(), nullptr) << "the loading screen follows the first scene";
  EXPECT_FALSE(rt::SceneManager::GetSceneByName("Play").IsValid());
  RunSeconds(0.9);
  EXPECT_FALSE(rt::SceneManager::GetSceneByName("Play").IsValid()) << "not before the bar is full";
  EXPECT_TRUE(RunUntil([] { return CurrentSceneName() == "MainScene"; }, 3.0));
  EXPECT_EQ(rt::FindObjectOfType<LoadingHandler>(), nullptr) << "Play replaced Loading";
  Settle();
  Shot shot = Screenshot("start_title");
  EXPECT_FALSE(shot.IsOneColour());
}

}  // namespace
