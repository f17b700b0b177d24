// The desktop ad network: loads answer on the service thread; a shown interstitial or rewarded video
// is overlay state that the frame advances in unscaled time, with its events on the main thread.
#include <atomic>
#include <mutex>

#include "runtime/Application.h"
#include "runtime/FrameHooks.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/ServiceThread.h"

namespace rt::vendor {
namespace {

const char kAdapter[] = "rt.vendor.DesktopAdapter";

void Say(std::string_view text) { Log::Info("[vendor] AdNetwork." + std::string(text)); }

// Each extra becomes a space followed by key=value, so "npa" = "1" gives " npa=1"; a request
// without extras adds nothing to the log line.
std::string Extras(const AdRequest& r) {
  std::string out;
  for (auto& [k, v] : r.extras) out += " " + k + "=" + v;
  return out;
}

}  // namespace

// State shared by the network and its ad objects. Banners and interstitials hold it by shared_ptr,
// so it may outlive the DesktopAdNetwork. The video is owned by it and therefore holds it weakly,
// as the posted work does.
struct DesktopAdNetwork::Impl {
  std::mutex mutex;
  std::string failLoads;  // guarded: read on the service thread
  // Main thread only:
  FullScreenAd current;
  // It captures the ad object and raises its closing events, so Forget has to clear it before that
  // object is deleted.
  std::function<void(bool watched)> finish;  // closes the current ad
  // Address of the ad object on screen, used for comparison and not dereferenced.
  const void* showing = nullptr;
  // The view whose Show ran last; Hide and Forget compare against it so that another view cannot
  // switch this one off.
  const void* banner = nullptr;
  bool bannerVisible = false;
  AdPosition bannerPosition = AdPosition::Bottom;
  int hook = 0;
  std::unique_ptr<RewardBasedVideoAd> video;

  // Returns a copy, so the mutex is already released when the caller raises its event.
  std::string LoadFailure() {
    std::lock_guard lock(mutex);
    return failLoads;
  }
  std::function<void()> click;  // the shown interstitial's leaving-the-application event
  // Runs from the frame hook. With frames of 0.5 s a 3 s video closes on the sixth call, when
  // elapsed reaches 3.0; for an interstitial the same count makes closable() true after 2 s.
  void Advance() {
    if (current.kind == FullScreenAd::Kind::None) return;
    current.elapsed += Time::unscaledDeltaTime();
    // A video ends by itself; an interstitial waits for the player to close it.
    if (current.kind == FullScreenAd::Kind::RewardedVideo && current.elapsed >= current.duration) Close(true);
  }
  // Ends the current ad and tells its owner whether it was watched to the end. Without an ad up it
  // does nothing, so a second close raises no second event.
  void Close(bool watched) {
    if (current.kind == FullScreenAd::Kind::None) return;
    current = {};
    showing = nullptr;
    click = nullptr;
    // The state is cleared and the callback moved to a local before the call, so a handler of the
    // closing events finds no ad up and may show the next one. Clearing finish after the call
    // would wipe what that new ad had just stored.
    auto done = std::move(finish);
    finish = nullptr;
    if (done) done(watched);
  }
  // Puts an ad on screen; callers first check that no other is up. `opened` is posted to the main
  // thread, while `closed` is kept until Close runs it or Forget drops it.
  void Open(std::shared_ptr<Impl> self, FullScreenAd::Kind kind, std::string id, float seconds, const void* who,
            std::function<void()> opened, std::function<void(bool)> closed) {
    // The hook is added with the first ad shown and then kept; 0 means not yet added. It holds a
    // weak pointer, so it does not keep the state alive.
    if (hook == 0) {
      std::weak_ptr<Impl> weak = self;
      hook = FrameHooks::Add(FramePhase::Input, [weak] {
        if (auto impl = weak.lock()) impl->Advance();
      }, FrameOrder::DesktopAds);
    }
    current = {kind, std::move(id), 0.f, seconds};
    showing = who;
    finish = std::move(closed);
    // The ad may be closed or forgotten before the posted call runs. `showing` then no longer
    // matches, and the opening event is skipped rather than raised on an object that may be gone.
    MainThreadCalls::Post([weak = std::weak_ptr<Impl>(self), who, opened = std::move(opened)] {
      auto impl = weak.lock();
      if (impl && impl->showing == who) opened();
    });
  }
  // Drops whatever still refers to `who`, without raising closing events. An ad object that is
  // neither on screen nor the current banner changes nothing here.
  void Forget(const void* who) {
    if (showing == who) {
      current = {};
      showing = nullptr;
      finish = nullptr;
      click = nullptr;
    }
    if (banner == who) {
      banner = nullptr;
      bannerVisible = false;
    }
  }
};

namespace {

// Shared by the three kinds: a load answered on the service thread.
// The flags are written on the service thread and read on the main thread.
struct LoadState {
  std::atomic<bool> loaded{false};
  // Stays true after the ad was shown or destroyed, so the adapter name remains available once a
  // load has succeeded.
  std::atomic<bool> everLoaded{false};
  std::string adapter() const { return everLoaded ? kAdapter : ""; }
};

// The job keeps plain references to the ad and its LoadState, so both must live until it has run;
// the ad destructors drain the service thread for this reason.
template <class Ad>
void AnswerLoad(Ad& ad, std::weak_ptr<DesktopAdNetwork::Impl> weak, LoadState& state) {
  ServiceThread::Post([&ad, weak, &state] {
    auto impl = weak.lock();
    if (!impl) return;
    // Read when the load is answered, not when it was requested, so a FailNextLoads made in
    // between still applies. A failure leaves both flags as they were.
    std::string failure = impl->LoadFailure();
    if (!failure.empty()) {
      ad.OnAdFailedToLoad.Raise(ad, failure);
      return;
    }
    // Set before the event, so a handler that asks IsLoaded at once gets true.
    state.loaded = true;
    state.everLoaded = true;
    ad.OnAdLoaded.Raise(ad);
  });
}

class DesktopBanner final : public BannerView {
 public:
  DesktopBanner(std::shared_ptr<DesktopAdNetwork::Impl> impl, std::string id, AdPosition pos)
      : impl_(std::move(impl)), id_(std::move(id)), position_(pos) {}
  // Waits for a load answer still on its way, so no event is raised on a deleted view.
  ~DesktopBanner() override {
    // Draining comes first, while state_ and the event members still exist for a pending job to
    // use.
    ServiceThread::Drain();
    impl_->Forget(this);
  }
  void LoadAd(const AdRequest& request) override {
    Say("Banner.LoadAd " + id_ + Extras(request));
    AnswerLoad(*this, impl_, state_);
  }
  // Takes the single banner slot from any view shown earlier. It does not ask whether a load has
  // succeeded.
  void Show() override {
    Say("Banner.Show " + id_);
    impl_->banner = this;
    impl_->bannerVisible = true;
    impl_->bannerPosition = position_;
  }
  void Hide() override {
    Say("Banner.Hide " + id_);
    // Hiding a view that another has since replaced leaves the newer banner visible.
    if (impl_->banner == this) impl_->bannerVisible = false;
  }
  void Destroy() override {
    Say("Banner.Destroy " + id_);
    impl_->Forget(this);
  }
  std::string MediationAdapterClassName() const override { return state_.adapter(); }

 private:
  std::shared_ptr<DesktopAdNetwork::Impl> impl_;
  std::string id_;
  AdPosition position_;
  LoadState state_;
};

class DesktopInterstitial final : public InterstitialAd {
 public:
  DesktopInterstitial(std::shared_ptr<DesktopAdNetwork::Impl> impl, std::string id)
      : impl_(std::move(impl)), id_(std::move(id)) {}
  // Waits for a pending load answer, then removes the callbacks that captured this object.
  ~DesktopInterstitial() override {
    ServiceThread::Drain();
    impl_->Forget(this);
  }
  void LoadAd(const AdRequest& request) override {
    Say("Interstitial.LoadAd " + id_ + Extras(request));
    AnswerLoad(*this, impl_, state_);
  }
  bool IsLoaded() const override { return state_.loaded; }
  void Show() override {
    Say("Interstitial.Show " + id_);
    // There is one full-screen slot for interstitials and the video together; a refused Show keeps
    // the loaded flag, so it can be tried again.
    if (!state_.loaded || impl_->current.kind != FullScreenAd::Kind::None) {
      Log::Warning("[vendor] AdNetwork.Interstitial.Show : not loaded, or another ad is up");
      return;
    }
    state_.loaded = false;  // an interstitial shows once
    impl_->Open(impl_, FullScreenAd::Kind::Interstitial, id_, DesktopAdNetwork::kInterstitialSeconds, this,
                [this] { OnAdOpening.Raise(*this); }, [this](bool) { OnAdClosed.Raise(*this); });
    // Set after Open, and cleared again by Close and Forget, so it lasts as long as this ad is up.
    impl_->click = [this] { OnAdLeavingApplication.Raise(*this); };
  }
  void Destroy() override {
    Say("Interstitial.Destroy " + id_);
    // Another LoadAd has to succeed before Show works again.
    state_.loaded = false;
    impl_->Forget(this);
  }
  std::string MediationAdapterClassName() const override { return state_.adapter(); }

 private:
  std::shared_ptr<DesktopAdNetwork::Impl> impl_;
  std::string id_;
  LoadState state_;
};

class DesktopVideo final : public RewardBasedVideoAd {
 public:
  // A shared pointer here would form a cycle, since the Impl owns this video, and neither would be
  // freed.
  explicit DesktopVideo(std::weak_ptr<DesktopAdNetwork::Impl> impl) : impl_(std::move(impl)) {}
  ~DesktopVideo() override { ServiceThread::Drain(); }
  void LoadAd(const AdRequest& request, std::string_view adUnitId) override {
    id_ = adUnitId;
    Say("RewardBasedVideo.LoadAd " + id_ + Extras(request));
    AnswerLoad(*this, impl_, state_);
  }
  bool IsLoaded() const override { return state_.loaded; }
  // Plays for kVideoSeconds of the frame's unscaled time; watched to the end it rewards, then closes.
  void Show() override {
    Say("RewardBasedVideo.Show " + id_);
    auto impl = impl_.lock();
    if (!impl || !state_.loaded || impl->current.kind != FullScreenAd::Kind::None) {
      Log::Warning("[vendor] AdNetwork.RewardBasedVideo.Show : not loaded, or another ad is up");
      return;
    }
    // Each showing uses up one load, as with the interstitial.
    state_.loaded = false;
    impl->Open(impl, FullScreenAd::Kind::RewardedVideo, id_, DesktopAdNetwork::kVideoSeconds, this,
               [this] {
                 OnAdOpening.Raise(*this);
                 OnAdStarted.Raise(*this);
               },
               [this](bool watched) {
                 // `watched` is true when Advance ran the video to its end and false when the
                 // player closed it; the closed event follows in both cases, after any reward.
                 if (watched) {
                   OnAdRewarded.Raise(*this, Reward{"coins", 1});
                   OnAdCompleted.Raise(*this);
                 }
                 OnAdClosed.Raise(*this);
               });
  }
  std::string MediationAdapterClassName() const override { return state_.adapter(); }

 private:
  std::weak_ptr<DesktopAdNetwork::Impl> impl_;
  std::string id_;
  LoadState state_;
};

}  // namespace

// The Impl must already be held by impl_ here, because the video takes a weak pointer to it.
DesktopAdNetwork::DesktopAdNetwork() : impl_(std::make_shared<Impl>()) {
  impl_->video = std::make_unique<DesktopVideo>(impl_);
}

// The hook goes first so no further frame advances an ad; resetting the video then waits for its
// pending load answer.
DesktopAdNetwork::~DesktopAdNetwork() {
  if (impl_->hook) FrameHooks::Remove(impl_->hook);
  impl_->video.reset();
}

void DesktopAdNetwork::Initialize(std::function<void(const std::string&)> done) {
  Say("Initialize");
  // `done` runs on the service thread, so a callback that touches main-thread state has to hand
  // itself over.
  ServiceThread::Post([done = std::move(done)] {
    if (done) done("desktop ad network ready");
  });
}

// The size goes into the log line and no further; the view keeps its id and position.
std::unique_ptr<BannerView> DesktopAdNetwork::CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) {
  Say("CreateBanner " + std::string(adUnitId) + (size.smart ? " smart" : "") +
      (position == AdPosition::Bottom ? " bottom" : " top"));
  return std::make_unique<DesktopBanner>(impl_, std::string(adUnitId), position);
}

std::unique_ptr<InterstitialAd> DesktopAdNetwork::CreateInterstitial(std::string_view adUnitId) {
  Say("CreateInterstitial " + std::string(adUnitId));
  return std::make_unique<DesktopInterstitial>(impl_, std::string(adUnitId));
}

RewardBasedVideoAd& DesktopAdNetwork::RewardBasedVideo() { return *impl_->video; }

void DesktopAdNetwork::SetApplicationVolume(float volume) { Say("SetApplicationVolume " + std::to_string(volume)); }
void DesktopAdNetwork::SetApplicationMuted(bool muted) { Say(std::string("SetApplicationMuted ") + (muted ? "true" : "false")); }

FullScreenAd DesktopAdNetwork::fullScreenAd() const { return impl_->current; }
// A video can be closed at any time and then gets watched = false. An interstitial at 1.5 s of its
// 2 s is refused, and the ad stays up.
bool DesktopAdNetwork::CloseFullScreenAd() {
  if (impl_->current.kind == FullScreenAd::Kind::None || !impl_->current.closable()) return false;
  impl_->Close(false);
  return true;
}

// Reports the click and leaves the ad open; closing it is a separate call.
void DesktopAdNetwork::ClickFullScreenAd() {
  if (impl_->current.kind != FullScreenAd::Kind::Interstitial || !impl_->click) return;
  Say("Interstitial.Click " + impl_->current.adUnitId);
  impl_->click();
}
bool DesktopAdNetwork::bannerVisible() const { return impl_->bannerVisible; }
AdPosition DesktopAdNetwork::bannerPosition() const { return impl_->bannerPosition; }

// The message stays in force for every later load until an empty one replaces it.
void DesktopAdNetwork::FailNextLoads(std::string message) {
  std::lock_guard lock(impl_->mutex);
  impl_->failLoads = std::move(message);
}

}  // namespace rt::vendor
