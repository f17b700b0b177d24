#pragma once
// The AdMob rewarded video: the network's one shared rewarded-video object, held from the first load
// on; statuses None → Init → Loaded → Show → Init (a pending load keeps Init). It reloads after every
// close and 30 s after every failed load, pauses the game's sound from the show until the close, and
// rewards only a video the network rewarded.
#include <memory>
#include <string>
#include <vector>

#include "services/ads/AdRequest.h"
#include "services/ads/Video.h"

namespace rt::vendor {
class AdNetwork;
class RewardBasedVideoAd;
}

namespace Pallomir::Promotion {

class AdMobVideoImpl final : public Video {
 public:
  static constexpr float kRetrySeconds = 30.f;

  AdMobVideoImpl(std::string network, std::string key, std::vector<std::string> placements);
  ~AdMobVideoImpl() override;

  float showInvokeTime = 0.f;
  std::string videoKey;
  std::vector<std::string> placementID;
  std::string networkInConfig;
  std::string targetZone;
  bool didClicked = false;
  bool isCompleteShow = false;
  bool alBak = false;

  Status status() const { return status_; }
  const std::string& networkAdapterName();

  void Destroy() override;
  bool IsLoadedImpl() override;
  bool IsLoadableImpl() override;
  void Initialize() override;
  void Load(std::function<void(bool)> onLoaded) override;
  void Show(const std::string& zone, std::function<void(bool)> onClosed) override;
  bool IsAvailableImpl() override;

 private:
  void OnAdLoaded();
  void OnAdFailedToLoad(const std::string& message);
  void OnAdOpening();
  void OnAdClosed();
  void OnAdLeavingApplication();
  void OnAdRewarded();
  void OnRewardVideoCompleted();
  void Unsubscribe();

  Status status_ = Status::None;
  std::string networkAdapterName_;
  // The network owns its rewarded-video object: holding the network keeps the object alive while we
  // are subscribed to it, even when the vendor services are replaced meanwhile.
  std::shared_ptr<rt::vendor::AdNetwork> network_;
  rt::vendor::RewardBasedVideoAd* video_ = nullptr;
  struct Subscriptions {
    int loaded = 0, failed = 0, opening = 0, closed = 0, leaving = 0, rewarded = 0, completed = 0;
  } subs_;
  // Counts the holds of the shared object, so events queued for an earlier hold are dropped.
  int hold_ = 0;
  AdEventGate gate_;
};

}  // namespace Pallomir::Promotion
