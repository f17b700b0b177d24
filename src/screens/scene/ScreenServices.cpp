/*
 * Holds the two replaceable services behind shared pointers that start out with inert
 * implementations. The setters swap a null argument for a new inert object, so neither pointer is
 * ever null and the accessors can dereference without a check. Clear goes through the same
 * setters.
 */
#include "screens/scene/ScreenServices.h"

#include <utility>

#include "framework/tasks/TaskManager.h"
#include "runtime/Reset.h"

namespace {

// No ad services: nothing is possible, no zone exists, and a show request closes unshown.
class NoInterstitialAds final : public IInterstitialAds {
 public:
  bool IsPossibleToShowInterstitial(const std::string&, bool) override { return false; }
  bool HasInterstitialZone(const std::string&, bool) override { return false; }
  // The refusal is reported on a later frame, not inside this call, so a caller can finish its own
  // setup before `onClose(false)` runs.
  void ShowInterstitial(const std::string&, bool, std::function<void(bool)> onClose) override {
    if (!onClose) return;
    Pallomir::TaskManager::DoNextFrame([cb = std::move(onClose)] { cb(false); }, 1);
  }
};

class NoBuyer final : public IBuyerState {
 public:
  bool IsRich() override { return false; }
};

std::shared_ptr<IInterstitialAds>& Ads() {
  static std::shared_ptr<IInterstitialAds> ads = std::make_shared<NoInterstitialAds>();
  return ads;
}

std::shared_ptr<IBuyerState>& Buyer() {
  static std::shared_ptr<IBuyerState> buyer = std::make_shared<NoBuyer>();
  return buyer;
}

const bool kReset = rt::RegisterReset(rt::Layer::Screens, "ScreenServices", &ScreenServices::Clear);

}  // namespace

void ScreenServices::SetInterstitialAds(std::shared_ptr<IInterstitialAds> ads) {
  Ads() = ads ? std::move(ads) : std::make_shared<NoInterstitialAds>();
}

void ScreenServices::SetBuyerState(std::shared_ptr<IBuyerState> buyer) {
  Buyer() = buyer ? std::move(buyer) : std::make_shared<NoBuyer>();
}

// The reference is to the service installed now; a later set or Clear may destroy that object, so
// fetch it again for each use.
IInterstitialAds& ScreenServices::InterstitialAds() { return *Ads(); }
IBuyerState& ScreenServices::BuyerState() { return *Buyer(); }

void ScreenServices::Clear() {
  SetInterstitialAds(nullptr);
  SetBuyerState(nullptr);
}
