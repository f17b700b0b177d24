#pragma once
// What the play screen and its overlay report to the services layer and ask of the ad services: the
// tracker's events and its stage event, the game-analytics design and progression events, the
// attribution service's and Firebase's once-per-install events, the economy log of items spent in a
// level, and the banner's height. One seam, so tests can install a recorder with Set.
//
// The default forwards to the services layer: VORLUHelper (events, stage events), the game-analytics
// client, AppsFlyerManager and FirebaseEvent (once per installation, held while tracking or consent
// waits), EconomyLog, AdManager and BannerAnchor.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IPlayServices {
 public:
  enum class Progression { Start, Complete, Fail };

  virtual ~IPlayServices() = default;
  // VORLUHelper.logEvent.
  virtual void LogEvent(const std::string& name, const std::vector<std::string>& values);
  // VORLUHelper.startStageEvent: one stage event at a time; the stage name becomes the profile's last.
  virtual void StartStageEvent(const std::string& stage);
  // VORLUHelper.endStageEvent: "clearinfo" [1 or 0, seconds, stage, stars or -1, narrowness].
  virtual void EndStageEvent(bool cleared, int starCount, int narrowness);
  virtual void DesignEvent(const std::string& id, float value);
  virtual void DesignEvent(const std::string& id);
  virtual void ProgressionEvent(Progression status, const std::string& first, const std::string& second);
  // The attribution service's rich event {name: type}, once per installation.
  virtual void RichEvent(const std::string& name, const std::string& type);
  // A bare Firebase event name, once per installation.
  virtual void FirebaseEvent(const std::string& name);
  // An in-level booster spent: EconomyLog.SendEconomyLog(ON_PLAYING, CONSUMPTION, the item, amount).
  virtual void EconomyUse(const std::string& itemId, int amount);
  // AdManager.GetBannerHeightInPixel and BannerAnchor.BannerActive.
  virtual int BannerHeightInPixel();
  virtual bool BannerActive();
};

class PlayServices {
 public:
  static IPlayServices& Get();
  // Null puts the default back (also done by the runtime's reset).
  static void Set(std::shared_ptr<IPlayServices> services);
};
