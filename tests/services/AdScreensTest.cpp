// The ad manager as the screen manager sees it: the "Interstitial" transition, one gate question per
// decision, the buyer who is never offered one, the lock an ad takes and gives back, and a popup
// closed while its opening ad is up.
#include <gtest/gtest.h>

#include <optional>

#include "framework/tasks/TaskRunner.h"
#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/testing/Fakes.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "screens/ScreensFixture.h"
#include "screens/transitions/InterstitialTransition.h"
#include "services/ads/AdManager.h"
#include "support/TempDir.h"

namespace {

class AdScreensTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    UseCountry("US");
    assets.Write("adconfig.android.json",
                 R"({"order":[{"adNetwork":"admob","adType":"INTERSTITIAL","placementID":[],"primaryKey":"inter-key"},)"
                 R"({"adNetwork":"admob","adType":"VIDEO","placementID":[],"primaryKey":"video-key"}]})");
    assets.Write("InterstitialZone.json", R"([{"Name":"B","When":"IN","Interval":0},{"Name":"Shop","When":"IN","Interval":0}])");
    rt::Resources::SetRoot(assets.Path());
    network = std::make_shared<rt::vendor::FakeAdNetwork>();
    rt::vendor::Services::Install(network);
    Pallomir::TaskRunner::Instance();
    AddScreen("A");
    AddScreen("B");
    AddPopup("Shop");
    StartOn("A");
    ads = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<AdManager>();
    ads->Run(AdManager::kKeepFlags);
    Loaded();
  }
  void TearDown() override {
    rt::vendor::ServiceThread::Drain();
    rt::ResetAll();
    rt::vendor::Services::ResetToDesktop();
    ScreensTest::TearDown();
  }
  static void Deliver() {
    rt::vendor::ServiceThread::Drain();
    Frame();
  }
  void Loaded() {
    network->lastInterstitial()->loaded = true;
    network->lastInterstitial()->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdLoaded.Raise(x); });
    Deliver();
  }
  void OpensAndCloses() {
    rt::vendor::FakeInterstitialAd* ad = network->lastInterstitial();
    ad->loaded = false;
    ad->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdOpening.Raise(x); });
    Deliver();
    ad->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdClosed.Raise(x); });
    Deliver();
  }
  int Shows() const { return network->Count("Interstitial.Show"); }

  nib::test::TempDir assets;
  std::shared_ptr<rt::vendor::FakeAdNetwork> network;
  AdManager* ads = nullptr;
};

TEST_F(AdScreensTest, TheInterstitialTransitionAsksNothingMoreThanTheScreenChangesOneQuestion) {
  auto chosen = std::dynamic_pointer_cast<InterstitialTransition>(Scene::CreateTransition("B", true));
  ASSERT_NE(chosen, nullptr);  // the table's "Interstitial" entry
  EXPECT_EQ(chosen, Scene::GetTransition("Interstitial"));
  EXPECT_FALSE(chosen->needLock);
  // A skip-once asked for after the choice is no business of the out step: the ad shows, and the skip
  // waits for the next question.
  ads->SkipInterstitialOnce();
  ads->StartCoroutine(chosen->CoTransitionOut(0.f));
  EXPECT_EQ(Shows(), 1);
  EXPECT_EQ(Asserted("InterstitialTransition"), 0);
  OpensAndCloses();
  Loaded();
  EXPECT_FALSE(ads->IsPossibleToShowInterstitial("B", true));  // the skip, used now
  EXPECT_TRUE(ads->IsPossibleToShowInterstitial("B", true));
}

TEST_F(AdScreensTest, AScreenChangeShowsTheInterstitialUnderTheAdsOwnLock) {
  Scene::ChangeTo("B");
  Frame();
  EXPECT_EQ(Shows(), 1);
  EXPECT_TRUE(Scene::IsLocked());
  OpensAndCloses();
  Settle();
  EXPECT_FALSE(Scene::IsLocked());
  ASSERT_NE(Scene::CurrentScene(), nullptr);
  EXPECT_EQ(Scene::CurrentScene()->name(), "B");
}

TEST_F(AdScreensTest, ABuyerIsNeverOfferedAnInterstitial) {
  buyer->rich = true;
  Scene::ShowPopup("Shop");
  Settle();
  EXPECT_EQ(Scene::CurrentPopup()->name(), "Shop");
  EXPECT_EQ(std::dynamic_pointer_cast<InterstitialTransition>(Scene::CreateTransition("B", true)), nullptr);
  Scene::ChangeTo("B");
  Settle();
  EXPECT_EQ(Shows(), 0);
  // Nor when something asks the manager itself (the resume interstitial, say).
  std::optional<bool> result;
  ads->ShowInterstitial("B", true, [&](bool r) { result = r; });
  Frame();
  EXPECT_EQ(result, false);
  EXPECT_EQ(Shows(), 0);
}

TEST_F(AdScreensTest, AnAdsCloseEndsOnlyTheLockTheAdTook) {
  Scene::Lock();  // someone else's lock, taken before the ad
  ads->ShowInterstitial("B", true, nullptr);
  EXPECT_EQ(Shows(), 1);
  log->Clear();
  OpensAndCloses();
  EXPECT_TRUE(Scene::IsLocked()) << "the ad did not take it, so it does not end it";
  EXPECT_EQ(log->Count("Scene.UnLock"), 0);
  Scene::Unlock();

  Loaded();
  ads->ShowInterstitial("B", true, nullptr);
  EXPECT_TRUE(Scene::IsLocked());
  log->Clear();
  OpensAndCloses();
  EXPECT_FALSE(Scene::IsLocked());
  EXPECT_EQ(log->Count("Scene.UnLock"), 1);  // once
}

TEST_F(AdScreensTest, APopupClosedWhileItsOpeningAdIsUpStaysClosedAndTheScreenTakesTouchesAgain) {
  Scene::ShowPopup("Shop");
  Frame();
  EXPECT_EQ(Shows(), 1);  // the popup waits for its interstitial
  EXPECT_TRUE(Scene::ClosePopup("Shop"));
  Settle();
  Events::Take();
  OpensAndCloses();
  Settle();
  EXPECT_EQ(Scene::CurrentPopup(), nullptr);
  EXPECT_FALSE(Member("Shop")->activeSelf());
  EXPECT_TRUE(Events::Take().empty()) << "no OnEnterPopup for the closed popup";
  EXPECT_FALSE(CurtainOn("A"));
  EXPECT_FALSE(Scene::IsLocked());
}

}  // namespace
