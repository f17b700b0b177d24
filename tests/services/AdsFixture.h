#pragma once
// The ad manager on its own object over recording fakes of the ad network, attribution and game
// analytics, with the build's ad configuration and zone list, on the manual clock.
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "runtime/testing/Fakes.h"
#include "services/ads/AdManager.h"
#include "support/TempDir.h"

class AdsTest : public ServicesTest {
 public:  // the fixture's steps are used by table rows too
  void SetUp() override;
  void TearDown() override;

  // A resource folder of its own with these assets (the zone list left out when empty).
  void UseAssets(const std::string& adconfig, const std::string& zones);
  // Makes the manager (it loads its configuration and starts the video's first load when it wakes).
  AdManager* MakeManager();
  // Runs what the network's thread raised and what the main thread was handed (one frame).
  static void Deliver();
  // The video network object reports a successful (or failed) load.
  void VideoLoaded();
  void VideoFailed(const std::string& message = "No fill");
  // The shown video plays out: opens, rewards (when watched) and closes.
  void VideoPlays(bool watchedToTheEnd, bool clicked = false);
  // The current interstitial network ad loads, opens, closes.
  void InterstitialLoaded();
  void InterstitialOpensAndCloses(bool clicked);

  std::shared_ptr<rt::vendor::FakeAdNetwork> network;
  std::shared_ptr<rt::vendor::FakeAttribution> attribution;
  std::shared_ptr<rt::vendor::FakeGameAnalytics> gameAnalytics;
  std::shared_ptr<rt::vendor::FakeAnalytics> analytics;
  AdManager* ads = nullptr;
  std::unique_ptr<nib::test::TempDir> assets;
};
