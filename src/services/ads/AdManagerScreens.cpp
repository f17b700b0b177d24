/*
 * Connects the lower layers to the registered ad manager without keeping a pointer to it. Install
 * hands ScreenServices one stateless adapter and PlatformServices three lambdas; the manager is
 * looked up again at each call, so it may register or go away in between. Uninstall empties the
 * same four slots.
 */
#include "services/ads/AdManagerScreens.h"

#include <memory>

#include "framework/platform/PlatformServices.h"
#include "framework/tasks/TaskManager.h"
#include "screens/scene/IInterstitialAds.h"
#include "screens/scene/ScreenServices.h"
#include "services/ads/AdManager.h"
#include "services/ads/Configuration.h"

namespace AdManagerScreens {
namespace {

class ManagerInterstitials final : public IInterstitialAds {
 public:
  bool IsPossibleToShowInterstitial(const std::string& zone, bool isEnter) override {
    AdManager* ads = AdManager::Get();
    return ads && ads->IsPossibleToShowInterstitial(zone, isEnter);
  }
  bool HasInterstitialZone(const std::string& name, bool isEnter) override {
    Pallomir::Promotion::Configuration* config = AdManager::Config();
    // Asks the configuration and not the gate: the gate uses up a pending skip-once, which a mere
    // question about a zone must not do.
    return config && config->GetZoneByCondition(name, isEnter);
  }
  void ShowInterstitial(const std::string& zone, bool isEnter, std::function<void(bool)> onClose) override {
    if (AdManager* ads = AdManager::Get()) return ads->ShowInterstitial(zone, isEnter, std::move(onClose));
    // Answers one frame later, as the manager does when it refuses, so the caller does not get
    // onClose inside its own call.
    if (onClose) Pallomir::TaskManager::DoNextFrame([onClose] { onClose(false); }, 1);
  }
  void ShowCheckedInterstitial(const std::string& zone, bool isEnter, std::function<void(bool)> onClose) override {
    if (AdManager* ads = AdManager::Get()) return ads->ShowCheckedInterstitial(zone, isEnter, std::move(onClose));
    if (onClose) Pallomir::TaskManager::DoNextFrame([onClose] { onClose(false); }, 1);
  }
};

}  // namespace

void Install() {
  ScreenServices::SetInterstitialAds(std::make_shared<ManagerInterstitials>());
  using Pallomir::PlatformServices;
  PlatformServices::VideoAdShown = [] {
    AdManager* ads = AdManager::Get();
    return ads && ads->VideoAdShown();
  };
  PlatformServices::SetVideoAdShown = [](bool shown) {
    if (AdManager* ads = AdManager::Get()) ads->SetVideoAdShown(shown);
  };
  PlatformServices::ShowInterstitial = [](const std::string& zone, bool isEnter) {
    // Nobody waits for this ad to end, so no callback goes along.
    if (AdManager* ads = AdManager::Get()) ads->ShowInterstitial(zone, isEnter, nullptr);
  };
}

void Uninstall() {
  ScreenServices::SetInterstitialAds(nullptr);
  using Pallomir::PlatformServices;
  PlatformServices::VideoAdShown = nullptr;
  PlatformServices::SetVideoAdShown = nullptr;
  PlatformServices::ShowInterstitial = nullptr;
}

}  // namespace AdManagerScreens
