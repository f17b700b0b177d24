#pragma once
// The ad network's client: banner views, interstitials (a new one per load) and the one shared
// rewarded-video object. Like the real client, it raises its events on a thread of its own; callers
// hand them to the main thread themselves. Every event passes its sender.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/vendor/Event.h"

namespace rt::vendor {

struct AdRequest {
  StringMap extras;  // e.g. "npa" = "1"
};

enum class AdPosition { Top, Bottom };

struct AdSize {
  int width = 320, height = 50;
  bool smart = false;  // as wide as the screen, height by screen size
  static AdSize SmartBanner() { return {-1, -1, true}; }
};

struct Reward {
  std::string type;
  double amount = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  Event<BannerView&> OnAdLoaded;
  Event<BannerView&, const std::string&> OnAdFailedToLoad;
  Event<BannerView&> OnAdOpening;
  Event<BannerView&> OnAdClosed;
  Event<BannerView&> OnAdLeavingApplication;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual std::string MediationAdapterClassName() const = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  Event<InterstitialAd&> OnAdLoaded;
  Event<InterstitialAd&, const std::string&> OnAdFailedToLoad;
  Event<InterstitialAd&> OnAdOpening;
  Event<InterstitialAd&> OnAdClosed;
  Event<InterstitialAd&> OnAdLeavingApplication;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual std::string MediationAdapterClassName() const = 0;
};

class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  Event<RewardBasedVideoAd&> OnAdLoaded;
  Event<RewardBasedVideoAd&, const std::string&> OnAdFailedToLoad;
  Event<RewardBasedVideoAd&> OnAdOpening;
  Event<RewardBasedVideoAd&> OnAdStarted;
  Event<RewardBasedVideoAd&> OnAdClosed;
  Event<RewardBasedVideoAd&> OnAdLeavingApplication;
  Event<RewardBasedVideoAd&, const Reward&> OnAdRewarded;
  Event<RewardBasedVideoAd&> OnAdCompleted;
  virtual void LoadAd(const AdRequest& request, std::string_view adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual std::string MediationAdapterClassName() const = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // `done` gets the client's status text.
  virtual void Initialize(std::function<void(const std::string& status)> done) = 0;
  virtual std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) = 0;
  // The shared rewarded-video object, the same for the whole run.
  virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
  virtual void SetApplicationVolume(float volume) = 0;
  virtual void SetApplicationMuted(bool muted) = 0;
};

}  // namespace rt::vendor
