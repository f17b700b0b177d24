// The ad manager: run modes, the interstitial gate and each of its reasons, skips, showing with the
// lock, the sound and the callbacks, loads retried and reloaded, the consent flag of every request.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/Profile.h"
#include "runtime/Time.h"
#include "runtime/audio/AudioListener.h"
#include "services/ads/AdMobInterstitialImpl.h"
#include "services/ads/AdMobVideoImpl.h"
#include "services/ads/Configuration.h"
#include "services/ads/Interstitial.h"
#include "services/ads/Video.h"
#include "services/attribution/AppsFlyerManager.h"
#include "runtime/GameObject.h"

namespace {

const char kAllKinds[] =
    R"({"order":[{"adNetwork":"admob","adType":"VIDEO","placementID":["v"],"primaryKey":"video-key"},)"
    R"({"adNetwork":"admob","adType":"INTERSTITIAL","placementID":["i"],"primaryKey":"inter-key"},)"
    R"({"adNetwork":"admob","adType":"BANNER","placementID":["b"],"primaryKey":"banner-key"}]})";
const char kZones[] = R"([{"Name":"WorldScene","When":"IN","Interval":60},{"Name":"ClearPopup","When":"OUT","Interval":0}])";

class AdManagerTest : public AdsTest {
 public:
  // A running manager with every kind in use and its interstitial loaded.
  void Ready() {
    UseAssets(kAllKinds, kZones);
    MakeManager();
    ads->Run(AdManager::kKeepFlags);
    InterstitialLoaded();
    ASSERT_TRUE(ads->IsPossibleToShowInterstitial("WorldScene", true));
  }
  int Count(const std::string& method) const { return network->Count(method); }
};

TEST_F(AdManagerTest, EachReasonOfTheGateRefusesOnItsOwn) {
  struct Case {
    const char* reason;
    std::function<void(AdManagerTest&)> make;
    const char* zone = "WorldScene";
    bool isEnter = true;
  } cases[] = {
      {"not running", [](AdManagerTest& t) { t.ads->Stop(); }},
      {"skip-once", [](AdManagerTest& t) { t.ads->SkipInterstitialOnce(); }},
      {"skip window", [](AdManagerTest& t) { t.ads->SkipInterstitial(5); }},
      {"no zone of that name", [](AdManagerTest&) {}, "MainScene"},
      {"no zone in that direction", [](AdManagerTest&) {}, "WorldScene", false},
      {"interval", [](AdManagerTest& t) {
         t.ads->ShowInterstitial("ClearPopup", false, nullptr);
         t.InterstitialOpensAndCloses(false);
         t.InterstitialLoaded();  // loaded again, but WorldScene's 60 s have not passed
       }},
      {"not loaded", [](AdManagerTest& t) {
         t.ads->ShowInterstitial("WorldScene", true, nullptr);
         t.InterstitialOpensAndCloses(false);
         t.Frames(3700, 1.0 / 60.0);  // past the interval; the next one was asked for but never came
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    rt::ResetAll();
    SetUp();
    Ready();
    c.make(*this);
    EXPECT_FALSE(ads->IsPossibleToShowInterstitial(c.zone, c.isEnter));
  }
  // No interstitial object, or no configuration at all.
  rt::ResetAll();
  SetUp();
  UseAssets(R"({"order":[{"adNetwork":"admob","adType":"VIDEO","placementID":[],"primaryKey":"v"}]})", kZones);
  MakeManager();
  ads->Run(AdManager::kKeepFlags);
  EXPECT_FALSE(ads->IsPossibleToShowInterstitial("WorldScene", true));
  rt::ResetAll();
  SetUp();
  UseAssets("", kZones);
  MakeManager();
  ads->Run(AdManager::kKeepFlags);
  EXPECT_FALSE(ads->IsPossibleToShowInterstitial("WorldScene", true));
  EXPECT_FALSE(ads->IsPossibleToShowVideo());
  EXPECT_TRUE(log->Contains("adconfig not found : adconfig.android"));
}

TEST_F(AdManagerTest, SkipOnceIsUsedByTheNextQuestionWhateverItsZone) {
  Ready();
  ads->SkipInterstitialOnce();
  EXPECT_FALSE(ads->IsPossibleToShowInterstitial("NoSuchZone", true));
  EXPECT_TRUE(ads->IsPossibleToShowInterstitial("WorldScene", true));
  // A later skip window replaces an earlier one, even a longer one.
  ads->SkipInterstitial(50);
  ads->SkipInterstitial(30);
  Frames(1790, 1.0 / 60.0);  // 29.8 s
  EXPECT_FALSE(ads->IsPossibleToShowInterstitial("WorldScene", true));
  Frames(20, 1.0 / 60.0);
  EXPECT_TRUE(ads->IsPossibleToShowInterstitial("WorldScene", true));
}

TEST_F(AdManagerTest, TheIntervalIsStrictAndCountsFromTheLastFullScreenAdOfEitherKind) {
  Ready();
  VideoLoaded();
  ads->ShowVideo("dailySpin", nullptr);
  VideoPlays(true);
  float closed = ads->LastDisplayTime();
  InterstitialLoaded();
  // A hundredth before the zone's 60 s it refuses, a hundredth after it shows.
  Frame(60.0 - (rt::Time::realtimeSinceStartup() - closed) - 0.01);
  EXPECT_FALSE(ads->IsPossibleToShowInterstitial("WorldScene", true));
  Frame(0.02);
  EXPECT_TRUE(ads->IsPossibleToShowInterstitial("WorldScene", true));
}

TEST_F(AdManagerTest, VideoOnlyModeKeepsInterstitialsAndBannersOff) {
  UseAssets(kAllKinds, kZones);
  MakeManager();
  ads->Run(256);
  EXPECT_TRUE(ads->useVideo);
  EXPECT_FALSE(ads->useInterstitial);
  EXPECT_FALSE(ads->useBanner);
  EXPECT_NE(ads->InterstitialInst(), nullptr);  // made, never loaded
  EXPECT_EQ(Count("CreateInterstitial"), 0);
  EXPECT_FALSE(ads->IsPossibleToShowInterstitial("WorldScene", true));
  EnableLocalLog();
  ads->Run(256);
  EXPECT_TRUE(log->Contains("AdManager.Run Already Running!!"));
  // The video loaded at creation, running or not.
  EXPECT_EQ(Count("RewardBasedVideo.LoadAd"), 1);
}

TEST_F(AdManagerTest, ABigMouthPlayerGetsNoRunButStillItsVideos) {
  UseAssets(kAllKinds, kZones);
  Pallomir::Profile::SetUserLv(Pallomir::Profile::DEFAULT_USER_LV | Pallomir::Profile::BIG_MOUTH);
  MakeManager();
  ads->Run(AdManager::kKeepFlags);
  EXPECT_FALSE(ads->Running());
  VideoLoaded();
  bool rewarded = false;
  ads->ShowVideo("continueVideo", [&](bool r) { rewarded = r; });
  VideoPlays(true);
  EXPECT_TRUE(rewarded);
}

TEST_F(AdManagerTest, AVideoThatCannotShowAnswersFalseOnTheNextFrameWithoutALockOrAnEvent) {
  UseAssets(kAllKinds, kZones);
  MakeManager();
  int prev = 0;
  AdManager::OnPrevShow.AddListener([&prev](AdManager::AdType) { ++prev; });
  std::optional<bool> result;
  ads->ShowVideo("retry", [&](bool r) { result = r; });
  EXPECT_FALSE(result);  // never at once
  Frame();
  EXPECT_EQ(result, false);
  EXPECT_EQ(prev, 0);
  EXPECT_EQ(Count("RewardBasedVideo.Show"), 0);
}

TEST_F(AdManagerTest, AFailedLoadIsTriedAgainAfter30SecondsAndEveryCloseLoadsTheNext) {
  Ready();
  VideoFailed();
  VideoFailed();  // two failures, two retries, each 30 s after its failure
  EXPECT_EQ(Count("RewardBasedVideo.LoadAd"), 1);
  Frames(29 * 60, 1.0 / 60.0);
  EXPECT_EQ(Count("RewardBasedVideo.LoadAd"), 1);
  Frames(62, 1.0 / 60.0);
  EXPECT_EQ(Count("RewardBasedVideo.LoadAd"), 3);
  VideoLoaded();
  ads->ShowVideo("retry", nullptr);
  VideoPlays(false);
  EXPECT_EQ(Count("RewardBasedVideo.LoadAd"), 4);  // reloaded at the close

  // The interstitial likewise: a new ad after each close, one 30 s after each failure.
  int made = Count("CreateInterstitial");
  ads->ShowInterstitial("WorldScene", true, nullptr);
  InterstitialOpensAndCloses(false);
  EXPECT_EQ(Count("CreateInterstitial"), made + 1);
  network->lastInterstitial()->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdFailedToLoad.Raise(x, "No fill"); });
  Deliver();
  EXPECT_EQ(Count("CreateInterstitial"), made + 1);
  Frames(30 * 60 + 2, 1.0 / 60.0);
  EXPECT_EQ(Count("CreateInterstitial"), made + 2);
}

TEST_F(AdManagerTest, AnInterstitialTheNetworkRefusesGoesBackToItsStartAndLoadsAgain) {
  Ready();
  network->lastInterstitial()->loaded = false;  // counted as loaded, refused by the network
  int made = Count("CreateInterstitial");
  std::optional<bool> result;
  ads->ShowInterstitial("WorldScene", true, [&](bool r) { result = r; });
  EXPECT_FALSE(result);
  Frame();
  EXPECT_EQ(result, false);
  auto* inter = static_cast<Pallomir::Promotion::AdMobInterstitialImpl*>(ads->InterstitialInst());
  EXPECT_EQ(Count("CreateInterstitial"), made + 1);
  EXPECT_EQ(inter->status(), Pallomir::Promotion::Interstitial::Status::Loading);
  EXPECT_EQ(gameAnalytics->Count("NewAdEvent"), 1);  // FailedShow
}

TEST_F(AdManagerTest, TheGamesSoundIsPausedWhileAnAdIsUpAndRestoredAfter) {
  Ready();
  VideoLoaded();
  ads->ShowVideo("retry", nullptr);
  EXPECT_TRUE(rt::AudioListener::pause());  // from the show on
  VideoPlays(true);
  EXPECT_FALSE(rt::AudioListener::pause());

  ads->ShowInterstitial("WorldScene", true, nullptr);
  EXPECT_FALSE(rt::AudioListener::pause());  // an interstitial pauses once it has opened
  rt::vendor::FakeInterstitialAd* ad = network->lastInterstitial();
  ad->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdOpening.Raise(x); });
  Deliver();
  EXPECT_TRUE(rt::AudioListener::pause());
  ad->Fire([](rt::vendor::FakeInterstitialAd& x) { x.OnAdClosed.Raise(x); });
  Deliver();
  EXPECT_FALSE(rt::AudioListener::pause());

  // A game paused before the ad stays paused after it.
  VideoLoaded();
  rt::AudioListener::SetPause(true);
  ads->ShowVideo("retry", nullptr);
  VideoPlays(false);
  EXPECT_TRUE(rt::AudioListener::pause());
}

TEST_F(AdManagerTest, TheReportsOfAClickedInterstitialAndAVideoClosedEarly) {
  Ready();
  rt::GameObject::Create("attribution")->AddComponent<AppsFlyerManager>();  // tracking: reached outside the EU
  std::optional<bool> clicked;
  ads->ShowInterstitial("WorldScene", true, [&](bool c) { clicked = c; });
  InterstitialOpensAndCloses(true);
  EXPECT_EQ(clicked, true);
  std::vector<std::string> ga = gameAnalytics->Texts();
  ASSERT_EQ(ga.size(), 2u);
  EXPECT_NE(ga[0].find("Show"), std::string::npos);
  EXPECT_NE(ga[1].find("Clicked"), std::string::npos);
  auto rich = attribution->CallsTo("TrackRichEvent");
  ASSERT_FALSE(rich.empty());
  EXPECT_EQ(rich.back().args[0], "af_ad_clicked");
  EXPECT_NE(rich.back().args[1].find("ad_zone=WorldScene"), std::string::npos);
  EXPECT_EQ(ads->ImpressionCount(), 1);

  VideoLoaded();
  std::optional<bool> rewarded;
  ads->ShowVideo("continueVideo", [&](bool r) { rewarded = r; });
  VideoPlays(false);
  EXPECT_EQ(rewarded, false);
  for (const auto& t : gameAnalytics->Texts()) EXPECT_EQ(t.find("RewardReceived"), std::string::npos);
}

TEST_F(AdManagerTest, EveryRequestCarriesTheConsentFlagOfThePlayer) {
  UseCountry("DE");
  Pallomir::Platform::SetTOSAgreed(true);
  UseAssets(kAllKinds, kZones);
  MakeManager();
  EXPECT_EQ(network->CallsTo("RewardBasedVideo.LoadAd").back().args[0], "{npa=1}");
  Pallomir::Platform::SetTargetingAdsAgreed(true);
  VideoFailed();
  Frames(30 * 60 + 2, 1.0 / 60.0);
  EXPECT_EQ(network->CallsTo("RewardBasedVideo.LoadAd").back().args[0], "{npa=0}");
}

TEST_F(AdManagerTest, AFailedBannerLoadIsTriedAgainLikeTheOtherKinds) {
  UseAssets(kAllKinds, kZones);
  MakeManager();
  ads->Run(AdManager::kKeepFlags);
  EXPECT_EQ(Count("Banner.LoadAd"), 1);
  network->lastBanner()->Fire([](rt::vendor::FakeBannerView& b) { b.OnAdFailedToLoad.Raise(b, "No fill"); });
  Deliver();
  Frames(30 * 60 + 2, 1.0 / 60.0);
  EXPECT_EQ(Count("Banner.LoadAd"), 2);
  network->lastBanner()->Fire([](rt::vendor::FakeBannerView& b) { b.OnAdLoaded.Raise(b); });
  Deliver();
  EXPECT_EQ(Count("Banner.Show"), 1);
}

TEST_F(AdManagerTest, AfterARewardedVideoThePlainResumeOffersNoInterstitial) {
  Ready();
  VideoLoaded();
  ads->ShowVideo("retry", nullptr);
  EXPECT_TRUE(Pallomir::PlatformServices::VideoAdShown());
  VideoPlays(true);
  Pallomir::PlatformServices::SetVideoAdShown(false);
  EXPECT_FALSE(ads->VideoAdShown());
  // The resume interstitial goes through the gate like any other.
  Pallomir::PlatformServices::ShowInterstitial("resume", true);
  Frame();
  EXPECT_EQ(Count("Interstitial.Show"), 0);  // no "resume" zone in this list
}

// The vendor services replaced while the game runs: the manager's video stays subscribed to the
// network object it loaded from, which must outlive the subscription, and is let go with the manager.
TEST_F(AdManagerTest, ReplacingTheAdNetworkLeavesTheManagersVideoNothingToDangle) {
  Ready();
  std::weak_ptr<rt::vendor::FakeAdNetwork> old = network;
  network.reset();
  rt::vendor::Services::Install(std::make_shared<rt::vendor::FakeAdNetwork>());
  ASSERT_FALSE(old.expired()) << "the old network went while the video still listened to it";
  EXPECT_FALSE(old.lock()->video().OnAdLoaded.empty());
  rt::DestroyImmediate(ads->gameObject());
  ads = nullptr;
  Frame();
  EXPECT_TRUE(old.expired()) << "the manager let the network go";
}

}  // namespace
