/*
 * Runs the rewarded-video cycle of load, show and close on the network's shared object and reports
 * its steps. Initialize subscribes to the vendor events; each is queued through gate_ to the main
 * thread, where a handler updates the state and calls what is stored in admanagerCallback. Load
 * results go to OnAdLoad, which stays stored for reloads. The show's result goes to OnRewarded at
 * the close, from the flag OnAdRewarded has set by then. OnAdClosed clears the flags of that show
 * and loads again.
 */
#include "services/ads/AdMobVideoImpl.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskManager.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/Time.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/vendor/Services.h"
#include "services/ads/AdReports.h"

namespace Pallomir::Promotion {

using Diagnostics::Debugger;
using rt::vendor::GAAdAction;
using rt::vendor::GAAdType;
using rt::vendor::RewardBasedVideoAd;

// Every stype gives an AdMob object; the name lives on as networkInConfig, which OnAdLoaded uses
// for the reports. Nothing is loaded yet: the status stays None until Initialize or the first
// Load.
std::unique_ptr<Video> Video::Create(const std::string& stype, const std::string& key1, const std::vector<std::string>& pID) {
  auto made = std::make_unique<AdMobVideoImpl>(stype, key1, pID);
  Debugger::Assert(made != nullptr, "Video.Create Fail : UnknownType " + stype);
  made->zoneId = key1;
  Debugger::Log(stype, ":", key1, "] Video.Create Done");
  return made;
}

AdMobVideoImpl::AdMobVideoImpl(std::string network, std::string key, std::vector<std::string> placements)
    : videoKey(std::move(key)), placementID(std::move(placements)), networkInConfig(std::move(network)) {
  TaskRunner::Instance();
}

AdMobVideoImpl::~AdMobVideoImpl() { Unsubscribe(); }

const std::string& AdMobVideoImpl::networkAdapterName() {
  if (networkAdapterName_.empty()) networkAdapterName_ = "unknown";
  return networkAdapterName_;
}

// The handlers capture this, so they must be removed before the object goes. network_ is released
// last because it keeps video_ valid during the removals. A repeated call returns at the null
// check.
void AdMobVideoImpl::Unsubscribe() {
  if (!video_) return;
  video_->OnAdLoaded.Remove(subs_.loaded);
  video_->OnAdFailedToLoad.Remove(subs_.failed);
  video_->OnAdOpening.Remove(subs_.opening);
  video_->OnAdClosed.Remove(subs_.closed);
  video_->OnAdLeavingApplication.Remove(subs_.leaving);
  video_->OnAdRewarded.Remove(subs_.rewarded);
  video_->OnAdCompleted.Remove(subs_.completed);
  subs_ = {};
  video_ = nullptr;
  network_.reset();
}

void AdMobVideoImpl::Initialize() {
  Debugger::Log("AdMobVideoImpl] Initialize()");
  // Without this check a second Initialize would subscribe again and run every handler twice for
  // one event.
  if (!video_) {
    network_ = rt::vendor::Services::adNetwork();
    video_ = &network_->RewardBasedVideo();
    // Captured by value in each handler. An event queued in hold 1 is dropped after Destroy and a
    // new Initialize, since hold_ is then 3.
    int hold = ++hold_;
    // Each event's work runs on the main thread, in arrival order, while this hold lasts.
    auto on = [this, hold](void (AdMobVideoImpl::*handler)()) {
      return [this, hold, handler](RewardBasedVideoAd&) {
        gate_.Post([this, hold, handler] {
          if (video_ && hold_ == hold) (this->*handler)();
        });
      };
    };
    subs_.loaded = video_->OnAdLoaded.Add(on(&AdMobVideoImpl::OnAdLoaded));
    subs_.failed = video_->OnAdFailedToLoad.Add([this, hold](RewardBasedVideoAd&, const std::string& message) {
      // The message is copied into the queued work, as the vendor's reference need not outlive the
      // event.
      gate_.Post([this, hold, message] {
        if (video_ && hold_ == hold) OnAdFailedToLoad(message);
      });
    });
    subs_.opening = video_->OnAdOpening.Add(on(&AdMobVideoImpl::OnAdOpening));
    subs_.closed = video_->OnAdClosed.Add(on(&AdMobVideoImpl::OnAdClosed));
    subs_.leaving = video_->OnAdLeavingApplication.Add(on(&AdMobVideoImpl::OnAdLeavingApplication));
    subs_.rewarded = video_->OnAdRewarded.Add([this, hold](RewardBasedVideoAd&, const rt::vendor::Reward&) {
      gate_.Post([this, hold] {
        if (video_ && hold_ == hold) OnAdRewarded();
      });
    });
    subs_.completed = video_->OnAdCompleted.Add(on(&AdMobVideoImpl::OnRewardVideoCompleted));
  }
  status_ = Status::Init;
}

bool AdMobVideoImpl::IsLoadedImpl() {
  Debugger::Log("AdMobVideoImpl] IsLoaded()");
  return status_ == Status::Loaded;
}

bool AdMobVideoImpl::IsLoadableImpl() {
  Debugger::Log("AdMobVideoImpl] IsLoadable()");
  return status_ == Status::None || status_ == Status::Init;
}

// Asks the network's object directly, whereas IsLoadedImpl reads status_, which changes only when
// the queued event is handled; the two can differ for a moment.
bool AdMobVideoImpl::IsAvailableImpl() { return video_ && video_->IsLoaded(); }

void AdMobVideoImpl::Load(std::function<void(bool)> onLoaded) {
  Debugger::Log("AdMobVideoImpl] Load()");
  // Load initialises by itself only from None. Destroy leaves Init, so a load after it needs
  // Initialize first.
  if (status_ == Status::None) Initialize();
  if (status_ == Status::Init) {
    if (!video_) {
      Debugger::Assert(false, "AdMobVideoImpl] Load() : admob is null!!!");
      return;
    }
    // A null callback keeps the stored one, so the reloads after a close or a failure still report
    // to the last caller that gave one.
    if (onLoaded) admanagerCallback.OnAdLoad = std::move(onLoaded);
    video_->LoadAd(CreateAdRequest(), videoKey);
    return;
  }
  // Already loaded or showing: this caller hears false at once, and the stored callback is
  // untouched.
  if (onLoaded) onLoaded(false);
}

void AdMobVideoImpl::Show(const std::string& zone, std::function<void(bool)> onClosed) {
  Debugger::Log("AdMobVideoImpl] Video.Show");
  // The chance is reported before the status is checked, so it also counts shows that find no
  // video.
  AdReports::Impression("chance", zone, networkAdapterName(), "VIDEO");
  AdReports::AttributionImpression("chance", zone, networkAdapterName(), "VIDEO");
  if (onClosed) admanagerCallback.OnRewarded = std::move(onClosed);
  if (status_ == Status::Loaded && video_) {
    // Read before the pause below; read after it, the value would be true and the close would
    // leave the sound paused.
    alBak = rt::AudioListener::pause();
    status_ = Status::Show;
    rt::AudioListener::SetPause(true);
    showInvokeTime = rt::Time::realtimeSinceStartup();
    targetZone = zone;
    if (AdManager* manager = AdManager::Get()) manager->SetVideoAdShown(true);
    video_->Show();
    return;
  }
  // With no video ready the answer is false, given a frame later and not from inside Show. The
  // copy keeps it tied to the callback stored now.
  std::function<void(bool)> rewarded = admanagerCallback.OnRewarded;
  TaskManager::DoNextFrame(gate_.Guarded([rewarded] {
    if (rewarded) rewarded(false);
  }), 1);
  AdReports::GameAnalytics(GAAdAction::FailedShow, GAAdType::RewardedVideo, networkAdapterName(), zone);
}

void AdMobVideoImpl::OnAdLoaded() {
  Debugger::Log("AdMobVideoImpl] OnAdLoaded");
  didClicked = false;
  // Set before the callback runs, so the callback may call Show straight away.
  status_ = Status::Loaded;
  // A configured name other than "admob" wins; otherwise the mediation adapter's class name is
  // taken, and an empty one reads as "unknown".
  networkAdapterName_ = networkInConfig != "admob" ? networkInConfig : video_->MediationAdapterClassName();
  if (admanagerCallback.OnAdLoad) admanagerCallback.OnAdLoad(true);
  Debugger::Log("AdMobVideoImpl] adapterName : ", networkAdapterName());
}

void AdMobVideoImpl::OnAdFailedToLoad(const std::string& message) {
  Debugger::Log("AdMobVideoImpl] OnAdFailedToLoad");
  if (admanagerCallback.OnAdLoad) admanagerCallback.OnAdLoad(false);
  TaskManager::DoSecondsAfter(gate_.Guarded([this] {
    // Load requests an ad only from Init, so the status is set first. If the retry fails too, the
    // stored callback hears false again and another retry follows.
    status_ = Status::Init;
    Load(nullptr);
  }), kRetrySeconds);
  Debugger::Log("AdMobVideoImpl] OnAdFailedToLoad Reason : ", message);
}

void AdMobVideoImpl::OnAdOpening() {
  Debugger::Log("AdMobVideoImpl] OnAdOpening");
  // Seconds from the show to the handling of this event: shown at 12.0 and handled at 12.5 gives
  // 0.5.
  float delay = rt::Time::realtimeSinceStartup() - showInvokeTime;
  AdReports::Impression("delay", targetZone, networkAdapterName(), "VIDEO", delay);
  AdReports::AttributionImpression("delay", targetZone, networkAdapterName(), "VIDEO", delay);
  Platform::SetRecoverPoint("rewardvideoads");
}

void AdMobVideoImpl::OnAdRewarded() {
  Debugger::Log("AdMobVideoImpl] OnAdRewarded");
  // Only a mark; the reward callback waits for OnAdClosed.
  isCompleteShow = true;
}

void AdMobVideoImpl::OnRewardVideoCompleted() { Debugger::Log("AdMobVideoImpl] OnRewardVideoCompleted"); }

void AdMobVideoImpl::OnAdLeavingApplication() {
  // Reported at the close, so leaving the app several times during one video counts as one click.
  didClicked = true;
  Debugger::Log("AdMobVideoImpl] OnAdLeavingApplication");
}

void AdMobVideoImpl::OnAdClosed() {
  Debugger::Log("AdMobVideoImpl] Video.Close");
  const std::string network = networkAdapterName();
  AdReports::Impression(isCompleteShow ? "success" : "fail", targetZone, network, "VIDEO");
  AdReports::GameAnalytics(GAAdAction::Show, GAAdType::RewardedVideo, network, targetZone);
  if (didClicked) AdReports::GameAnalytics(GAAdAction::Clicked, GAAdType::RewardedVideo, network, targetZone);
  if (isCompleteShow) AdReports::GameAnalytics(GAAdAction::RewardReceived, GAAdType::RewardedVideo, network, targetZone);
  AdReports::AttributionImpression(isCompleteShow ? "success" : "fail", targetZone, network, "VIDEO");
  if (didClicked) AdReports::AttributionClicked("rewardvideo", network, "rewardvideo");
  // The screens are unlocked by the manager, which took the lock: an ad never ends a lock twice.
  status_ = Status::Init;
  // Restores the state from before the show: sound that was already paused stays paused.
  rt::AudioListener::SetPause(alBak);
  // Callback and flags are taken out and cleared before the call, so a callback that stores a new
  // OnRewarded does not have it wiped afterwards.
  std::function<void(bool)> rewarded = std::move(admanagerCallback.OnRewarded);
  admanagerCallback.OnRewarded = nullptr;
  bool complete = isCompleteShow;
  didClicked = false;
  isCompleteShow = false;
  if (rewarded) rewarded(complete);
  Load(nullptr);
}

void AdMobVideoImpl::Destroy() {
  Debugger::Log("AdMobVideoImpl] Destroy()");
  if (!video_) {
    Debugger::Log("AdMobVideoImpl] Destroy() : admob instance is null");
    return;
  }
  Unsubscribe();
  // Outdates the events still queued, even if Initialize subscribes again before they run.
  ++hold_;
  status_ = Status::Init;
}

}  // namespace Pallomir::Promotion
