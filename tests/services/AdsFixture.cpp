/*
 * Sets up the ad tests on fake vendor services and plays the ad network's part in them. The
 * helpers set the state of a fake ad, fire its events and then call Deliver, which drains the
 * service thread and runs a frame so that the manager has handled them on return. A test calls
 * UseAssets before MakeManager, since the manager loads from those assets, and then drives ads
 * through the shared network fake.
 */
#include "AdsFixture.h"

#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"

void AdsTest::SetUp() {
  ServicesTest::SetUp();
  network = std::make_shared<rt::vendor::FakeAdNetwork>();
  attribution = std::make_shared<rt::vendor::FakeAttribution>();
  gameAnalytics = std::make_shared<rt::vendor::FakeGameAnalytics>();
  analytics = std::make_shared<rt::vendor::FakeAnalytics>();
  // Set before the fake is installed, so that a dependency check is answered as available without
  // the test's help.
  analytics->autoAnswer = rt::vendor::DependencyStatus::Available;
  rt::vendor::Services::Install(network);
  rt::vendor::Services::Install(attribution);
  rt::vendor::Services::Install(gameAnalytics);
  rt::vendor::Services::Install(analytics);
}

void AdsTest::TearDown() {
  // Pending service work runs while the game objects and fakes still exist; after the reset its
  // receivers would be gone.
  rt::vendor::ServiceThread::Drain();
  rt::ResetAll();
  rt::vendor::Services::ResetToDesktop();
  ServicesTest::TearDown();
}

void AdsTest::UseAssets(const std::string& adconfig, const std::string& zones) {
  assets = std::make_unique<nib::test::TempDir>();
  if (!adconfig.empty()) assets->Write("adconfig.android.json", adconfig);
  if (!zones.empty()) assets->Write("InterstitialZone.json", zones);
  rt::Resources::SetRoot(assets->Path());
}

AdManager* AdsTest::MakeManager() {
  ads = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<AdManager>();
  // Handles what creation set off, such as the video's first load. The manager is not running yet;
  // the test calls Run itself.
  Deliver();
  return ads;
}

void AdsTest::Deliver() {
  rt::vendor::ServiceThread::Drain();
  Frame();
}

void AdsTest::VideoLoaded() {
  network->video().loaded = true;
  network->video().Fire([](rt::vendor::FakeRewardBasedVideoAd& v) { v.OnAdLoaded.Raise(v); });
  Deliver();
}

void AdsTest::VideoFailed(const std::string& message) {
  network->video().Fire([message](rt::vendor::FakeRewardBasedVideoAd& v) { v.OnAdFailedToLoad.Raise(v, message); });
  Deliver();
}

void AdsTest::VideoPlays(bool watched, bool clicked) {
  auto& v = network->video();
  // The shown ad is used up, so another show needs VideoLoaded first.
  v.loaded = false;
  v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) {
    x.OnAdOpening.Raise(x);
    x.OnAdStarted.Raise(x);
  });
  Deliver();
  if (clicked) v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) { x.OnAdLeavingApplication.Raise(x); });
  // Without this step the video closes with no reward, which is how a test plays one closed early.
  if (watched)
    v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) {
      x.OnAdRewarded.Raise(x, rt::vendor::Reward{"coins", 1});
      x.OnAdCompleted.Raise(x);
    });
  v.Fire([](rt::vendor::FakeRewardBasedVideoAd& x) { x.OnAdClosed.Raise(x); });
  Deliver();
}

void AdsTest::InterstitialLoaded() {
  rt::vendor::FakeInterstitialAd* ad = network->lastInterstitial();
  ad->loaded = true;
  ad->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdLoaded.Raise(x); });
  Deliver();
}

void AdsTest::InterstitialOpensAndCloses(bool clicked) {
  // The pointer is taken once because the close makes the manager create the next interstitial,
  // which lastInterstitial would then return.
  rt::vendor::FakeInterstitialAd* ad = network->lastInterstitial();
  ad->loaded = false;
  ad->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdOpening.Raise(x); });
  Deliver();
  if (clicked) ad->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdLeavingApplication.Raise(x); });
  ad->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdClosed.Raise(x); });
  Deliver();
}
