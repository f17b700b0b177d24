/*
 * Owns one interstitial, one video and one banner instance, and decides when each may load and
 * show. Awake reads the configuration, creates the instances from its order list and starts
 * loading the video; Run picks the kinds in use and loads the banner and interstitial; Stop takes
 * those two down again. A show request passes its checks, raises OnPrevShow, locks the scene and
 * hands the ad a close callback, which unlocks, reports to the caller and stamps the time that
 * spaces out later interstitials. A refused request still gets its callback, with false, on a
 * later frame.
 */
#include "services/ads/AdManager.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Context.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/PlatformContext.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/Profile.h"
#include "framework/tasks/TaskManager.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/draw/GUI.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"
#include "runtime/vendor/Services.h"
#include "screens/scene/Scene.h"
#include "screens/scene/ScreenServices.h"
#include "services/ads/AdManagerScreens.h"
#include "services/ads/Banner.h"
#include "services/ads/Configuration.h"
#include "services/ads/DesktopAdCard.h"
#include "services/ads/Interstitial.h"
#include "services/ads/Video.h"

using Pallomir::Diagnostics::Debugger;
using Pallomir::Promotion::Configuration;

namespace {
// A static inside a function is created on first use, so the slot is ready whatever the order in
// which static objects are initialised.
std::unique_ptr<Configuration>& ConfigSlot() {
  static std::unique_ptr<Configuration> config;
  return config;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "AdManager", &AdManager::Clear);
}  // namespace

rt::ui::Event<AdManager::AdType> AdManager::OnPrevShow;
rt::ui::Event<AdManager::AdType> AdManager::OnShown;
rt::ui::Event<AdManager::AdType> AdManager::OnClosed;

struct AdManager::BannerStrip {
  rt::Rect rect;
  rt::GUIStyle style;
};

const char* AdManager::Name(AdType type) {
  switch (type) {
    case AdType::INTERSTITIAL: return "INTERSTITIAL";
    case AdType::BANNER: return "BANNER";
    case AdType::VIDEO: return "VIDEO";
    default: return "NONE";
  }
}

AdManager::AdManager() = default;
AdManager::~AdManager() = default;

// The configuration and the three events are static and outlive the component, so a reset has to
// clear them here.
void AdManager::Clear() {
  ConfigSlot().reset();
  OnPrevShow.RemoveAllListeners();
  OnShown.RemoveAllListeners();
  OnClosed.RemoveAllListeners();
}

AdManager* AdManager::Get() { return Pallomir::Context::AdManager.get(); }
Configuration* AdManager::Config() { return ConfigSlot().get(); }
float AdManager::Now() { return rt::Time::realtimeSinceStartup(); }

// Reports false for an ad that was not shown. The delay lets the caller finish its own work before
// the callback runs, as it would with a real ad.
void AdManager::CallbackNextFrame(std::function<void(bool)> callback) {
  if (!callback) return;
  Pallomir::TaskManager::DoNextFrame([callback = std::move(callback)] { callback(false); }, 1);
}

// ---- Creation ---------------------------------------------------------------------------------------

void AdManager::Awake() {
  // The context, screen hooks and desktop card are set up before the configuration is checked, so
  // they are in place even when it is missing and no instance gets created.
  Pallomir::Context::AdManager = this;
  Pallomir::TaskRunner::Instance();
  AdManagerScreens::Install();
  DesktopAdCard::Attach();  // the desktop network's full-screen ads are drawn by the game
  ConfigSlot() = Configuration::GetConfig();
  if (!ConfigSlot()) {
    Debugger::Assert(false, "AdManager.Awake configuration is null");
    return;
  }
  // The client reports on a thread of its own; the line is written on the main thread.
  rt::vendor::Services::adNetwork()->Initialize([](const std::string& status) {
    // The status is captured by value because the task runs after this callback has returned.
    Pallomir::TaskManager::ExecuteOnMainThread([status] { Debugger::Log("finished initialize admob : ", status); });
  });
  CreateAdsInstance();
  CreateBannerBG();
  // `useVideo` is set by CreateAdsInstance, so this test has to come after it.
  if (useVideo) RunVideoAds();
}

void AdManager::OnDestroy() {
  // When a newer manager has already taken the context slot, the hooks belong to it and an older
  // one being destroyed leaves them alone.
  if (Get() == this || !Get()) AdManagerScreens::Uninstall();
}

void AdManager::CreateAdsInstance() {
  for (const Pallomir::Promotion::Order& o : ConfigSlot()->order) {
    // An entry without a key sets no flag and creates no instance. When two entries share an ad
    // type, the later one replaces the instance of the earlier.
    if (!o.HasPrimaryKey()) continue;
    switch (o.adType) {
      case AdType::INTERSTITIAL:
        useInterstitial = true;
        interstitialInst_ = Pallomir::Promotion::Interstitial::Create(o.adNetwork, o.primaryKey, o.placementID);
        break;
      case AdType::VIDEO:
        useVideo = true;
        videoInst_ = Pallomir::Promotion::Video::Create(o.adNetwork, o.primaryKey, o.placementID);
        break;
      case AdType::BANNER:
        useBanner = true;
        bannerInst_ = Pallomir::Promotion::Banner::Create(o.adNetwork, o.primaryKey, true);
        break;
      default:
        break;
    }
  }
}

void AdManager::CreateBannerBG() {
  strip_ = std::make_unique<BannerStrip>();
  float height = static_cast<float>(GetBannerHeightInPixel());
  strip_->rect = rt::Rect(0.f, static_cast<float>(rt::Screen::height()) - height, static_cast<float>(rt::Screen::width()),
                          static_cast<float>(rt::Screen::height()));
  strip_->style.normal.background = rt::Texture2D::CreateSolid(2, 2, rt::Color(0.f, 0.f, 0.f, 0.7f));
}

void AdManager::OnGUI() {
  // The strip is drawn only while the banner itself is visible, so no dark bar remains after the
  // banner is hidden or the manager stopped.
  if (running_ && strip_ && bannerInst_ && bannerInst_->IsVisible()) rt::GUI::Label(strip_->rect, "", strip_->style);
}

void AdManager::RunVideoAds() {
  Debugger::Log("AdManager.RunVideoAds");
  // Nothing waits for this load; whether it succeeded is asked through IsLoaded when a video is
  // requested.
  if (videoInst_ && videoInst_->IsLoadable()) videoInst_->Load(nullptr);
}

// ---- Run and Stop -----------------------------------------------------------------------------------

void AdManager::Run(int m) {
  Debugger::Log("AdManager.Run");
  if (Pallomir::Profile::IsBigMouth()) {
    Debugger::Log("AdManager.Run - Stop because user is BigMouth.");
    return;
  }
  // A second Run changes nothing, not even the mode; Stop has to come first.
  if (running_) {
    Debugger::Log("AdManager.Run Already Running!!");
    return;
  }
  running_ = true;
  Debugger::Assert(Config() != nullptr, "AdManager.Run configuration is null");
  mode = m;
  Debugger::Log("AdManager.Run - Mode : ", m, " Ads Type");
  // kKeepFlags leaves the flags as CreateAdsInstance set them from the configuration. Any other
  // value replaces all three: with the interstitial and banner bits alone, video is switched off
  // and its instance destroyed below.
  if (m != kKeepFlags) {
    useInterstitial = (m & kInterstitialBit) != 0;
    useVideo = (m & kVideoBit) != 0;
    useBanner = (m & kBannerBit) != 0;
  }
  Debugger::Log("AdManager.Run use Video : ", rt::data::BoolText(useVideo), ", Interstiial : ",
                rt::data::BoolText(useInterstitial), ", Banner : ", rt::data::BoolText(useBanner));
  // Video is only taken down here, never loaded, because its first load was already started in
  // Awake.
  if (!useVideo && videoInst_) videoInst_->Destroy();
  if (useBanner && bannerInst_) RunBannerAds();
  if (useInterstitial && interstitialInst_) RunInterstitialAds();
}

void AdManager::RunBannerAds() {
  Debugger::Log("AdManager.RunBannerAds");
  // Run has checked that the instance exists. Initialize comes before the question whether it can
  // load.
  bannerInst_->Initialize();
  if (!bannerInst_->IsLoadable()) return;
  bannerInst_->Load([this](bool success) {
    // Looked up again because the load finishes later, when the instance may be gone.
    Pallomir::Promotion::Banner* banner = bannerInst_.get();
    if (!banner) return;
    Debugger::Log("BannerInst.Load::Callback from AdManager.RunBannerAds::success:", rt::data::BoolText(success),
                  ",BannerInst.IsLoaded:", rt::data::BoolText(banner->IsLoaded()),
                  ", BannerInst.IsHidden:", rt::data::BoolText(banner->IsHidden()));
    // A banner hidden while it was loading stays hidden.
    if (success && banner->IsLoaded() && !banner->IsHidden()) banner->Show();
  });
}

void AdManager::RunInterstitialAds() {
  Debugger::Log("AdManager.RunInterstitialAds");
  if (interstitialInst_->IsLoadable()) interstitialInst_->Load(nullptr);
}

void AdManager::Stop() {
  Debugger::Log("AdManager.Stop");
  if (!running_) {
    Debugger::LogWarning("AdManager.Stop AdManager is not running..");
    return;
  }
  // The video instance is left alone, and since the video check does not look at `running_`, a
  // loaded video can still be shown after Stop.
  if (useBanner && bannerInst_) bannerInst_->Destroy();
  if (useInterstitial && interstitialInst_) interstitialInst_->Destroy();
  running_ = false;
}

// ---- The interstitial gate --------------------------------------------------------------------------

bool AdManager::IsPossibleToShowInterstitial(const std::string& zone, bool isEnter) {
  // This comes before the one-time skip, so a question asked while stopped does not use the skip
  // up.
  if (!running_) {
    Debugger::LogWarning("AdManager.IsPossibleToShowInterstitial Running is false");
    return false;
  }
  if (skipInterstitial_) {
    Debugger::Log("Flag skipInterstitial is true.");
    // Asking is enough to consume the skip, even if no ad was loaded or due. A caller should
    // therefore ask once per opportunity, not poll.
    skipInterstitial_ = false;
    return false;
  }
  if (!interstitialInst_) {
    Debugger::Log("AdManager.IsPossibleToShowInterstitial interstitial instance is null");
    return false;
  }
  if (!Config()) {
    Debugger::Assert(false, "AdManager.IsPossibleToShowInterstitial configuration is null");
    return false;
  }
  if (!IsTimeToShow(zone, isEnter)) return false;
  return interstitialInst_->IsLoaded();
}

bool AdManager::IsTimeToShow(const std::string& zone, bool isEnter) {
  float now = Now();
  // SkipInterstitial(30) called at second 100 refuses everything before second 130.
  if (now < timeOfEndSkip_) return false;
  // The configuration is used without a test because IsPossibleToShowInterstitial has checked it
  // first. A zone with no matching entry shows no ad.
  const Pallomir::Promotion::InterstitialZone* z = Config()->GetZoneByCondition(zone, isEnter);
  if (!z) return false;
  // The comparison is strict: with an interval of 60 and a last display at 100, second 160 is
  // still refused and anything later passes. Videos stamp the same time, so watching one also
  // pushes back the next interstitial.
  if (!(now - lastDisplayTime_ > static_cast<float>(z->Interval))) {
    Debugger::Log("AdManager.IsIntervalPassed fail. ", zone, " Wait for more ",
                  lastDisplayTime_ + static_cast<float>(z->Interval) - now, " seconds");
    return false;
  }
  return true;
}

void AdManager::SkipInterstitial(float seconds) {
  Debugger::Log("AdManager.SkipInterstitialForSeconds : ", seconds);
  // A new call replaces the earlier end time, so a shorter skip can also bring it forward.
  timeOfEndSkip_ = Now() + seconds;
}

void AdManager::SkipInterstitialOnce() { skipInterstitial_ = true; }

// ---- Showing ----------------------------------------------------------------------------------------

// A buyer is never shown an interstitial, whoever asks (the screen manager does not even ask for one).
static bool Buyer() { return ScreenServices::BuyerState().IsRich(); }

void AdManager::ShowInterstitial(const std::string& zone, bool isEnter, std::function<void(bool)> onClose) {
  // The buyer test comes first, so a buyer's request does not use up the one-time skip.
  if (Buyer() || !IsPossibleToShowInterstitial(zone, isEnter)) {
    CallbackNextFrame(std::move(onClose));
    return;
  }
  OnPrevShow.Invoke(AdType::INTERSTITIAL);
  videoAdShown_ = false;
  ShowInterstitialAd(zone, std::move(onClose));
}

void AdManager::ShowCheckedInterstitial(const std::string& zone, bool, std::function<void(bool)> onClose) {
  // Leaves out the skip flag, the interval and the loaded test. A caller that needs them must ask
  // IsPossibleToShowInterstitial beforehand; asking again here could give a different answer,
  // since the first question consumes the skip.
  if (Buyer() || !running_ || !interstitialInst_) {
    CallbackNextFrame(std::move(onClose));
    return;
  }
  OnPrevShow.Invoke(AdType::INTERSTITIAL);
  videoAdShown_ = false;
  ShowInterstitialAd(zone, std::move(onClose));
}

bool AdManager::LockForAd() {
  // True means that this call took the lock. With no scene, or one locked by somebody else, it
  // returns false and the closing side leaves the lock alone.
  if (!Scene::CurrentScene() || Scene::IsLocked()) return false;
  PlatformContext* platform = Pallomir::Context::QVPlatform.get();
  Scene::Lock(platform ? platform->appDisplayName : std::string());
  return true;
}

void AdManager::CloseFullScreen(bool tookLock, AdType type) {
  (void)type;
  // The lock is tested again because it may have been released while the ad was up.
  if (tookLock && Scene::IsLocked()) Scene::Unlock();
}

void AdManager::ShowInterstitialAd(const std::string& zone, std::function<void(bool)> onClose) {
  bool tookLock = LockForAd();
  Pallomir::Promotion::Interstitial* ad = interstitialInst_.get();
  // Read before showing and captured by value, so the callbacks need not touch the ad object
  // again.
  AdType type = ad->AdType();
  ad->Show(
      zone,
      [type, this] {
        OnShown.Invoke(type);
        interAdShown_ = true;
      },
      [this, tookLock, type, onClose = std::move(onClose)](bool result) {
        // The scene is unlocked before `onClose`, so the caller can act on it at once. The caller
        // runs before the count and time are updated and still sees the old values, while OnClosed
        // listeners see the new ones.
        CloseFullScreen(tookLock, type);
        if (onClose) onClose(result);
        ++impressionCount_;
        Debugger::Log("AdManager.ImpressionCount : ", impressionCount_);
        // The interval runs from the closing of the ad, not from its opening, and is stamped
        // whatever the result was.
        lastDisplayTime_ = Now();
        Debugger::Log("AdManager.LastDisplayTime : ", lastDisplayTime_);
        OnClosed.Invoke(type);
      });
}

bool AdManager::IsPossibleToShowVideo() {
  // Neither `running_`, the skips nor the interval matter for a video; it only has to be loaded.
  if (!Config()) {
    Debugger::Assert(false, "AdManager.IsPossibleToShowVideo configuration is null");
    return false;
  }
  if (!videoInst_) {
    Debugger::Log("AdManager.IsPossibleToShowVideo video instance is null");
    return false;
  }
  return videoInst_->IsLoaded();
}

void AdManager::ShowVideo(const std::string& zone, std::function<void(bool)> onClose, int) {
  // There is no buyer test here, so a buyer can still watch a video.
  if (!IsPossibleToShowVideo()) {
    CallbackNextFrame(std::move(onClose));
    return;
  }
  OnPrevShow.Invoke(AdType::VIDEO);
  ShowVideoAd(zone, std::move(onClose));
}

void AdManager::ShowVideoAd(const std::string& zone, std::function<void(bool)> onClose) {
  bool tookLock = LockForAd();
  Pallomir::Promotion::Video* video = videoInst_.get();
  AdType type = video->AdType();
  // The result passed on tells whether the reward was earned. OnShown is not raised for videos,
  // only OnPrevShow and OnClosed.
  video->Show(zone, [this, tookLock, type, onClose = std::move(onClose)](bool rewarded) {
    CloseFullScreen(tookLock, type);
    if (onClose) onClose(rewarded);
    ++impressionCount_;
    Debugger::Log("AdManager.ImpressionCount : ", impressionCount_);
    lastDisplayTime_ = Now();
    Debugger::Log("AdManager.LastDisplayTime : ", lastDisplayTime_);
    OnClosed.Invoke(type);
  });
}

// ---- Banner and the rest ----------------------------------------------------------------------------

int AdManager::GetBannerHeightInPixel() { return GetBannerHeightInPixel_Android(); }

int AdManager::GetBannerHeightInPixel_Android() {
  int native = Pallomir::NativeInterface::GetBannerHeightInPixel(rt::vendor::AdSize::SmartBanner());
  // Adds a margin of 3 density-independent pixels, where 160 dpi is one pixel each: 320 dpi gives
  // 6 pixels, and 240 dpi gives 4.5, cut to 4.
  return native + static_cast<int>(Pallomir::NativeInterface::ScreenDPI() / 160.f * 3.f);
}

void AdManager::ShowBanner() {
  Debugger::Log("AdManager.ShowBanner");
  if (!bannerInst_) {
    Debugger::Log("AdManager.ShowBanner : Banner Instance is null");
    return;
  }
  // A request made before the banner has loaded is only logged, not remembered here.
  if (bannerInst_->IsLoaded())
    bannerInst_->Show();
  else
    Debugger::Log("AdManager.ShowBanner : The banner hasn't loaded yet!");
}

void AdManager::HideBanner() {
  Debugger::Log("AdManager.HideBanner");
  if (bannerInst_)
    bannerInst_->Hide();
  else
    Debugger::Log("AdManager.HideBanner : Banner Instance is null");
}

void AdManager::BannerReload() {
  if (bannerInst_) bannerInst_->Reload();
}

void AdManager::SetAdsMuted(bool muted) {
  auto network = rt::vendor::Services::adNetwork();
  network->SetApplicationVolume(muted ? 0.f : 1.f);
  network->SetApplicationMuted(muted);
}

std::string AdManager::GetFirstPrimaryKey() const {
  if (!Config()) return {};
  // The first entry with a key counts, whatever its ad type; without one the result is empty.
  for (const Pallomir::Promotion::Order& o : Config()->order)
    if (o.HasPrimaryKey()) return o.primaryKey;
  return {};
}

// True as soon as an interstitial or video instance exists, whether or not one has been shown.
bool AdManager::HasDisplayedFullScreen() const { return interstitialInst_ || videoInst_; }
