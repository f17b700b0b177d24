#pragma once
// The AdMob interstitial: a new network ad for every load, destroyed after each close and each failed
// load; statuses None → Init → Loading → Loaded → Show → Init. A failed load is tried again 30 s later,
// and every close loads the next one. The game's sound is paused while the ad is up.
#include <memory>
#include <string>
#include <vector>

#include "services/ads/AdRequest.h"
#include "services/ads/Interstitial.h"

namespace rt::vendor {
class InterstitialAd;
}

namespace Pallomir::Promotion {

class AdMobInterstitialImpl final : public Interstitial {
 public:
  static constexpr float kRetrySeconds = 30.f;

  AdMobInterstitialImpl(std::string key, std::vector<std::string> placements);
  ~AdMobInterstitialImpl() override;

  std::string interstitialKey;
  std::vector<std::string> placementID;
  bool didClicked = false;
  std::string networkInConfig = "admob";
  std::string adNetwork = "admob";
  float showInvokeTime = 0.f;
  std::string targetZone;
  bool alBak = false;

  Status status() const { return status_; }
  // The network value of the events: "unknown" until a load succeeded.
  const std::string& networkAdapterName();

  bool IsLoadedImpl() override { return status_ == Status::Loaded; }
  bool IsLoadableImpl() override { return status_ == Status::None || status_ == Status::Init; }
  void Initialize() override;
  void Load(std::function<void(bool)> onLoaded) override;
  void Show(const std::string& zone, std::function<void()> onShown, std::function<void(bool)> onClosed) override;
  void Destroy() override;

 private:
  void OnAdLoaded();
  void OnAdFailedToLoad(const std::string& message);
  void OnAdOpening();
  void OnAdClosed();
  void OnAdLeavingApplication();
  // Events of an ad replaced since they were raised are dropped.
  void Post(const void* sender, void (AdMobInterstitialImpl::*handler)());

  Status status_ = Status::None;
  std::string networkAdapterName_;
  std::unique_ptr<rt::vendor::InterstitialAd> ad_;
  std::vector<int> subscriptions_;
  AdEventGate gate_;
};

}  // namespace Pallomir::Promotion
