/*
 * Drives one AdMob banner view through its life. Initialize makes the view and hooks its five
 * events, Load asks for an ad, and Show and Hide act only once one has arrived; Reload runs
 * Destroy, Initialize and Load in a row. Events do not act where they arrive: they are queued
 * through gate_ and run only if the view they came from is still the current one, which hold_
 * tells.
 */
#include "services/ads/AdMobBannerImpl.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskManager.h"
#include "framework/tasks/TaskRunner.h"
#include "runtime/vendor/Services.h"
#include "services/ads/AdReports.h"

namespace Pallomir::Promotion {

using Diagnostics::Debugger;
using rt::vendor::BannerView;

// Indexed by the enum's value, so the texts must stay in the order of Status: Loaded is 3 and
// gives the fourth text.
const char* AdMobBannerImpl::Name(Status s) {
  static const char* const kNames[] = {"None", "Init", "Loading", "Loaded", "Show", "Hide"};
  return kNames[static_cast<int>(s)];
}

// The network name does not pick a class; it is kept for naming the adapter in reports. Of the two
// copies of the side, Initialize reads onBottom, set by the constructor.
std::unique_ptr<Banner> Banner::Create(const std::string& stype, const std::string& key1, bool bannerOnBottom) {
  auto made = std::make_unique<AdMobBannerImpl>(stype, key1, bannerOnBottom);
  Debugger::Assert(made != nullptr, "Banner.Create Fail : UnknownType " + stype);
  made->bannerOnBottom = bannerOnBottom;
  Debugger::Log("AdMobBannerImpl] Banner.Create");
  return made;
}

AdMobBannerImpl::AdMobBannerImpl(std::string network, std::string key, bool bottom)
    : onBottom(bottom), adMobId(std::move(key)), networkInConfig(std::move(network)) {
  TaskRunner::Instance();
}

// The handlers hold a bare this, so they come off while view_ still exists.
AdMobBannerImpl::~AdMobBannerImpl() { Unsubscribe(); }

const std::string& AdMobBannerImpl::networkAdapterName() {
  if (networkAdapterName_.empty()) networkAdapterName_ = "unknown";
  return networkAdapterName_;
}

// Each id belongs to the event hooked at the same index in Initialize, so the two orders must
// match.
void AdMobBannerImpl::Unsubscribe() {
  if (!view_) return;
  view_->OnAdLoaded.Remove(subs_[0]);
  view_->OnAdFailedToLoad.Remove(subs_[1]);
  view_->OnAdOpening.Remove(subs_[2]);
  view_->OnAdClosed.Remove(subs_[3]);
  view_->OnAdLeavingApplication.Remove(subs_[4]);
}

void AdMobBannerImpl::Initialize() {
  if (!view_) {
    view_ = rt::vendor::Services::adNetwork()->CreateBanner(adMobId, rt::vendor::AdSize::SmartBanner(),
                                                             onBottom ? rt::vendor::AdPosition::Bottom : rt::vendor::AdPosition::Top);
    // A new number for each view. An event queued under hold 1 finds 3 after a Reload (Destroy
    // counts to 2, Initialize to 3) and is dropped. An address alone would not tell, since a new
    // view may be placed where the old one was.
    int hold = ++hold_;
    const void* sender = view_.get();
    auto post = [this, hold](std::function<void()> work) {
      gate_.Post([this, hold, work = std::move(work)] {
        if (view_ && hold_ == hold) work();
      });
    };
    subs_[0] = view_->OnAdLoaded.Add([this, post](BannerView&) { post([this] { OnAdLoaded(); }); });
    subs_[1] = view_->OnAdFailedToLoad.Add(
        [this, post](BannerView&, const std::string& message) { post([this, message] { OnAdFailedToLoad(message); }); });
    subs_[2] = view_->OnAdOpening.Add([this, post, sender](BannerView& v) {
      // Only the address travels with the queued work, since the view may be gone by then. A
      // sender other than the hooked view becomes null and trips the handler's assertion.
      const void* from = &v;
      post([this, from, sender] { OnAdOpening(from == sender ? from : nullptr); });
    });
    subs_[3] = view_->OnAdClosed.Add([this, post, sender](BannerView& v) {
      const void* from = &v;
      post([this, from, sender] { OnAdClosed(from == sender ? from : nullptr); });
    });
    subs_[4] = view_->OnAdLeavingApplication.Add([this, post, sender](BannerView& v) {
      const void* from = &v;
      post([this, from, sender] { OnAdLeavingApplication(from == sender ? from : nullptr); });
    });
  }
  status_ = Status::None;
}

void AdMobBannerImpl::Load(std::function<void(bool)> callback) {
  Debugger::Assert(view_ != nullptr, "AdMobBannerImpl] Load : Banner Instance is null");
  if (!view_) {
    Debugger::Log("AdMobBannerImpl] Load : Banner Instance is null");
    return;
  }
  // Without a new callback the earlier one stays, so reloads and retries still answer whoever
  // asked last.
  if (callback) admanagerCallback.OnAdLoad = std::move(callback);
  status_ = Status::Loading;
  view_->LoadAd(CreateAdRequest());
  Debugger::Log("AdMobBannerImpl] Load::this.status : ", Name(status_));
}

void AdMobBannerImpl::Show() {
  Debugger::Assert(view_ != nullptr, "AdMobBannerImpl] Show : Banner Instance is null");
  if (!view_) return;
  Debugger::Log("AdMobBannerImpl] Banner.Show");
  // Loaded (3), Show (4) and Hide (5) all pass, so a hidden banner comes back without a new load.
  // A call during Loading (2) changes nothing and is not remembered.
  if (IsLoadedImpl()) {
    view_->Show();
    status_ = Status::Show;
  }
  Debugger::Log("AdMobBannerImpl] Show::this.status : ", Name(status_));
}

void AdMobBannerImpl::Hide() {
  Debugger::Assert(view_ != nullptr, "AdMobBannerImpl] Hide : Banner Instance is null");
  if (!view_) return;
  Debugger::Log("AdMobBannerImpl] OnHide");
  if (IsVisibleImpl()) {
    view_->Hide();
    status_ = Status::Hide;
  }
  Debugger::Log("AdMobBannerImpl] Hide::this.status : ", Name(status_));
}

void AdMobBannerImpl::Destroy() {
  Debugger::Log("AdMobBannerImpl] OnDestroy");
  if (!view_) return;
  // Hide, Unsubscribe and the native Destroy all need the view, so the reset comes after them.
  // Raising hold_ cancels events already queued, which removing the handlers does not reach.
  Hide();
  Unsubscribe();
  ++hold_;
  view_->Destroy();
  view_.reset();
  status_ = Status::Init;
}

void AdMobBannerImpl::Reload() {
  if (!view_) {
    Debugger::Log("AdMobBannerImpl] Reload() : admob instance is null");
    return;
  }
  Destroy();
  Initialize();
  Load(nullptr);
}

int AdMobBannerImpl::GetBannerHeightInPixel() {
  int height = NativeInterface::GetBannerHeightInPixel(rt::vendor::AdSize::SmartBanner());
  Debugger::Log("AdMobBannerImpl] GetBannerHeightInPixelImpl :", height);
  return height;
}

void AdMobBannerImpl::OnAdLoaded() {
  // The view is asked for its adapter only when the configuration says "admob"; any other text is
  // reported as it stands.
  networkAdapterName_ = networkInConfig != "admob" ? networkInConfig : view_->MediationAdapterClassName();
  // A banner shown or hidden keeps its status.
  if (!IsLoadedImpl()) status_ = Status::Loaded;
  Debugger::Log("AdMobBannerImpl] OnAdLoaded::this.status : ", Name(status_));
  Debugger::Log("AdMobBannerImpl] Banner.LResult : success");
  Debugger::Log("AdMobBannerImpl] adapterName : ", networkAdapterName());
  if (admanagerCallback.OnAdLoad) admanagerCallback.OnAdLoad(true);
}

void AdMobBannerImpl::OnAdFailedToLoad(const std::string& message) {
  if (admanagerCallback.OnAdLoad) admanagerCallback.OnAdLoad(false);
  Debugger::Log("AdMobBannerImpl] Banner.LResult : ", message);
  // A failed banner tries again like the other kinds, instead of staying unloaded for the whole run.
  int hold = hold_;
  // A failure leaves the status alone, so a banner still waiting for its first ad is in Loading
  // and loads again. One that is already shown or hidden is left as it is, and so is a view
  // destroyed or replaced during the wait.
  TaskManager::DoSecondsAfter(gate_.Guarded([this, hold] {
    if (view_ && hold_ == hold && status_ == Status::Loading) Load(nullptr);
  }), kRetrySeconds);
}

void AdMobBannerImpl::OnAdOpening(const void* sender) {
  Debugger::Assert(sender != nullptr, "sender not match");
  Debugger::Log("AdMobBannerImpl] OnAdOpening");
}

void AdMobBannerImpl::OnAdLeavingApplication(const void* sender) {
  Debugger::Assert(sender != nullptr, "sender not match");
  Debugger::Log("AdMobBannerImpl] OnAdLeavingApplication - AdapterClassName : ", networkAdapterName());
  AdReports::Impression("delay", "banner", networkAdapterName(), "BANNER", 0.f);
  AdReports::AttributionImpression("delay", "banner", networkAdapterName(), "banner");
  Platform::SetRecoverPoint("click");
}

// A banner closes when the player returns from what a tap opened, so one close reports both the
// success and the click.
void AdMobBannerImpl::OnAdClosed(const void* sender) {
  Debugger::Assert(sender != nullptr, "sender not match");
  Debugger::Log("AdMobBannerImpl] OnAdClosed");
  AdReports::Impression("success", "banner", networkAdapterName(), "BANNER");
  AdReports::AttributionImpression("success", "banner", networkAdapterName(), "banner");
  AdReports::GameAnalytics(rt::vendor::GAAdAction::Clicked, rt::vendor::GAAdType::Banner, networkAdapterName(), "");
  AdReports::AttributionClicked("banner", networkAdapterName(), "banner");
}

}  // namespace Pallomir::Promotion
