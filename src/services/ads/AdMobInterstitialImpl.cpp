/*
 * Shows AdMob interstitials one after another, with a fresh ad object for each load. Load creates
 * the object, hooks its events and requests an ad; Show reports the chance, notes the sound state
 * and the time, and opens it; the close reports the outcome, answers the caller, destroys the ad
 * and loads the next. A failed load is tried again after a wait, a refused show in the next frame.
 * Network events are queued through gate_ and dropped if their ad has been replaced meanwhile.
 */
#include "services/ads/AdMobInterstitialImpl.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/TaskManager.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/Time.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/vendor/Services.h"
#include "services/ads/AdReports.h"

namespace Pallomir::Promotion {

using Diagnostics::Debugger;
using rt::vendor::GAAdAction;
using rt::vendor::GAAdType;

std::unique_ptr<Interstitial> Interstitial::Create(const std::string& stype, const std::string& key1,
                                                   const std::vector<std::string>& pID) {
  // The network name does not choose: AdMob is the only one this build speaks.
  (void)stype;
  // An empty placement list becomes the single entry "none", so the object starts with at least
  // one placement.
  auto made = std::make_unique<AdMobInterstitialImpl>(key1, pID.empty() ? std::vector<std::string>{"none"} : pID);
  Debugger::Assert(made != nullptr, "Interstitial.Create Fail : UnknownType " + stype);
  return made;
}

AdMobInterstitialImpl::AdMobInterstitialImpl(std::string key, std::vector<std::string> placements)
    : interstitialKey(std::move(key)), placementID(std::move(placements)) {
  TaskRunner::Instance();  // the main thread's runner, which the network's events are handed to
}

// The handlers hold a bare this and must come off. The list does not record which event gave an
// id, so each id is tried on all five.
AdMobInterstitialImpl::~AdMobInterstitialImpl() {
  if (ad_) {
    for (int id : subscriptions_) {
      ad_->OnAdLoaded.Remove(id);
      ad_->OnAdFailedToLoad.Remove(id);
      ad_->OnAdOpening.Remove(id);
      ad_->OnAdClosed.Remove(id);
      ad_->OnAdLeavingApplication.Remove(id);
    }
  }
}

const std::string& AdMobInterstitialImpl::networkAdapterName() {
  if (networkAdapterName_.empty()) networkAdapterName_ = "unknown";
  return networkAdapterName_;
}

void AdMobInterstitialImpl::Initialize() { Debugger::Log("AdMobInterstitialImpl] OnInit()"); }

// The sender is only compared, not followed, so it may point to an ad already gone. The check is
// made when the queued work runs, not when the event arrives.
void AdMobInterstitialImpl::Post(const void* sender, void (AdMobInterstitialImpl::*handler)()) {
  gate_.Post([this, sender, handler] {
    if (ad_ && ad_.get() == sender) (this->*handler)();
  });
}

void AdMobInterstitialImpl::Load(std::function<void(bool)> onLoaded) {
  if (status_ == Status::None) status_ = Status::Init;
  // A refused call returns before onLoaded is stored: the earlier callback stays and the new one
  // is not called.
  if (!IsLoadableImpl()) {
    Debugger::LogWarning("AdMobInterstitialImpl] Load(). Not loadable status : ", Name(status_));
    return;
  }
  status_ = Status::Loading;
  ad_ = rt::vendor::Services::adNetwork()->CreateInterstitial(interstitialKey);
  // Stored before LoadAd, like the handlers below, so that even an immediate answer finds them.
  // Null keeps the earlier callback, which therefore also hears about automatic reloads.
  if (onLoaded) admanagerCallback.OnAdLoad = std::move(onLoaded);
  subscriptions_.clear();
  const void* sender = ad_.get();
  subscriptions_.push_back(ad_->OnAdLoaded.Add([this, sender](rt::vendor::InterstitialAd&) { Post(sender, &AdMobInterstitialImpl::OnAdLoaded); }));
  subscriptions_.push_back(ad_->OnAdFailedToLoad.Add([this, sender](rt::vendor::InterstitialAd&, const std::string& message) {
    gate_.Post([this, sender, message] {
      if (ad_ && ad_.get() == sender) OnAdFailedToLoad(message);
    });
  }));
  subscriptions_.push_back(ad_->OnAdOpening.Add([this, sender](rt::vendor::InterstitialAd&) { Post(sender, &AdMobInterstitialImpl::OnAdOpening); }));
  subscriptions_.push_back(ad_->OnAdClosed.Add([this, sender](rt::vendor::InterstitialAd&) { Post(sender, &AdMobInterstitialImpl::OnAdClosed); }));
  subscriptions_.push_back(ad_->OnAdLeavingApplication.Add(
      [this, sender](rt::vendor::InterstitialAd&) { Post(sender, &AdMobInterstitialImpl::OnAdLeavingApplication); }));
  ad_->LoadAd(CreateAdRequest());
}

void AdMobInterstitialImpl::Show(const std::string& zone, std::function<void()> onShown, std::function<void(bool)> onClosed) {
  bool ready = ad_ && ad_->IsLoaded();
  if (!ad_)
    Debugger::Assert(false, std::string("AdMobInterstitialImpl] OnShow() : admob is null") + Name(status_));
  else if (!ready)
    Debugger::Assert(false, "AdMobInterstitialImpl] OnShow() : admob is not loaded");
  AdReports::Impression("chance", zone, networkAdapterName(), AdManager::Name(AdType()));
  AdReports::AttributionImpression("chance", zone, networkAdapterName(), AdManager::Name(AdType()));
  Debugger::Log("name = ", networkInConfig, ", networkAdapterName : ", networkAdapterName());
  Debugger::Log("AdMobInterstitialImpl] Interstitial.Show");
  status_ = Status::Show;
  // The pause state from before the ad, which OnAdClosed puts back: sound that was already paused
  // stays paused afterwards.
  alBak = rt::AudioListener::pause();
  showInvokeTime = rt::Time::realtimeSinceStartup();
  targetZone = zone;
  // Both are replaced even when empty, so a callback from an earlier show cannot be called for
  // this one.
  admanagerCallback.OnAdShown = std::move(onShown);
  admanagerCallback.OnAdClosed = std::move(onClosed);
  if (ready) {
    ad_->Show();
    return;
  }
  // The network refused: the ad goes back to its start and is loaded again (rather than staying in Show,
  // neither loaded nor loadable, for the rest of the run), and the caller hears false next frame.
  AdReports::GameAnalytics(GAAdAction::FailedShow, GAAdType::Interstitial, networkAdapterName(), zone);
  if (ad_) Destroy();
  status_ = Status::Init;
  // The copy ties the answer to this show, whatever is stored in admanagerCallback by the next
  // frame.
  std::function<void(bool)> closed = admanagerCallback.OnAdClosed;
  TaskManager::DoNextFrame(gate_.Guarded([this, closed] {
    if (closed) closed(false);
    Load(nullptr);
  }), 1);
}

void AdMobInterstitialImpl::OnAdLoaded() {
  networkAdapterName_ = networkInConfig != "admob" ? networkInConfig : ad_->MediationAdapterClassName();
  status_ = Status::Loaded;
  // The click mark belongs to one ad: cleared on load, set when the player leaves the application,
  // read at the close.
  didClicked = false;
  Debugger::Log("AdMobInterstitialImpl] Interstitial.LResult : success");
  Debugger::Log("AdMobInterstitialImpl] adapterName : ", networkAdapterName());
  if (admanagerCallback.OnAdLoad) admanagerCallback.OnAdLoad(true);
}

void AdMobInterstitialImpl::OnAdFailedToLoad(const std::string& message) {
  // The failed object goes before the callback runs. The retry passes null, so the same callback
  // hears the result of each further attempt.
  Destroy();
  if (admanagerCallback.OnAdLoad) admanagerCallback.OnAdLoad(false);
  Debugger::Log("AdMobInterstitialImpl] Interstitial.LResult : ", message);
  TaskManager::DoSecondsAfter(gate_.Guarded([this] {
    status_ = Status::Init;
    Load(nullptr);
  }), kRetrySeconds);
}

void AdMobInterstitialImpl::OnAdOpening() {
  Debugger::Log("AdMobInterstitialImpl] OnAdOpening");
  // The time from Show to the opening: shown at 100.0 s and opened at 101.5 s gives 1.5.
  float delay = rt::Time::realtimeSinceStartup() - showInvokeTime;
  AdReports::Impression("delay", targetZone, networkAdapterName(), AdManager::Name(AdType()), delay);
  AdReports::AttributionImpression("delay", targetZone, networkAdapterName(), AdManager::Name(AdType()), delay);
  rt::AudioListener::SetPause(true);
  if (admanagerCallback.OnAdShown) admanagerCallback.OnAdShown();
}

void AdMobInterstitialImpl::OnAdLeavingApplication() {
  Debugger::Log("AdMobInterstitialImpl] OnAdLeavingApplication");
  didClicked = true;
}

void AdMobInterstitialImpl::OnAdClosed() {
  Debugger::Log("AdMobInterstitialImpl] OnAdClosed");
  Debugger::Log("AdMobInterstitialImpl] Interstitial.Close clicked : ", rt::data::BoolText(didClicked));
  const std::string network = networkAdapterName();
  AdReports::Impression(didClicked ? "success" : "fail", targetZone, network, "INTERSTITIAL");
  AdReports::GameAnalytics(GAAdAction::Show, GAAdType::Interstitial, network, targetZone);
  if (didClicked) AdReports::GameAnalytics(GAAdAction::Clicked, GAAdType::Interstitial, network, targetZone);
  AdReports::AttributionImpression(didClicked ? "success" : "fail", targetZone, network, "INTERSTITIAL");
  if (didClicked) AdReports::AttributionClicked("interstitial", network, targetZone);
  status_ = Status::Init;
  // Status and sound are set back before the caller is told, so whatever it starts from the
  // callback does not find the ad's pause still in force.
  rt::AudioListener::SetPause(alBak);
  // Called through a copy, since the callback may lead to another Show, which replaces the stored
  // one while it runs.
  std::function<void(bool)> closed = admanagerCallback.OnAdClosed;
  if (closed) closed(didClicked);
  // An interstitial object serves one showing only, so it is destroyed and the next load makes
  // another.
  if (ad_) Destroy();
  Load(nullptr);
}

// Handlers come off before the native Destroy, so nothing it raises reaches this object. The
// status ends at Init even when there was no ad, which is where a new load starts.
void AdMobInterstitialImpl::Destroy() {
  Debugger::Log("AdMobInterstitialImpl] Destroy()");
  Debugger::Assert(ad_ != nullptr, "AdMobInterstitialImpl] Destroy() : admob is null");
  if (ad_) {
    for (int id : subscriptions_) {
      ad_->OnAdLoaded.Remove(id);
      ad_->OnAdFailedToLoad.Remove(id);
      ad_->OnAdOpening.Remove(id);
      ad_->OnAdClosed.Remove(id);
      ad_->OnAdLeavingApplication.Remove(id);
    }
    subscriptions_.clear();
    ad_->Destroy();
    ad_.reset();
  }
  status_ = Status::Init;
}

}  // namespace Pallomir::Promotion
