#pragma once
// A rewarded-video ad object: the abstract kind and its factory (always an AdMobVideoImpl). The base
// bodies only assert and answer false.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ads/AdManager.h"
#include "services/ads/AdManagerCallbackListener.h"

namespace Pallomir::Promotion {

class Video {
 public:
  enum class Status { None = 0, Init = 1, Loading = 2, Loaded = 3, Show = 4 };
  static const char* Name(Status status);

  virtual ~Video();
  std::string zoneId;  // the ad unit key the factory was given; nothing reads it
  AdManagerCallbackListener admanagerCallback;
  AdManager::AdType AdType() const { return AdManager::AdType::VIDEO; }

  static std::unique_ptr<Video> Create(const std::string& stype, const std::string& key1,
                                       const std::vector<std::string>& pID);

  virtual void Destroy();
  virtual bool IsLoadedImpl();
  virtual bool IsLoadableImpl();
  virtual void Initialize();
  virtual void Load(std::function<void(bool)> onLoaded);
  virtual void Show(const std::string& zone, std::function<void(bool)> onClosed);
  virtual bool IsAvailableImpl();

  bool IsLoaded() { return IsLoadedImpl(); }
  bool IsLoadable() { return IsLoadableImpl(); }
  bool IsAvailable() { return IsAvailableImpl(); }
};

}  // namespace Pallomir::Promotion
