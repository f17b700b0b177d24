#pragma once
// The one facade through which the game asks for advertising: rewarded videos at named zones,
// interstitials at zones tied to entering or leaving a screen or popup, and a bottom banner. It loads
// the ad configuration and the interstitial zone list once (Pallomir::Promotion::Configuration), makes
// one ad object per configured kind and decides, zone by zone, whether an ad may show now.
//
// It is a component of the platform module object and registers itself in Pallomir::Context::AdManager
// when it wakes; callers reach it there (null: no ads at all). It also answers the screen manager's
// interstitial questions (ScreenServices) and the platform context's resume interstitial.
//
// Every show request answers through its optional callback: false one frame later when the request
// fails its check, never at once. While a full-screen ad is up the screens are locked (only when no one
// else held the lock) and the game's sound is paused. Time here is the real time since start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/ui/UIEvent.h"

namespace Pallomir::Promotion {
class Configuration;
class Banner;
class Interstitial;
class Video;
}  // namespace Pallomir::Promotion

class AdManager : public rt::Behaviour {
  RT_COMPONENT(AdManager, rt::Behaviour, "AdManager")

 public:
  // The kinds of ads; the names are also the configuration's "adType" texts.
  enum class AdType { NONE = 0, INTERSTITIAL = 1, BANNER = 2, VIDEO = 3 };
  static const char* Name(AdType type);

  // Run modes: one bit per kind. 273 (all three bits) leaves the use flags as they are.
  static constexpr int kBannerBit = 0x001;
  static constexpr int kInterstitialBit = 0x010;
  static constexpr int kVideoBit = 0x100;
  static constexpr int kKeepFlags = 273;

  AdManager();
  ~AdManager() override;

  // The registered manager (Pallomir::Context::AdManager), or null.
  static AdManager* Get();

  // ---- Settings of the component (switched on for every kind the configuration provides) --------
  std::string admobID;
  int mode = kKeepFlags;
  bool useVideo = false;
  bool useInterstitial = false;
  bool useBanner = false;

  // ---- Starting and stopping ----------------------------------------------------------------------
  // Starts ads with a mode (refused for a BigMouth player and while running).
  void Run(int m);
  // Ends banners and interstitials; the video is left alone.
  void Stop();
  bool Running() const { return running_; }

  // ---- Interstitials ------------------------------------------------------------------------------
  // The gate: running, no skip-once pending (a pending one is used up and refuses), an interstitial
  // object, a configuration, outside the skip window, a zone for (zone, isEnter), its interval passed
  // since the last full-screen ad, and the interstitial loaded.
  bool IsPossibleToShowInterstitial(const std::string& zone, bool isEnter);
  // Shows the interstitial of the zone when the gate passes; onClose(clicked) when it closes, or
  // onClose(false) one frame later when it cannot show.
  void ShowInterstitial(const std::string& zone, bool isEnter, std::function<void(bool)> onClose);
  // The same for a caller that has just passed the gate for this zone and direction: it is not asked
  // again, so one decision asks it once.
  void ShowCheckedInterstitial(const std::string& zone, bool isEnter, std::function<void(bool)> onClose);
  // No interstitial until now + seconds (replacing any earlier end).
  void SkipInterstitial(float seconds);
  // The next gate question says no (and uses the request up).
  void SkipInterstitialOnce();

  // ---- Rewarded videos ----------------------------------------------------------------------------
  // Whether a rewarded video is loaded (ads running or not).
  bool IsPossibleToShowVideo();
  // Shows a rewarded video; onClose(rewarded) when it closes, or onClose(false) one frame later when
  // none can show. `level` is not used.
  void ShowVideo(const std::string& zone, std::function<void(bool)> onClose, int level = 0);
  bool VideoAdShown() const { return videoAdShown_; }
  void SetVideoAdShown(bool shown) { videoAdShown_ = shown; }

  // ---- Banner -------------------------------------------------------------------------------------
  // The banner's height in pixels: the native smart-banner height plus int(DPI / 160 × 3).
  int GetBannerHeightInPixel();
  int GetBannerHeightInPixel_Android();
  int GetBannerHeightInPixel_IOS() { return 0; }
  void ShowBanner();
  void HideBanner();
  void BannerReload();

  // ---- The rest of the facade ---------------------------------------------------------------------
  void SetAdsMuted(bool muted);
  // The primaryKey of the first order that has one ("none" and "" skipped), else "".
  std::string GetFirstPrimaryKey() const;
  bool HasDisplayedFullScreen() const;
  int ImpressionCount() const { return impressionCount_; }
  float LastDisplayTime() const { return lastDisplayTime_; }
  bool InterstitialAdShown() const { return interAdShown_; }

  // The configuration loaded when the manager woke (null without one).
  static Pallomir::Promotion::Configuration* Config();
  Pallomir::Promotion::Video* VideoInst() const { return videoInst_.get(); }
  Pallomir::Promotion::Banner* BannerInst() const { return bannerInst_.get(); }
  Pallomir::Promotion::Interstitial* InterstitialInst() const { return interstitialInst_.get(); }

  // Raised just before an interstitial or video shows, when an interstitial has opened, and when an
  // interstitial or video has closed.
  static rt::ui::Event<AdType> OnPrevShow;
  static rt::ui::Event<AdType> OnShown;
  static rt::ui::Event<AdType> OnClosed;

  void Awake() override;
  void OnDestroy() override;
  void OnGUI() override;

  // Everything static back to its start (registered with the runtime's reset).
  static void Clear();

 private:
  bool IsTimeToShow(const std::string& zone, bool isEnter);
  void CreateAdsInstance();
  void CreateBannerBG();
  void RunVideoAds();
  void RunBannerAds();
  void RunInterstitialAds();
  void ShowInterstitialAd(const std::string& zone, std::function<void(bool)> onClose);
  void ShowVideoAd(const std::string& zone, std::function<void(bool)> onClose);
  // Locks the screens for a full-screen ad unless someone else holds the lock; true when it took it.
  bool LockForAd();
  void CloseFullScreen(bool tookLock, AdType type);
  static void CallbackNextFrame(std::function<void(bool)> callback);
  static float Now();

  bool running_ = false;
  bool videoAdShown_ = false;
  bool interAdShown_ = false;
  bool skipInterstitial_ = false;
  int impressionCount_ = 0;
  float lastDisplayTime_ = -1000.f;
  float timeOfEndSkip_ = 0.f;
  std::unique_ptr<Pallomir::Promotion::Video> videoInst_;
  std::unique_ptr<Pallomir::Promotion::Banner> bannerInst_;
  std::unique_ptr<Pallomir::Promotion::Interstitial> interstitialInst_;
  struct BannerStrip;
  std::unique_ptr<BannerStrip> strip_;
};
