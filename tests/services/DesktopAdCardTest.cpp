// The desktop ad network's cards, drawn by the game and used with the mouse and the Escape key: the
// rewarded video rewards only when watched to the end, the interstitial closes only once its close
// button is there. A stand-in continue popup (the level-flow popups live in a higher layer) grants its
// three moves once per watched video and nothing for a video closed early.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/GameObject.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/input/Input.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/ServiceThread.h"
#include "runtime/vendor/Services.h"
#include "services/ads/AdManager.h"
#include "services/ads/DesktopAdCard.h"
#include "services/ads/RewardVideoHandler.h"

namespace {

using rt::vendor::DesktopAdNetwork;

// What the continue popup does with its video button: +3 moves for a watched video.
struct StandInContinue {
  RewardVideoHandler* handler = nullptr;
  int moves = 0, failures = 0;
  bool buttonActive = false;
  explicit StandInContinue(rt::GameObject* button) {
    handler = button->AddComponent<RewardVideoHandler>();
    handler->SetZoneName("continueVideo");
    handler->OnChangeActiveCallback = [this](bool on) { buttonActive = on; };
    handler->OnShowVideoSuccessCallback = [this](std::function<void()> recheck) {
      moves += 3;
      recheck();
    };
    handler->OnShowVideoFailCallback = [this](RewardVideoHandler::FAIL_TYPE) { ++failures; };
    handler->CheckVideoAds();
  }
};

class DesktopAdCardTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    rt::vendor::Services::ResetToDesktop();
    Pallomir::TaskRunner::Instance();
    Pallomir::MainThreadKeeper::Instance()->Initialize();
    network = std::dynamic_pointer_cast<DesktopAdNetwork>(rt::vendor::Services::adNetwork());
    ads = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<AdManager>();
    Settle();
    card = DesktopAdCard::Attach();
  }
  void TearDown() override {
    rt::vendor::ServiceThread::Drain();
    rt::ResetAll();
    rt::vendor::Services::ResetToDesktop();
    ServicesTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      rt::vendor::ServiceThread::Drain();
      Frame();
    }
  }
  rt::GameObject* Find(rt::GameObject* panel, const char* name) {
    rt::Transform* t = panel->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
  }

  std::shared_ptr<DesktopAdNetwork> network;
  AdManager* ads = nullptr;
  DesktopAdCard* card = nullptr;
};

TEST_F(DesktopAdCardTest, AWatchedVideoGrantsTheContinuesMovesOnceAndTheCardShowsItsCountdown) {
  ASSERT_NE(card, nullptr);
  StandInContinue popup(rt::GameObject::Create("videoButton"));
  EXPECT_TRUE(popup.buttonActive);
  popup.handler->ShowVideoAds();
  Frames(75);  // a second and a quarter in
  EXPECT_TRUE(card->video->activeSelf());
  EXPECT_TRUE(rt::AudioListener::pause());
  EXPECT_EQ(card->countdownText->text(), "Reward in 2 s");
  auto shot = Screenshot("desktop_ad_video");
  ASSERT_NE(shot, nullptr);
  EXPECT_GT(DistinctColours(*shot), 40);
  rt::Vector2 bar = ScreenCentre(card->progressFill->gameObject());
  rt::Color fill = shot->GetPixel(static_cast<int>(bar.x), static_cast<int>(bar.y));
  EXPECT_GT(fill.r, 0.8f) << "the progress bar is yellow where the video has played";
  EXPECT_GT(fill.g, 0.6f);
  EXPECT_LT(fill.b, 0.4f);

  Frames(static_cast<int>(DesktopAdNetwork::kVideoSeconds * 60));
  Settle();
  EXPECT_EQ(popup.moves, 3);
  EXPECT_EQ(popup.failures, 0);
  EXPECT_FALSE(card->video->activeSelf());
  EXPECT_FALSE(rt::AudioListener::pause());
  Frames(120);  // re-checked and reloaded: nothing is granted again
  EXPECT_EQ(popup.moves, 3);
  EXPECT_TRUE(popup.buttonActive);
}

TEST_F(DesktopAdCardTest, AVideoClosedEarlyWithTheMouseOrEscapeGrantsNothing) {
  StandInContinue popup(rt::GameObject::Create("videoButton"));
  popup.handler->ShowVideoAds();
  Frames(60);
  ClickOn(Find(card->video.get(), "close"));
  Settle();
  EXPECT_EQ(popup.moves, 0);
  EXPECT_EQ(popup.failures, 1);
  EXPECT_FALSE(card->video->activeSelf());

  Frames(120);  // the video loads again and the button comes back
  ASSERT_TRUE(popup.buttonActive);
  popup.handler->ShowVideoAds();
  Frames(30);
  PressKey(static_cast<int>(rt::KeyCode::Escape));
  Settle();
  EXPECT_EQ(popup.moves, 0);
  EXPECT_EQ(popup.failures, 2);
}

TEST_F(DesktopAdCardTest, AnInterstitialCardOffersItsCloseButtonAfterItsSeconds) {
  ads->Run(AdManager::kKeepFlags);  // the build's configuration has an interstitial; load it
  Settle();
  std::optional<bool> clicked;
  ads->ShowInterstitial("WorldScene", true, [&](bool c) { clicked = c; });
  Frames(30);
  ASSERT_TRUE(card->interstitial->activeSelf());
  EXPECT_FALSE(card->interstitialClose->activeSelf());
  EXPECT_EQ(card->timerText->text(), "2");
  auto waiting = Screenshot("desktop_ad_interstitial_timer");
  ASSERT_NE(waiting, nullptr);
  EXPECT_GT(DistinctColours(*waiting), 60);
  rt::Vector2 promo = ScreenCentre(Find(card->interstitial.get(), "promo"));
  rt::Color sky = waiting->GetPixel(static_cast<int>(promo.x), static_cast<int>(promo.y) + 250);
  EXPECT_GT(sky.b, sky.r) << "the offer's sky is blue";
  PressKey(static_cast<int>(rt::KeyCode::Escape));  // not yet closable
  EXPECT_TRUE(card->interstitial->activeSelf());

  Frames(static_cast<int>(DesktopAdNetwork::kInterstitialSeconds * 60));
  EXPECT_TRUE(card->interstitialClose->activeSelf());
  EXPECT_FALSE(card->interstitialTimer->activeSelf());
  auto closable = Screenshot("desktop_ad_interstitial");
  ASSERT_NE(closable, nullptr);
  rt::Vector2 x = ScreenCentre(card->interstitialClose.get());
  rt::Color white = closable->GetPixel(static_cast<int>(x.x) - 20, static_cast<int>(x.y));
  EXPECT_GT(white.r + white.g + white.b, 2.5f) << "the close button is a white disc";
  ClickOn(Find(card->interstitial.get(), "offer"));  // the player taps the offer, then closes
  ClickOn(card->interstitialClose.get());
  Settle();
  EXPECT_EQ(clicked, true);
  EXPECT_FALSE(card->interstitial->activeSelf());
}

}  // namespace
