#pragma once
// A banner ad object: the abstract kind and its factory. The only network this build speaks is AdMob,
// so the factory always makes an AdMobBannerImpl. The base bodies only assert and answer false or 0.
#include <functional>
#include <memory>
#include <string>

#include "services/ads/AdManager.h"
#include "services/ads/AdManagerCallbackListener.h"

namespace Pallomir::Promotion {

class Banner {
 public:
  virtual ~Banner();
  bool bannerOnBottom = true;
  AdManagerCallbackListener admanagerCallback;
  AdManager::AdType AdType() const { return AdManager::AdType::BANNER; }

  // Network name stype, ad unit key key1, at the bottom or the top.
  static std::unique_ptr<Banner> Create(const std::string& stype, const std::string& key1, bool bannerOnBottom);

  virtual void Reload() {}
  virtual void Initialize();
  virtual void Load(std::function<void(bool)> callback);
  virtual int GetBannerHeightInPixel();
  virtual void Show();
  virtual void Destroy();
  virtual void Hide();
  virtual bool IsVisibleImpl();
  virtual bool IsLoadableImpl();
  virtual bool IsLoadedImpl();
  virtual bool IsHiddenImpl();

  bool IsLoaded() { return IsLoadedImpl(); }
  bool IsLoadable() { return IsLoadableImpl(); }
  bool IsVisible() { return IsVisibleImpl(); }
  bool IsHidden() { return IsHiddenImpl(); }
};

}  // namespace Pallomir::Promotion
