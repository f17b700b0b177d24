#pragma once
// The AdMob banner: one banner view (smart size, at the bottom or the top), statuses None → Init →
// Loading → Loaded → Show / Hide. A failed load is tried again 30 s later, like the other kinds.
#include <memory>
#include <string>

#include "services/ads/AdRequest.h"
#include "services/ads/Banner.h"

namespace rt::vendor {
class BannerView;
}

namespace Pallomir::Promotion {

class AdMobBannerImpl final : public Banner {
 public:
  enum class Status { None = 0, Init = 1, Loading = 2, Loaded = 3, Show = 4, Hide = 5 };
  static const char* Name(Status status);
  static constexpr float kRetrySeconds = 30.f;

  AdMobBannerImpl(std::string network, std::string key, bool bottom);
  ~AdMobBannerImpl() override;

  bool onBottom = true;
  std::string adMobId;
  std::string networkInConfig;

  Status status() const { return status_; }
  const std::string& networkAdapterName();

  void Reload() override;
  void Initialize() override;
  void Load(std::function<void(bool)> callback) override;
  int GetBannerHeightInPixel() override;
  void Show() override;
  void Destroy() override;
  void Hide() override;
  bool IsVisibleImpl() override { return view_ && status_ == Status::Show; }
  bool IsLoadableImpl() override { return view_ && status_ < Status::Loading; }
  bool IsLoadedImpl() override { return view_ && status_ > Status::Loading; }
  bool IsHiddenImpl() override { return view_ && status_ == Status::Hide; }

 private:
  void OnAdLoaded();
  void OnAdFailedToLoad(const std::string& message);
  void OnAdOpening(const void* sender);
  void OnAdLeavingApplication(const void* sender);
  void OnAdClosed(const void* sender);
  void Unsubscribe();

  Status status_ = Status::None;
  std::string networkAdapterName_;
  std::unique_ptr<rt::vendor::BannerView> view_;
  int subs_[5] = {0, 0, 0, 0, 0};
  int hold_ = 0;
  AdEventGate gate_;
};

}  // namespace Pallomir::Promotion
