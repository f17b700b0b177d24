// The rewarded-video handler of a popup's video button: availability, the exchange with the ad
// manager, and each failure kind reaching the popup.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "AdsFixture.h"
#include "runtime/GameObject.h"
#include "runtime/net/Reachability.h"
#include "services/ads/RewardVideoHandler.h"

namespace {

// One handler serves each test, and its callbacks only record, so the assertions read what a popup
// would have been told and in what order.
class RewardVideoHandlerTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    handler = rt::GameObject::Create("videoButton")->AddComponent<RewardVideoHandler>();
    handler->SetZoneName("continueVideo");
    handler->OnChangeActiveCallback = [this](bool active) { activeStates.push_back(active); };
    // The recheck function is stored instead of called at once, which lets a test decide when the
    // button may be looked at again.
    handler->OnShowVideoSuccessCallback = [this](std::function<void()> recheck) {
      ++rewards;
      this->recheck = std::move(recheck);
    };
    handler->OnShowVideoFailCallback = [this](RewardVideoHandler::FAIL_TYPE why) { failures.push_back(why); };
  }
  void TearDown() override {
    // The override is set through a free function and is not held by the fixture, so it is cleared
    // here even when a test stops early at an ASSERT.
    rt::net::SetReachabilityOverride(std::nullopt);
    AdsTest::TearDown();
  }
  // The latest reported state, or nullopt when nothing was reported since the last clear. Nullopt
  // equals neither true nor false, so comparing with false also proves that the callback ran.
  std::optional<bool> Active() const { return activeStates.empty() ? std::nullopt : std::optional<bool>(activeStates.back()); }

  RewardVideoHandler* handler = nullptr;
  std::vector<bool> activeStates;
  std::vector<RewardVideoHandler::FAIL_TYPE> failures;
  int rewards = 0;
  std::function<void()> recheck;
};

TEST_F(RewardVideoHandlerTest, WithoutAnAdManagerNoVideoIsOffered) {
  handler->CheckVideoAds();
  EXPECT_EQ(Active(), false);
  handler->ShowVideoAds();
  EXPECT_EQ(failures, std::vector<RewardVideoHandler::FAIL_TYPE>{RewardVideoHandler::FAIL_TYPE::NOT_AVAILABLE});
  EXPECT_EQ(rewards, 0);
}

TEST_F(RewardVideoHandlerTest, TheButtonIsActiveOnlyWhileAVideoIsLoaded) {
  MakeManager();
  handler->CheckVideoAds();
  EXPECT_EQ(Active(), false);
  VideoLoaded();
  handler->CheckVideoAds();
  EXPECT_EQ(Active(), true);
  // Loaded, but the popup says no.
  handler->IsAllowVideoAds = [] { return false; };
  handler->CheckVideoAds();
  EXPECT_EQ(Active(), false);
}

TEST_F(RewardVideoHandlerTest, AVideoWatchedToTheEndReachesThePopupOnceAndTheButtonWaitsForTheRecheck) {
  MakeManager();
  VideoLoaded();
  handler->ShowVideoAds();
  EXPECT_EQ(Active(), false);  // inactive at once
  VideoPlays(true);
  Frame();  // the keeper hands the result on a frame later
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(failures.empty());
  // With the history emptied, a report of either state during the next 120 frames would leave an
  // entry.
  activeStates.clear();
  Frames(120);
  EXPECT_TRUE(activeStates.empty()) << "no re-check until the popup asks";
  // A video is ready again before the recheck, so the inactive states that follow come from the
  // wait and not from a missing video.
  VideoLoaded();
  recheck();
  EXPECT_EQ(Active(), false);
  Frames(80);  // 1.33 s
  EXPECT_EQ(Active(), false);
  Frames(20);  // past 1.5 s
  EXPECT_EQ(Active(), true);
  EXPECT_EQ(rewards, 1);
}

TEST_F(RewardVideoHandlerTest, EachFailureKindReachesThePopup) {
  MakeManager();
  VideoLoaded();
  handler->ShowVideoAds();
  VideoPlays(false);  // closed before the end
  Frame();
  EXPECT_EQ(rewards, 0);
  // An ASSERT, because back() on an empty vector is undefined.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures.back(), RewardVideoHandler::FAIL_TYPE::SHOW_VIDEO_FAIL);

  rt::net::SetReachabilityOverride(rt::net::NetworkReachability::NotReachable);
  // A video is loaded, which leaves the missing connection as the cause of the failure.
  VideoLoaded();
  handler->ShowVideoAds();
  EXPECT_EQ(failures.back(), RewardVideoHandler::FAIL_TYPE::CONNECT_FAIL);  // at once
  Frames(100);
  EXPECT_EQ(Active(), false) << "re-checked, still without internet";

  rt::net::SetReachabilityOverride(std::nullopt);
  // With the connection restored, the popup's own refusal gives NOT_AVAILABLE, the same kind as
  // having no manager.
  handler->IsAllowVideoAds = [] { return false; };
  handler->ShowVideoAds();
  EXPECT_EQ(failures.back(), RewardVideoHandler::FAIL_TYPE::NOT_AVAILABLE);
  EXPECT_EQ(rewards, 0);
}

}  // namespace
