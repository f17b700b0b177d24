#pragma once
// An interstitial ad object: the abstract kind and its factory (always an AdMobInterstitialImpl). The
// base bodies only assert and answer false.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ads/AdManager.h"
#include "services/ads/AdManagerCallbackListener.h"

namespace Pallomir::Promotion {

class Interstitial {
 public:
  enum class Status { None = 0, Init = 1, Loading = 2, Loaded = 3, Show = 4 };
  static const char* Name(Status status);

  virtual ~Interstitial();
  AdManagerCallbackListener admanagerCallback;
  AdManager::AdType AdType() const { return AdManager::AdType::INTERSTITIAL; }

  static std::unique_ptr<Interstitial> Create(const std::string& stype, const std::string& key1,
                                              const std::vector<std::string>& pID);

  virtual bool IsLoadedImpl();
  virtual bool IsLoadableImpl();
  virtual void Initialize();
  virtual void Load(std::function<void(bool)> onLoaded);
  virtual void Show(const std::string& zone, std::function<void()> onShown, std::function<void(bool)> onClosed);
  virtual void Destroy();

  bool IsLoaded() { return IsLoadedImpl(); }
  bool IsLoadable() { return IsLoadableImpl(); }
};

}  // namespace Pallomir::Promotion
