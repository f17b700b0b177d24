#pragma once
// The desktop clients: each logs what it is asked ("[vendor] ..." lines) and answers as the service
// would with no network. Some do more, so the game can be played through on a desktop: the ad network
// shows its full-screen ads as a few seconds of overlay state (a screen may draw it) and then closes
// them, rewarding a video that was watched to the end; the store sells from a local catalogue and can
// be told to fail or cancel the next purchases; the remote configuration and the cloud storage fetch
// from the server the settings asset "RemoteServices" names (none in the shipped asset, see
// DesktopRemote.h); the social client keeps a local account whose photo posts are written where the
// host keeps a picture it shares.
#include <memory>
#include <string>

#include "runtime/vendor/AdNetwork.h"
#include "runtime/vendor/Analytics.h"
#include "runtime/vendor/Attribution.h"
#include "runtime/vendor/CloudStorage.h"
#include "runtime/vendor/CrashReporter.h"
#include "runtime/vendor/GameAnalytics.h"
#include "runtime/vendor/Messaging.h"
#include "runtime/vendor/RealTimeMatches.h"
#include "runtime/vendor/RemoteConfig.h"
#include "runtime/vendor/Social.h"
#include "runtime/vendor/Store.h"
#include "runtime/vendor/SupportDesk.h"

namespace rt::vendor {

std::shared_ptr<CrashReporter> MakeDesktopCrashReporter();
std::shared_ptr<Analytics> MakeDesktopAnalytics();
std::shared_ptr<RemoteConfig> MakeDesktopRemoteConfig();
std::shared_ptr<Messaging> MakeDesktopMessaging();
std::shared_ptr<CloudStorage> MakeDesktopCloudStorage();
std::shared_ptr<Attribution> MakeDesktopAttribution();
std::shared_ptr<GameAnalytics> MakeDesktopGameAnalytics();
std::shared_ptr<SupportDesk> MakeDesktopSupportDesk();
std::shared_ptr<Social> MakeDesktopSocial();
std::shared_ptr<RealTimeMatches> MakeDesktopRealTimeMatches();

// Keeps every event in the data folder's analytics database (DesktopAnalyticsStore) once the preference
// store is open on a file there; before that, and in runs without a data folder, events are only logged.
// Logging and writing happen on the store's writer thread, never on the caller's.
class DesktopAnalytics : public Analytics {
 public:
  DesktopAnalytics();
  ~DesktopAnalytics() override;
  void CheckDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
  void EnsureDefaultApp() override;
  void DisposeDefaultApp() override;
  void SetCollectionEnabled(bool enabled) override;
  void LogEvent(std::string_view name, const EventParameters& parameters) override;
  void SetUserId(std::string_view id) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;

  // Waits until every event logged so far is written (tests, quitting).
  void Flush();
  // The store, made on the first event (null before).
  class DesktopAnalyticsStore* store();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What is on screen while a desktop full-screen ad is up. A rewarded video plays for its duration and
// then closes by itself, rewarding; the player may close it earlier, without the reward. An
// interstitial stays until the player closes it, which its close button allows once its duration has
// passed.
struct FullScreenAd {
  enum class Kind { None, Interstitial, RewardedVideo };
  Kind kind = Kind::None;
  std::string adUnitId;
  float elapsed = 0;   // unscaled seconds since it opened
  float duration = 0;  // the video's length; the interstitial's wait for its close button
  bool closable() const { return kind == Kind::RewardedVideo || elapsed >= duration; }
  float remaining() const { return elapsed >= duration ? 0.f : duration - elapsed; }
};

class DesktopAdNetwork : public AdNetwork {
 public:
  static constexpr float kVideoSeconds = 3.f;
  static constexpr float kInterstitialSeconds = 2.f;

  DesktopAdNetwork();
  ~DesktopAdNetwork() override;
  void Initialize(std::function<void(const std::string& status)> done) override;
  std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
  RewardBasedVideoAd& RewardBasedVideo() override;
  void SetApplicationVolume(float volume) override;
  void SetApplicationMuted(bool muted) override;

  // The ad being shown now (kind None when none).
  FullScreenAd fullScreenAd() const;
  // The player closes the ad: a video closed this way does not reward; an interstitial closes only
  // once its close button is there (false otherwise).
  bool CloseFullScreenAd();
  // The player taps the interstitial's offer: the ad reports that the player left the game through it.
  void ClickFullScreenAd();
  // Whether a banner is showing, and where (for an overlay).
  bool bannerVisible() const;
  AdPosition bannerPosition() const;
  // The next loads fail with this message (empty: they succeed again).
  void FailNextLoads(std::string message);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

class DesktopStore : public Store {
 public:
  enum class Outcome { Succeed, Fail, Cancel };

  DesktopStore();
  ~DesktopStore() override;
  void Initialize(StoreListener& listener, std::vector<ProductDefinition> products, std::string storeName) override;
  std::vector<Product> products() const override;
  std::optional<Product> WithID(std::string_view id) const override;
  void InitiatePurchase(std::string_view productId) override;
  void ConfirmPendingPurchase(std::string_view productId) override;
  void RestoreTransactions(std::function<void(bool success)> done) override;
  StringMap ProductDetails() const override;
  std::optional<SubscriptionInfo> GetSubscriptionInfo(std::string_view productId) const override;

  // The local catalogue's price of a product (default "USD" 0.99), before or after Initialize.
  void SetPrice(std::string_view productId, std::string currency, double price);
  // How purchases end from now on: succeed, fail (PaymentDeclined) or the player cancels (UserCancelled).
  void SetOutcome(Outcome outcome);
  // Initialisation fails with this reason from now on (none: it succeeds).
  void FailInitialization(std::optional<InitializationFailureReason> reason);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace rt::vendor
