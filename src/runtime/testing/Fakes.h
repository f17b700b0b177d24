#pragma once
// Recording fakes of the service clients, for tests of every layer: each records its calls with
// their arguments as text, answers what the test scripts, and fires the service's callbacks when the
// test says so, on the thread where the real service would (the service thread or the main thread).
// Install them with Services::Install(fake).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vendor/Services.h"

namespace rt::vendor {

struct VendorCall {
  std::string method;
  std::vector<std::string> args;
  std::string ToString() const;  // "Method(a, b)"
};

// Thread-safe: calls may come from the service thread too.
class CallLog {
 public:
  void Record(std::string method, std::vector<std::string> args = {});
  std::vector<VendorCall> Calls() const;
  std::vector<VendorCall> CallsTo(std::string_view method) const;
  int Count(std::string_view method) const;
  // Every call as text, in order.
  std::vector<std::string> Texts() const;
  void ClearCalls();

 private:
  mutable std::mutex mutex_;
  std::vector<VendorCall> calls_;
};

class FakeCrashReporter : public CrashReporter, public CallLog {
 public:
  void AddLog(std::string_view message) override;
  void ReportNonFatal(std::string_view type, std::string_view message, std::string_view stack) override;
  void SetUserId(std::string_view id) override;
  void SetCustomKey(std::string_view key, std::string_view value) override;
};

class FakeAnalytics : public Analytics, public CallLog {
 public:
  // Set: every check answers this at once (on the service thread). Unset: it waits for CompleteCheck.
  std::optional<DependencyStatus> autoAnswer;
  // Runs the waiting continuations on the service thread with the status.
  void CompleteCheck(DependencyStatus status);

  void CheckDependenciesAsync(std::function<void(DependencyStatus)> continuation) override;
  void EnsureDefaultApp() override;
  void DisposeDefaultApp() override;
  void SetCollectionEnabled(bool enabled) override;
  void LogEvent(std::string_view name, const EventParameters& parameters) override;
  void SetUserId(std::string_view id) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;

 private:
  std::mutex mutex_;
  std::vector<std::function<void(DependencyStatus)>> waiting_;
};

class FakeRemoteConfig : public RemoteConfig, public CallLog {
 public:
  ~FakeRemoteConfig() override;  // waits for its fetches on the service thread
  // What the next fetches bring and how they end.
  StringMap fetchedValues;
  TaskOutcome fetchOutcome = TaskOutcome::Completed;
  FetchStatus fetchStatus = FetchStatus::Success;
  FetchFailureReason failureReason = FetchFailureReason::Error;
  std::int64_t throttleEnd = 0;

  void SetDefaults(const StringMap& defaults) override;
  void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) override;
  bool ActivateFetched() override;
  std::string GetString(std::string_view key) override;
  FetchStatus lastFetchStatus() override;
  FetchFailureReason lastFetchFailureReason() override;
  std::int64_t throttledEndTime() override;

 private:
  std::mutex mutex_;
  StringMap defaults_, active_, pending_;
  bool fetched_ = false;
  FetchStatus status_ = FetchStatus::Failure;
};

class FakeMessaging : public Messaging, public CallLog {
 public:
  ~FakeMessaging() override;  // waits for the deliveries on the service thread
  // Raise the events on the service thread, as the service does.
  void DeliverToken(std::string token);
  void DeliverMessage(PushMessage message);

  void Subscribe(std::string_view topic) override;
  void Unsubscribe(std::string_view topic) override;
};

class FakeCloudStorage : public CloudStorage, public CallLog {
 public:
  // The next downloads write this content and succeed, or fail with `error` when it is set.
  std::string content = "data";
  std::optional<std::string> error;

  void DownloadToFile(std::string_view url, std::string_view localPath, Progress progress,
                      std::function<void(bool, const std::string&)> done) override;
};

class FakeAttribution : public Attribution, public CallLog {
 public:
  std::string deviceId = "fake-device-id";

  void SetAppInviteOneLinkId(std::string_view id) override;
  void SetAppId(std::string_view appId) override;
  void SetDevKey(std::string_view devKey) override;
  void SetCollectDeviceId(bool collect) override;
  void SetCustomerUserId(std::string_view id) override;
  void Start(std::string_view devKey, std::string_view callbackObject) override;
  void GetConversionData(std::string_view callbackObject) override;
  void GenerateUserInviteLink(const StringMap& parameters, std::string_view callbackObject) override;
  void StopTracking(bool stop) override;
  std::string GetDeviceId() override;
  void TrackRichEvent(std::string_view name, const StringMap& values) override;
  void UpdateUninstallToken(std::string_view token) override;
};

class FakeGameAnalytics : public GameAnalytics, public CallLog {
 public:
  void Initialize() override;
  void NewDesignEvent(std::string_view eventId, std::optional<float> value) override;
  void NewProgressionEvent(GAProgressionStatus status, std::string_view p1, std::string_view p2) override;
  void NewResourceEvent(GAResourceFlowType flow, std::string_view currency, float amount, std::string_view itemType,
                        std::string_view itemId) override;
  void NewBusinessEvent(std::string_view currency, int amount, std::string_view itemType, std::string_view itemId,
                        std::string_view cartType) override;
  void NewAdEvent(GAAdAction action, GAAdType type, std::string_view sdkName, std::string_view placement) override;
};

class FakeSupportDesk : public SupportDesk, public CallLog {
 public:
  void Install(std::string_view apiKey, std::string_view domain, std::string_view appId, const StringMap& config) override;
  void UpdateMetadata(const StringMap& metadata) override;
  void ShowFAQs(const StringMap& options) override;
  void ShowConversation(const StringMap& options) override;
  void RegisterDeviceToken(std::string_view token) override;
};

// The fake ads record into the network's log ("Banner.LoadAd(...)"); a test fires their events with
// Fire, which runs on the service thread as the network's own events do.
class FakeBannerView : public BannerView {
 public:
  FakeBannerView(CallLog& log, std::string adUnitId) : adUnitId(std::move(adUnitId)), log_(log) {}
  ~FakeBannerView() override;  // waits for the events it fired
  std::string adUnitId;
  std::string adapter = "FakeAdapter";
  void Fire(std::function<void(FakeBannerView&)> event);
  void LoadAd(const AdRequest& request) override;
  void Show() override;
  void Hide() override;
  void Destroy() override;
  std::string MediationAdapterClassName() const override { return adapter; }

 private:
  CallLog& log_;
};

class FakeInterstitialAd : public InterstitialAd {
 public:
  FakeInterstitialAd(CallLog& log, std::string adUnitId) : adUnitId(std::move(adUnitId)), log_(log) {}
  ~FakeInterstitialAd() override;
  std::string adUnitId;
  std::string adapter = "FakeAdapter";
  bool loaded = false;  // what IsLoaded answers
  void Fire(std::function<void(FakeInterstitialAd&)> event);
  void LoadAd(const AdRequest& request) override;
  bool IsLoaded() const override { return loaded; }
  void Show() override;
  void Destroy() override;
  std::string MediationAdapterClassName() const override { return adapter; }

 private:
  CallLog& log_;
};

class FakeRewardBasedVideoAd : public RewardBasedVideoAd {
 public:
  explicit FakeRewardBasedVideoAd(CallLog& log) : log_(log) {}
  std::string adapter = "FakeAdapter";
  bool loaded = false;
  void Fire(std::function<void(FakeRewardBasedVideoAd&)> event);
  void LoadAd(const AdRequest& request, std::string_view adUnitId) override;
  bool IsLoaded() const override { return loaded; }
  void Show() override;
  std::string MediationAdapterClassName() const override { return adapter; }

 private:
  CallLog& log_;
};

class FakeAdNetwork : public AdNetwork, public CallLog {
 public:
  std::string initStatus = "ready";
  FakeAdNetwork();
  ~FakeAdNetwork() override;
  void Initialize(std::function<void(const std::string&)> done) override;
  std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size, AdPosition position) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
  RewardBasedVideoAd& RewardBasedVideo() override { return video_; }
  void SetApplicationVolume(float volume) override;
  void SetApplicationMuted(bool muted) override;

  FakeRewardBasedVideoAd& video() { return video_; }
  // The last banner or interstitial made (null before the first); valid while its owner keeps it.
  FakeBannerView* lastBanner() const { return lastBanner_; }
  FakeInterstitialAd* lastInterstitial() const { return lastInterstitial_; }

 private:
  FakeRewardBasedVideoAd video_;
  FakeBannerView* lastBanner_ = nullptr;
  FakeInterstitialAd* lastInterstitial_ = nullptr;
};

// Answers nothing by itself: the test calls the listener through the Answer* operations (on the
// calling thread, which in tests is the main thread).
class FakeStore : public Store, public CallLog {
 public:
  // Makes the products of the last Initialize available (with this price) and calls OnInitialized.
  void AnswerInitialized(std::string currency = "USD", double price = 0.99);
  void AnswerInitializeFailed(InitializationFailureReason reason);
  // Calls ProcessPurchase for the product with a receipt and this transaction id; returns its answer.
  bool AnswerPurchase(std::string_view productId, std::string transactionId);
  void AnswerPurchaseFailed(std::string_view productId, PurchaseFailureReason reason);
  // Answers the waiting restores.
  void AnswerRestore(bool success);
  // Scripted subscription information per product id.
  std::map<std::string, SubscriptionInfo, std::less<>> subscriptions;
  // The mutable product list (after Initialize), e.g. to give a product a receipt.
  std::vector<Product>& mutableProducts() { return products_; }
  StoreListener* listener() const { return listener_; }

  void Initialize(StoreListener& listener, std::vector<ProductDefinition> products, std::string storeName) override;
  std::vector<Product> products() const override { return products_; }
  std::optional<Product> WithID(std::string_view id) const override;
  void InitiatePurchase(std::string_view productId) override;
  void ConfirmPendingPurchase(std::string_view productId) override;
  void RestoreTransactions(std::function<void(bool success)> done) override;
  StringMap ProductDetails() const override;
  std::optional<SubscriptionInfo> GetSubscriptionInfo(std::string_view productId) const override;

 private:
  StoreListener* listener_ = nullptr;
  std::string storeName_;
  std::vector<ProductDefinition> definitions_;
  std::vector<Product> products_;
  std::vector<std::function<void(bool)>> restores_;
};

// Answers every request on the main thread in the next frame, with the scripted result for its path
// (or for logins and shares, `loginResult` and `shareResult`).
class FakeSocial : public Social, public CallLog {
 public:
  bool initialized = false;
  bool loggedIn = false;
  SocialResult loginResult{R"({"is_logged_in":true})", "", false};
  SocialResult shareResult{R"({"postId":"1"})", "", false};
  std::map<std::string, SocialResult, std::less<>> graphAnswers;  // by path
  SocialResult graphDefault{"{}", "", false};

  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> done) override;
  void ActivateApp() override;
  bool IsLoggedIn() const override { return loggedIn; }
  void LogInWithPublishPermissions(std::vector<std::string> permissions, Answer answer) override;
  void GraphApi(std::string_view path, HttpMethod method, Answer answer, const SocialForm* form) override;
  void FeedShare(std::string_view link, std::string_view name, std::string_view caption, std::string_view description,
                 std::string_view picture, Answer answer) override;

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>();  // answers due after the fake died are dropped
};

// Keeps the listener for the test to drive.
class FakeRealTimeMatches : public RealTimeMatches, public CallLog {
 public:
  bool roomConnected = false;
  std::vector<Participant> participants;
  Participant self{"p1", "Me", true};
  RealTimeListener* listener() const { return listener_; }

  void CreateQuickGame(int minOpponents, int maxOpponents, int variant, RealTimeListener& listener) override;
  void LeaveRoom() override;
  bool IsRoomConnected() const override { return roomConnected; }
  void SendMessageToAll(bool reliable, const std::vector<std::uint8_t>& data) override;
  std::vector<Participant> GetConnectedParticipants() const override { return participants; }
  Participant GetSelf() const override { return self; }

 private:
  RealTimeListener* listener_ = nullptr;
};

}  // namespace rt::vendor
