// Screen changes through the two halves of a transition, the history, the choice of transition and
// the engine-scene change.
#include "ScreensFixture.h"
#include "framework/platform/PlatformServices.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Prefs.h"
#include "runtime/SceneManager.h"
#include "runtime/Time.h"
#include "screens/transitions/GUISceneFader.h"
#include "screens/transitions/GUISceneSpotlight.h"
#include "screens/transitions/InterstitialTransition.h"
#include "screens/transitions/Transition.h"

using ::testing::ElementsAre;

class SceneChangeTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Pallomir::PlatformServices::LogEvent = [this](const std::string& name, const std::vector<std::string>& values) {
      tracked.emplace_back(name, values);
    };
  }
  std::vector<std::string> History() {
    const auto& h = Scene::History();
    return {h.begin(), h.end()};
  }
  float FadeAlpha() { return GUISceneFader::Instance()->fadeColor.a; }
  std::vector<std::pair<std::string, std::vector<std::string>>> tracked;
};

TEST_F(SceneChangeTest, TheFirstChangeRegistersSkipsTheOutHalfAndRecordsTheBootTimeOnce) {
  TestScreen* a = AddScreen("A");
  AddScreen("B");
  Frames(30);  // half a second of start-up
  Scene::ChangeTo("A", 42);
  // The in-half has begun when ChangeTo returns.
  EXPECT_THAT(Events::Take(), ElementsAre("A:DoDataExchange", "A:OnEnterScene"));
  EXPECT_EQ(rt::AnyOr(a->lastParam, 0), 42);
  EXPECT_TRUE(CurtainOn("A"));  // locked while it enters
  Settle();
  EXPECT_THAT(Events::Take(), ElementsAre("A:OnDidEnterScene"));
  EXPECT_FALSE(CurtainOn("A"));
  EXPECT_FALSE(Scene::IsLocked());
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].first, "BootTime");
  ASSERT_EQ(tracked[0].second.size(), 2u);
  EXPECT_EQ(tracked[0].second[1], "");
  float boot = rt::Prefs::GetFloat("boottime", -1.f);
  EXPECT_GT(boot, 0.9f);  // half a second of start-up and the half-second in-half
  EXPECT_NEAR(std::stof(tracked[0].second[0]), boot, 1e-4f);

  int entered = 0, left = 0;
  Scene::onSceneEntered = [&] { ++entered; };
  Scene::onSceneLeaved = [&] {
    ++left;
    EXPECT_FALSE(Member("A")->activeSelf());  // raised once the screen left is put away
  };
  StartOn("B");
  EXPECT_EQ(tracked.size(), 1u);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 1);
  Scene::onSceneLeaved = nullptr;
  // Without a parameter the screen receives its own object.
  StartOn("A");
  ASSERT_NE(rt::AnyAs<rt::GameObject*>(a->lastParam), nullptr);
  EXPECT_EQ(*rt::AnyAs<rt::GameObject*>(a->lastParam), Member("A"));
}

TEST_F(SceneChangeTest, EachHalfTakesHalfTheChangeTimeAndTheFadeGoesToBlackAndBack) {
  AddScreen("A");
  TestScreen* b = AddScreen("B");
  StartOn("A");
  float alphaOnEnter = -1.f;
  b->onEnter = [&] { alphaOnEnter = FadeAlpha(); };
  Scene::SetSceneChangeTime(0.7f);
  Events::Take();
  Scene::ChangeTo("B");
  EXPECT_THAT(Events::Take(), ElementsAre("A:OnWillLeaveScene"));
  Frames(34, 0.01);
  EXPECT_TRUE(Events::Take().empty());  // still leaving after 0.34 s
  EXPECT_GT(FadeAlpha(), 0.9f);
  Frames(2, 0.01);
  EXPECT_THAT(Events::Take(), ElementsAre("A:OnLeaveScene", "B:DoDataExchange", "B:OnEnterScene"));
  EXPECT_NEAR(alphaOnEnter, 1.f, 1e-5f);  // black when the new screen enters
  Frames(34, 0.01);
  EXPECT_TRUE(Events::Take().empty());
  Frames(2, 0.01);
  EXPECT_THAT(Events::Take(), ElementsAre("B:OnDidEnterScene"));
  EXPECT_EQ(FadeAlpha(), 0.f);

  // A negative change time is stored as 0: both halves end after a frame.
  Scene::SetSceneChangeTime(-1.f);
  EXPECT_EQ(Scene::SceneChangeTime(), 0.f);
  Scene::ChangeTo("A");
  Frame();
  Frame();
  EXPECT_FALSE(Scene::IsChangingScene());
  EXPECT_EQ(Scene::CurrentScene(), Member("A"));
}

TEST_F(SceneChangeTest, HistoryKeepsTheTenNewestScreensLeftAndBackRecordsNothing) {
  for (const char* n : {"A", "B", "C"}) AddScreen(n);
  StartOn("A");
  StartOn("B");
  StartOn("C");
  EXPECT_THAT(History(), ElementsAre("A", "B"));
  Events::Take();
  EXPECT_TRUE(Scene::Back());
  Settle();
  EXPECT_EQ(Scene::CurrentScene(), Member("B"));
  EXPECT_THAT(History(), ElementsAre("A"));
  EXPECT_THAT(Events::Take(), ElementsAre("C:OnWillLeaveScene", "C:OnLeaveScene", "B:DoDataExchange", "B:OnEnterScene",
                                          "B:OnDidEnterScene"));

  Scene::ClearHistory();
  EXPECT_FALSE(Scene::Back());
}

TEST_F(SceneChangeTest, ElevenScreensLeftKeepTheTenNewest) {
  auto name = [](int i) { return std::string("S").append(std::to_string(i)); };
  for (int i = 0; i <= 11; ++i) AddScreen(name(i));
  Scene::SetSceneChangeTime(0.f);
  for (int i = 0; i <= 11; ++i) StartOn(name(i));  // leaves S0 to S10
  EXPECT_THAT(History(), ElementsAre("S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10"));
}

TEST_F(SceneChangeTest, AChangeToTheCurrentScreenLeavesItEntersItAgainAndRecordsIt) {
  AddScreen("A");
  StartOn("A");
  Events::Take();
  StartOn("A");
  EXPECT_THAT(Events::Take(), ElementsAre("A:OnWillLeaveScene", "A:OnLeaveScene", "A:DoDataExchange", "A:OnEnterScene",
                                          "A:OnDidEnterScene"));
  EXPECT_THAT(History(), ElementsAre("A"));
}

TEST_F(SceneChangeTest, WithAPopupOpenTheNewScreenKeepsItsCurtainUntilTheLastPopupCloses) {
  AddScreen("A");
  AddScreen("B");
  AddPopup("P");
  StartOn("A");
  Scene::ShowPopup("P");
  StartOn("B");
  EXPECT_TRUE(CurtainOn("B"));
  EXPECT_FALSE(CurtainOn("P"));
  Scene::ClosePopup("P");
  Settle();
  EXPECT_FALSE(CurtainOn("B"));
}

TEST_F(SceneChangeTest, AChangeAskedForDuringAChangeRunsAfterItWithoutInterleaving) {
  for (const char* n : {"A", "B", "C"}) AddScreen(n);
  StartOn("A");
  Events::Take();
  Scene::ChangeTo("B");
  Frames(10);
  Scene::ChangeTo("C");  // while A is still fading out
  EXPECT_TRUE(log->Contains("'C' waits for the running change."));
  Settle();
  EXPECT_THAT(Events::Take(),
              ElementsAre("A:OnWillLeaveScene", "A:OnLeaveScene", "B:DoDataExchange", "B:OnEnterScene", "B:OnDidEnterScene",
                          "B:OnWillLeaveScene", "B:OnLeaveScene", "C:DoDataExchange", "C:OnEnterScene", "C:OnDidEnterScene"));
  EXPECT_EQ(Scene::CurrentScene(), Member("C"));
  EXPECT_THAT(History(), ElementsAre("A", "B"));
  // A handler that changes screens from its enter message is served after its own entry.
  static_cast<TestScreen*>(Scene::GetHandler(Member("A")))->onEnter = [] { Scene::ChangeTo("B"); };
  StartOn("A");
  Settle();
  EXPECT_EQ(Scene::CurrentScene(), Member("B"));
}

TEST_F(SceneChangeTest, UnknownScreensAreReportedAndChangeNothing) {
  AddScreen("A");
  StartOn("A");
  Events::Take();
  StartOn("Nowhere");
  EXPECT_EQ(Asserted("'Nowhere' scene not found."), 2);  // by ChangeTo and by the change itself
  EXPECT_EQ(Scene::CurrentScene(), Member("A"));
  EXPECT_TRUE(Events::Take().empty());
  EXPECT_FALSE(Scene::IsChangingScene());
}

TEST_F(SceneChangeTest, TheInterstitialTransitionIsChosenWhenOneIsDueAndABuyerIsNeverAsked) {
  AddScreen("A");
  AddScreen("B");
  StartOn("A");
  EXPECT_EQ(Scene::CreateTransition("B", true)->Name(), "Fade");

  ads->possible = {{"B", true}};
  auto entering = std::dynamic_pointer_cast<InterstitialTransition>(Scene::CreateTransition("B", true));
  ASSERT_NE(entering, nullptr);
  EXPECT_EQ(entering->sceneName(), "B");
  EXPECT_TRUE(entering->isEnter());
  EXPECT_FALSE(entering->needLock);

  ads->possible = {{"A", false}};
  auto leaving = std::dynamic_pointer_cast<InterstitialTransition>(Scene::CreateTransition("B", true));
  ASSERT_NE(leaving, nullptr);
  EXPECT_EQ(leaving->sceneName(), "A");
  EXPECT_FALSE(leaving->isEnter());

  // The change shows the ad and runs without the manager's lock.
  ads->possible = {{"B", true}};
  ads->shows.clear();
  Scene::ChangeTo("B");
  EXPECT_FALSE(Scene::IsLocked());
  Settle();
  EXPECT_THAT(ads->shows, ElementsAre(std::pair<std::string, bool>("B", true)));
  EXPECT_EQ(Scene::CurrentScene(), Member("B"));
  EXPECT_FALSE(CurtainOn("B"));
  EXPECT_EQ(entering->sceneName(), "");  // cleared when the ad closed

  buyer->rich = true;
  ads->checks.clear();
  StartOn("A");
  EXPECT_EQ(Scene::CreateTransition("B", true)->Name(), "Fade");
  EXPECT_TRUE(ads->checks.empty());
}

TEST_F(SceneChangeTest, NamedTransitionsReplaceTheDefault) {
  AddScreen("A");
  AddScreen("B");
  StartOn("A");
  EXPECT_EQ(Scene::TransitionName(), "Fade");
  EXPECT_NE(Scene::CreateTransition("B", true), Scene::GetTransition("Fade"));  // a default of its own
  Scene::SetTransitionName("Delay");
  EXPECT_TRUE(log->Contains("New transition name - Delay"));
  Scene::SetSceneChangeTime(0.5f);
  float alphaBefore = GUISceneFader::Instance()->fadeColor.a;
  Events::Take();
  Scene::ChangeTo("B");
  EXPECT_THAT(Events::Take(), ElementsAre("A:OnWillLeaveScene"));
  Frames(24, 0.01);
  EXPECT_TRUE(Events::Take().empty());
  Frames(2, 0.01);
  EXPECT_THAT(Events::Take(), ElementsAre("A:OnLeaveScene", "B:DoDataExchange", "B:OnEnterScene"));
  EXPECT_EQ(GUISceneFader::Instance()->fadeColor.a, alphaBefore);  // no visual effect
  Settle();
  Scene::SetTransitionName("Fade");
  EXPECT_EQ(Scene::CreateTransition("A", true), Scene::GetTransition("Fade"));
  Scene::SetTransitionName("Nope");
  EXPECT_EQ(Scene::TransitionName(), "Fade");
  EXPECT_EQ(Asserted("'Nope' is not a transition."), 1);
}

TEST_F(SceneChangeTest, DelayOfZeroEndsBothHalvesAtOnceAndTheSpotlightInHalfWaitsAFifthOfASecondMore) {
  auto delay = Scene::GetTransition("Delay");
  rt::Routine out = delay->CoTransitionOut(0.f);
  EXPECT_FALSE(out.MoveNext());
  rt::Routine in = delay->CoTransitionIn(0.f);
  EXPECT_FALSE(in.MoveNext());

  // Run as routines of the task runner, on 10 ms frames.
  struct Timing {
    static float Of(rt::Routine r) {
      auto done = std::make_shared<bool>(false);
      float start = rt::Time::time();
      Pallomir::TaskManager::StartRoutine(Wrap(std::move(r), done));
      while (!*done) rt::Application::Step(0.01);
      return rt::Time::time() - start;
    }
    static rt::Routine Wrap(rt::Routine r, std::shared_ptr<bool> done) {
      co_yield std::move(r);
      *done = true;
    }
  };
  auto spot = Scene::GetTransition("Spotlight");
  EXPECT_NEAR(Timing::Of(spot->CoTransitionOut(0.3f)), 0.3f, 0.011f);
  EXPECT_NEAR(Timing::Of(spot->CoTransitionIn(0.3f)), 0.5f, 0.021f);
  EXPECT_FALSE(GUISceneSpotlight::spotlight()->activeSelf());  // put away once open
}

// ---- The engine-scene change ------------------------------------------------------------------------

class EngineSceneChangeTest : public SceneChangeTest {
 protected:
  static void BuildPlayScene(const char* screen, const char* popup) {
    SceneMember::Roots r = SceneMember::BuildRoots();
    SceneMember::Layout layout;
    SceneMember::Build<TestScreen>(r.gameScene->transform(), screen, layout);
    layout.position = {100.f, 0.f, 0.f};
    SceneMember::Build<TestPopup>(r.popupWnd->transform(), popup, layout);
  }
  void SetUp() override {
    SceneChangeTest::SetUp();
    // The fixture's roots stand in an engine scene of their own, "First".
    rt::SceneManager::Register("Second", [](rt::Scene) { BuildPlayScene("S2", "P2"); });
    rt::SceneManager::Register("Loading", [](rt::Scene) {});
  }
};

TEST_F(EngineSceneChangeTest, DropsOpenPopupsLoadsBehindTheLoadingSceneAndEntersTheNewScreen) {
  AddScreen("A");
  AddPopup("P");
  AddPopup("Q");
  StartOn("A");
  Scene::ShowPopup("P");
  Scene::QueuePopup("Q");
  Scene::ChangeEngineScene("Second", "S2", std::string("hello"), "Loading");
  EXPECT_EQ(Asserted("Deleted Queue Popup! Q"), 1);
  EXPECT_EQ(Asserted("UnClosed Popup! P"), 1);
  EXPECT_FALSE(Scene::IsPopupOpen());
  Events::Take();
  Settle();
  EXPECT_THAT(Events::Take(), ElementsAre("A:OnWillLeaveScene", "A:OnLeaveScene", "S2:DoDataExchange", "S2:OnEnterScene",
                                          "S2:OnDidEnterScene"));
  ASSERT_NE(Scene::CurrentScene(), nullptr);
  EXPECT_EQ(Scene::CurrentScene()->name(), "S2");
  EXPECT_EQ(Asserted("Root must be one"), 0);  // the old roots were gone before the new ones registered
  EXPECT_FALSE(rt::SceneManager::GetSceneByName("Loading").IsValid());
  EXPECT_EQ(rt::SceneManager::GetActiveScene().name(), "Second");
  EXPECT_TRUE(Scene::ShowPopup("P2"));
  EXPECT_FALSE(Scene::IsRegisteredPopup("P"));
  EXPECT_THAT(History(), ElementsAre("A"));
}

TEST_F(EngineSceneChangeTest, WithoutALoadingSceneTheLoadTakesAtLeastItsMinimumAndTheProgressEndsAtOne) {
  AddScreen("A");
  StartOn("A");
  Scene::SetSceneChangeTime(0.5f);
  float start = rt::Time::time();
  Scene::ChangeEngineScene("Second", "S2", {}, "PASS");
  float reachedOne = -1.f, lastProgress = 0.f;
  bool monotonic = true;
  while (Scene::IsChangingScene() && rt::Time::time() - start < 10.f) {
    Frame(0.01);
    monotonic = monotonic && Scene::LoadingProgress() >= lastProgress;
    lastProgress = Scene::LoadingProgress();
    if (reachedOne < 0.f && lastProgress >= 1.f) reachedOne = rt::Time::time() - start;
  }
  EXPECT_TRUE(monotonic);
  EXPECT_GE(reachedOne, 0.9f * 2.f * 0.5f);
  EXPECT_EQ(Scene::LoadingProgress(), 1.f);
  ASSERT_NE(Scene::CurrentScene(), nullptr);
  EXPECT_EQ(Scene::CurrentScene()->name(), "S2");
}

TEST_F(EngineSceneChangeTest, AnInterstitialCheckWhoseAnswerIsUnusedSpendsNoSkip) {
  AddScreen("A");
  StartOn("A");
  ads->checks.clear();
  ads->skipOnce = true;
  Scene::ChangeEngineScene("Second", "S2", {}, "PASS");
  // The first out-half leaves "A": only the leaving check is asked, and it takes the skip.
  ASSERT_FALSE(ads->checks.empty());
  EXPECT_EQ(ads->checks.front(), std::make_pair(std::string("A"), false));
  for (const auto& check : ads->checks) EXPECT_NE(check, std::make_pair(std::string(""), true));
  Settle();
}

TEST_F(EngineSceneChangeTest, AChangeAskedForDuringTheEngineSceneChangeWaitsForIt) {
  AddScreen("A");
  AddScreen("B");
  StartOn("A");
  Scene::ChangeEngineScene("Second", "S2", {}, "PASS");
  Scene::ChangeTo("S2");  // a screen of the new scene, asked for before it exists
  Settle();
  Settle();
  ASSERT_NE(Scene::CurrentScene(), nullptr);
  EXPECT_EQ(Scene::CurrentScene()->name(), "S2");
  EXPECT_EQ(Asserted("scene not found"), 0);
}

// An engine scene that cannot be loaded: the change says so and fades back to what is on screen, never
// staying black; input and later changes work again. Without a loading scene the old screen stays current.
TEST_F(EngineSceneChangeTest, AnEngineSceneThatCannotLoadFadesBackWithAnError) {
  AddScreen("A");
  AddScreen("B");
  StartOn("A");
  // Straight from the screen (no loading scene): the old screen stays, and the next change works.
  Scene::ChangeEngineScene("Missing", "M", {}, "PASS");
  Settle();
  EXPECT_FALSE(Scene::IsChangingScene());
  EXPECT_EQ(FadeAlpha(), 0.f);
  EXPECT_EQ(log->Count(rt::LogType::Error, "Scene.ChangeEngineScene : the engine scene 'Missing' cannot be loaded"), 1);
  EXPECT_EQ(Scene::CurrentScene(), Member("A"));
  EXPECT_FALSE(CurtainOn("A"));
  Scene::ChangeTo("B");
  Settle();
  EXPECT_EQ(Scene::CurrentScene(), Member("B"));
  // Through a loading scene, which has replaced the old one by then: it fades back on the loading scene.
  Scene::ChangeEngineScene("Missing", "M", {}, "Loading");
  Settle();
  EXPECT_FALSE(Scene::IsChangingScene());
  EXPECT_EQ(FadeAlpha(), 0.f);
  EXPECT_EQ(log->Count(rt::LogType::Error, "Scene.ChangeEngineScene : the engine scene 'Missing' cannot be loaded"), 2);
  EXPECT_EQ(rt::SceneManager::GetActiveScene().name(), "Loading");
}
