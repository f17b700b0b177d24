/*
 * Test doubles for the vendor services: they record calls as text in a CallLog and answer from
 * preset fields or when a test calls an Answer, Complete, Deliver or Fire method. Analytics,
 * remote configuration, messaging, downloads and ads call back from tasks on ServiceThread, social
 * from tasks on MainThreadCalls, and the store directly inside its Answer methods. ServiceThread
 * tasks that hold a fake's this pointer are covered by a Drain in a destructor, the shared video's
 * by its network's. Where a mutex guards the state, callbacks run after it is released.
 */
#include "runtime/testing/Fakes.h"

#include <fstream>

#include "runtime/vendor/ServiceThread.h"

namespace rt::vendor {
namespace {

// Two entries a=1 and b=2 give "{a=1, b=2}"; an empty map gives "{}".
std::string Text(const StringMap& m) {
  std::string out;
  for (auto& [k, v] : m) out += (out.empty() ? "" : ", ") + k + "=" + v;
  return "{" + out + "}";
}
std::string Text(bool b) { return b ? "true" : "false"; }
std::string Text(float f) {
  std::string s = std::to_string(f);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  // For whole numbers the trimming stops at the point, which goes too: 10 runs from "10.000000"
  // over "10." to "10". The zero before the point is kept.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
std::string S(std::string_view v) { return std::string(v); }

}  // namespace

// A call to SetAppId with the argument x reads "SetAppId(x)"; without arguments the parentheses
// stay empty.
std::string VendorCall::ToString() const {
  std::string out = method + "(";
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
  return out + ")";
}

// The lock lets service threads and the test use one log; entries stand in the order in which the
// lock was taken.
void CallLog::Record(std::string method, std::vector<std::string> args) {
  std::lock_guard lock(mutex_);
  calls_.push_back({std::move(method), std::move(args)});
}
// Returns a copy made under the lock, so the caller can walk it while further calls are recorded.
std::vector<VendorCall> CallLog::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}
// Filters the copy from Calls, so the lock is not held during the comparison. The name must match
// exactly, including a prefix such as "Banner.".
std::vector<VendorCall> CallLog::CallsTo(std::string_view method) const {
  std::vector<VendorCall> out;
  for (auto& c : Calls())
    if (c.method == method) out.push_back(c);
  return out;
}
int CallLog::Count(std::string_view method) const { return static_cast<int>(CallsTo(method).size()); }
std::vector<std::string> CallLog::Texts() const {
  std::vector<std::string> out;
  for (auto& c : Calls()) out.push_back(c.ToString());
  return out;
}
void CallLog::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

// ---- Crash reporter, analytics ---------------------------------------------------------------------

void FakeCrashReporter::AddLog(std::string_view m) { Record("AddLog", {S(m)}); }
void FakeCrashReporter::ReportNonFatal(std::string_view t, std::string_view m, std::string_view s) {
  Record("ReportNonFatal", {S(t), S(m), S(s)});
}
void FakeCrashReporter::SetUserId(std::string_view id) { Record("SetUserId", {S(id)}); }
void FakeCrashReporter::SetCustomKey(std::string_view k, std::string_view v) { Record("SetCustomKey", {S(k), S(v)}); }

// Answers the checks waiting at this moment, each once. One that arrives later waits for the next
// CompleteCheck or for autoAnswer.
void FakeAnalytics::CompleteCheck(DependencyStatus status) {
  std::vector<std::function<void(DependencyStatus)>> run;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out under the lock keeps a continuation from being answered twice and lets
    // the posting happen unlocked.
    run.swap(waiting_);
  }
  for (auto& c : run)
    ServiceThread::Post([c, status] {
      if (c) c(status);
    });
}
// Without autoAnswer the continuation stays queued until the test calls CompleteCheck, which makes
// the time before the answer testable.
void FakeAnalytics::CheckDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  Record("CheckDependenciesAsync");
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(continuation));
  }
  // CompleteCheck takes mutex_ itself, so the lock above has to end first. It answers earlier
  // waiting checks as well as this one.
  if (autoAnswer) CompleteCheck(*autoAnswer);
}
void FakeAnalytics::EnsureDefaultApp() { Record("EnsureDefaultApp"); }
void FakeAnalytics::DisposeDefaultApp() { Record("DisposeDefaultApp"); }
void FakeAnalytics::SetCollectionEnabled(bool e) { Record("SetCollectionEnabled", {Text(e)}); }
// The event name is the first argument, followed by one "key=value" text per parameter in the
// order of the collection.
void FakeAnalytics::LogEvent(std::string_view name, const EventParameters& ps) {
  std::vector<std::string> args{S(name)};
  for (auto& [k, v] : ps) args.push_back(k + "=" + v);
  Record("LogEvent", std::move(args));
}
void FakeAnalytics::SetUserId(std::string_view id) { Record("SetUserId", {S(id)}); }
void FakeAnalytics::SetUserProperty(std::string_view n, std::string_view v) { Record("SetUserProperty", {S(n), S(v)}); }

// ---- Remote configuration --------------------------------------------------------------------------

FakeRemoteConfig::~FakeRemoteConfig() { ServiceThread::Drain(); }

// Replaces the earlier defaults as a whole; keys absent from the new map are gone.
void FakeRemoteConfig::SetDefaults(const StringMap& d) {
  Record("SetDefaults", {Text(d)});
  std::lock_guard lock(mutex_);
  defaults_ = d;
}
// The expiry is recorded but does not affect the answer: each call posts a fetch, however recent
// the last one was.
void FakeRemoteConfig::FetchAsync(double expiry, std::function<void(TaskOutcome)> done) {
  Record("FetchAsync", {Text(static_cast<float>(expiry))});
  // The answer is fixed at the time of the call. A test may change these fields for the next fetch
  // without altering one still queued.
  TaskOutcome outcome = fetchOutcome;
  FetchStatus status = fetchStatus;
  StringMap values = fetchedValues;
  {
    std::lock_guard lock(mutex_);
    // Set before posting, so that the task's final status cannot be overwritten by Pending.
    status_ = FetchStatus::Pending;
  }
  ServiceThread::Post([this, outcome, status, values, done = std::move(done)] {
    {
      std::lock_guard lock(mutex_);
      status_ = status;
      // Only a success replaces the pending values; after a failure, values fetched earlier can
      // still be activated. The outcome given to the callback is set independently of this status.
      if (status == FetchStatus::Success) {
        pending_ = values;
        fetched_ = true;
      }
    }
    // Called outside the lock, so the callback can go straight on to ActivateFetched or GetString,
    // which take the same mutex.
    if (done) done(outcome);
  });
}
// Fetched values become visible to GetString only here. A fetch can be activated once: a second
// call returns false until another fetch succeeds.
bool FakeRemoteConfig::ActivateFetched() {
  Record("ActivateFetched");
  std::lock_guard lock(mutex_);
  if (!fetched_) return false;
  // The active set is replaced, not merged, so a key missing from the latest fetch falls back to
  // its default.
  active_ = pending_;
  fetched_ = false;
  return true;
}
// Active values win over defaults: with a default of 1 and an active value of 2 for a key the
// result is 2. An unknown key gives an empty string.
std::string FakeRemoteConfig::GetString(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (auto it = active_.find(S(key)); it != active_.end()) return it->second;
  if (auto it = defaults_.find(S(key)); it != defaults_.end()) return it->second;
  return {};
}
FetchStatus FakeRemoteConfig::lastFetchStatus() {
  std::lock_guard lock(mutex_);
  return status_;
}
// Returns what the test put in the field; a fetch does not change it.
FetchFailureReason FakeRemoteConfig::lastFetchFailureReason() { return failureReason; }
std::int64_t FakeRemoteConfig::throttledEndTime() { return throttleEnd; }

// ---- Messaging, storage ----------------------------------------------------------------------------

FakeMessaging::~FakeMessaging() { ServiceThread::Drain(); }

// Subscribers are called on the service thread, not by the test's own call. The destructor's Drain
// keeps this valid for the queued task.
void FakeMessaging::DeliverToken(std::string token) {
  ServiceThread::Post([this, token = std::move(token)] { TokenReceived.Raise(token); });
}
void FakeMessaging::DeliverMessage(PushMessage message) {
  ServiceThread::Post([this, message = std::move(message)] { MessageReceived.Raise(message); });
}
void FakeMessaging::Subscribe(std::string_view t) { Record("Subscribe", {S(t)}); }
void FakeMessaging::Unsubscribe(std::string_view t) { Record("Unsubscribe", {S(t)}); }

// Nothing is read from the url: the file receives the content field, copied at the call. The task
// holds no pointer to the fake, so it needs no Drain.
void FakeCloudStorage::DownloadToFile(std::string_view url, std::string_view path, Progress progress,
                                      std::function<void(bool, const std::string&)> done) {
  Record("DownloadToFile", {S(url), S(path)});
  ServiceThread::Post([content = content, error = error, path = S(path), progress = std::move(progress),
                       done = std::move(done)] {
    // A set error ends the download with no progress report and no file written.
    if (error) {
      if (done) done(false, *error);
      return;
    }
    auto total = static_cast<std::int64_t>(content.size());
    // Integer halving: five bytes report 2 of 5 and then 5 of 5, and empty content reports 0 of 0
    // twice.
    if (progress) progress(total / 2, total);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the callbacks can open it.
    std::ofstream(path, std::ios::binary) << content;
    if (progress) progress(total, total);
    if (done) done(true, "");
  });
}

// ---- Attribution, game analytics, support desk -----------------------------------------------------

void FakeAttribution::SetAppInviteOneLinkId(std::string_view id) { Record("SetAppInviteOneLinkId", {S(id)}); }
void FakeAttribution::SetAppId(std::string_view id) { Record("SetAppId", {S(id)}); }
void FakeAttribution::SetDevKey(std::string_view k) { Record("SetDevKey", {S(k)}); }
void FakeAttribution::SetCollectDeviceId(bool c) { Record("SetCollectDeviceId", {Text(c)}); }
void FakeAttribution::SetCustomerUserId(std::string_view id) { Record("SetCustomerUserId", {S(id)}); }
void FakeAttribution::Start(std::string_view k, std::string_view o) { Record("Start", {S(k), S(o)}); }
void FakeAttribution::GetConversionData(std::string_view o) { Record("GetConversionData", {S(o)}); }
void FakeAttribution::GenerateUserInviteLink(const StringMap& p, std::string_view o) {
  Record("GenerateUserInviteLink", {Text(p), S(o)});
}
void FakeAttribution::StopTracking(bool s) { Record("StopTracking", {Text(s)}); }
// The query is logged too, so it shows up in the call counts although it only reads a field.
std::string FakeAttribution::GetDeviceId() {
  Record("GetDeviceId");
  return deviceId;
}
void FakeAttribution::TrackRichEvent(std::string_view n, const StringMap& v) { Record("TrackRichEvent", {S(n), Text(v)}); }
void FakeAttribution::UpdateUninstallToken(std::string_view t) { Record("UpdateUninstallToken", {S(t)}); }

void FakeGameAnalytics::Initialize() { Record("Initialize"); }
void FakeGameAnalytics::NewDesignEvent(std::string_view id, std::optional<float> v) {
  // A missing value leaves the argument out, which keeps it distinct from a value of 0, recorded
  // as "0".
  Record("NewDesignEvent", v ? std::vector<std::string>{S(id), Text(*v)} : std::vector<std::string>{S(id)});
}
void FakeGameAnalytics::NewProgressionEvent(GAProgressionStatus s, std::string_view p1, std::string_view p2) {
  Record("NewProgressionEvent", {Name(s), S(p1), S(p2)});
}
void FakeGameAnalytics::NewResourceEvent(GAResourceFlowType f, std::string_view c, float a, std::string_view t,
                                         std::string_view i) {
  Record("NewResourceEvent", {Name(f), S(c), Text(a), S(t), S(i)});
}
void FakeGameAnalytics::NewBusinessEvent(std::string_view c, int a, std::string_view t, std::string_view i,
                                         std::string_view cart) {
  Record("NewBusinessEvent", {S(c), std::to_string(a), S(t), S(i), S(cart)});
}
void FakeGameAnalytics::NewAdEvent(GAAdAction a, GAAdType t, std::string_view sdk, std::string_view p) {
  Record("NewAdEvent", {Name(a), Name(t), S(sdk), S(p)});
}

void FakeSupportDesk::Install(std::string_view k, std::string_view d, std::string_view a, const StringMap& c) {
  Record("Install", {S(k), S(d), S(a), Text(c)});
}
void FakeSupportDesk::UpdateMetadata(const StringMap& m) { Record("UpdateMetadata", {Text(m)}); }
void FakeSupportDesk::ShowFAQs(const StringMap& o) { Record("ShowFAQs", {Text(o)}); }
void FakeSupportDesk::ShowConversation(const StringMap& o) { Record("ShowConversation", {Text(o)}); }
void FakeSupportDesk::RegisterDeviceToken(std::string_view t) { Record("RegisterDeviceToken", {S(t)}); }

// ---- Ads -------------------------------------------------------------------------------------------

FakeBannerView::~FakeBannerView() { ServiceThread::Drain(); }
// The test chooses the event and it runs on the service thread with this banner. The destructor
// drains the queue, so a banner destroyed right after Fire is still alive for the event.
void FakeBannerView::Fire(std::function<void(FakeBannerView&)> event) {
  ServiceThread::Post([this, event = std::move(event)] { event(*this); });
}
// The log is shared with other ads, so the entry carries a prefix and the ad unit id to tell them
// apart.
void FakeBannerView::LoadAd(const AdRequest& r) { log_.Record("Banner.LoadAd", {adUnitId, Text(r.extras)}); }
void FakeBannerView::Show() { log_.Record("Banner.Show", {adUnitId}); }
void FakeBannerView::Hide() { log_.Record("Banner.Hide", {adUnitId}); }
// Only recorded: the object lives on until its owner releases it.
void FakeBannerView::Destroy() { log_.Record("Banner.Destroy", {adUnitId}); }

FakeInterstitialAd::~FakeInterstitialAd() { ServiceThread::Drain(); }
void FakeInterstitialAd::Fire(std::function<void(FakeInterstitialAd&)> event) {
  ServiceThread::Post([this, event = std::move(event)] { event(*this); });
}
void FakeInterstitialAd::LoadAd(const AdRequest& r) { log_.Record("Interstitial.LoadAd", {adUnitId, Text(r.extras)}); }
void FakeInterstitialAd::Show() { log_.Record("Interstitial.Show", {adUnitId}); }
void FakeInterstitialAd::Destroy() { log_.Record("Interstitial.Destroy", {adUnitId}); }

// The queued event holds this; the network that owns the video drains the queue before its members
// are destroyed.
void FakeRewardBasedVideoAd::Fire(std::function<void(FakeRewardBasedVideoAd&)> event) {
  ServiceThread::Post([this, event = std::move(event)] { event(*this); });
}
void FakeRewardBasedVideoAd::LoadAd(const AdRequest& r, std::string_view id) {
  log_.Record("RewardBasedVideo.LoadAd", {Text(r.extras), S(id)});
}
void FakeRewardBasedVideoAd::Show() { log_.Record("RewardBasedVideo.Show"); }

FakeAdNetwork::FakeAdNetwork() : video_(*this) {}
// Events fired at the shared video must not outlive it.
FakeAdNetwork::~FakeAdNetwork() { ServiceThread::Drain(); }
// The status is copied at the call, so a later change of initStatus does not reach an
// initialisation already queued.
void FakeAdNetwork::Initialize(std::function<void(const std::string&)> done) {
  Record("Initialize");
  ServiceThread::Post([status = initStatus, done = std::move(done)] {
    if (done) done(status);
  });
}
std::unique_ptr<BannerView> FakeAdNetwork::CreateBanner(std::string_view id, AdSize size, AdPosition pos) {
  // A fixed size is logged as width by height, such as "320x50", and a smart one as "smart". A
  // position other than Bottom is logged as "top".
  Record("CreateBanner", {S(id), size.smart ? "smart" : std::to_string(size.width) + "x" + std::to_string(size.height),
                          pos == AdPosition::Bottom ? "bottom" : "top"});
  auto banner = std::make_unique<FakeBannerView>(*this, S(id));
  // The caller owns the banner; this plain pointer lets a test reach it and is valid only while
  // the caller keeps it.
  lastBanner_ = banner.get();
  return banner;
}
std::unique_ptr<InterstitialAd> FakeAdNetwork::CreateInterstitial(std::string_view id) {
  Record("CreateInterstitial", {S(id)});
  auto ad = std::make_unique<FakeInterstitialAd>(*this, S(id));
  lastInterstitial_ = ad.get();
  return ad;
}
void FakeAdNetwork::SetApplicationVolume(float v) { Record("SetApplicationVolume", {Text(v)}); }
void FakeAdNetwork::SetApplicationMuted(bool m) { Record("SetApplicationMuted", {Text(m)}); }

// ---- Store -----------------------------------------------------------------------------------------

void FakeStore::Initialize(StoreListener& listener, std::vector<ProductDefinition> products, std::string storeName) {
  // Logs the number of products, not the products. No answer follows until the test calls
  // AnswerInitialized or AnswerInitializeFailed.
  Record("Initialize", {std::to_string(products.size()), storeName});
  // Kept as a pointer, so the listener has to outlive the later Answer calls.
  listener_ = &listener;
  storeName_ = std::move(storeName);
  definitions_ = std::move(products);
  // Until AnswerInitialized fills the list again, WithID finds nothing and AnswerPurchase returns
  // false.
  products_.clear();
}
// Builds the products from the stored definitions, all with the same currency and price, and calls
// the listener on the test's own thread.
void FakeStore::AnswerInitialized(std::string currency, double price) {
  products_.clear();
  for (auto& d : definitions_) {
    Product p;
    p.definition = d;
    auto it = d.storeSpecificIds.find(storeName_);
    // A definition without an id for this store uses its general id.
    p.storeSpecificId = it != d.storeSpecificIds.end() ? it->second : d.id;
    p.availableToPurchase = true;
    // The shown price is text made from a float, "USD 0.99" for 0.99, while the last field keeps
    // the double unrounded.
    p.metadata = {currency, currency + " " + Text(static_cast<float>(price)), d.id, price};
    products_.push_back(std::move(p));
  }
  // Comes after the loop, so that the listener can look products up from inside the callback.
  if (listener_) listener_->OnInitialized();
}
void FakeStore::AnswerInitializeFailed(InitializationFailureReason reason) {
  if (listener_) listener_->OnInitializeFailed(reason);
}
// Returns what ProcessPurchase returned; false also means that the id is unknown or there is no
// listener. The receipt stays on the stored product, so later WithID calls show it.
bool FakeStore::AnswerPurchase(std::string_view id, std::string transactionId) {
  for (auto& p : products_)
    if (p.definition.id == id) {
      p.hasReceipt = true;
      p.transactionID = std::move(transactionId);
      // Reads the member because the parameter has just been moved from. A transaction t1 gives
      // "fake-receipt:t1".
      p.receipt = "fake-receipt:" + p.transactionID;
      return listener_ && listener_->ProcessPurchase(p);
    }
  return false;
}
// An id that matches no product still reaches the listener, with a null product.
void FakeStore::AnswerPurchaseFailed(std::string_view id, PurchaseFailureReason reason) {
  if (!listener_) return;
  for (auto& p : products_)
    if (p.definition.id == id) return listener_->OnPurchaseFailed(&p, reason);
  listener_->OnPurchaseFailed(nullptr, reason);
}
void FakeStore::AnswerRestore(bool success) {
  // Taken out before the calls, so a callback that asks for another restore is queued for the next
  // answer and does not disturb this loop.
  auto waiting = std::move(restores_);
  restores_.clear();
  for (auto& done : waiting)
    if (done) done(success);
}
// A copy: a purchase answered later does not show in a product returned earlier.
std::optional<Product> FakeStore::WithID(std::string_view id) const {
  for (auto& p : products_)
    if (p.definition.id == id) return p;
  return std::nullopt;
}
void FakeStore::InitiatePurchase(std::string_view id) { Record("InitiatePurchase", {S(id)}); }
void FakeStore::ConfirmPendingPurchase(std::string_view id) { Record("ConfirmPendingPurchase", {S(id)}); }
void FakeStore::RestoreTransactions(std::function<void(bool)> done) {
  Record("RestoreTransactions");
  restores_.push_back(std::move(done));
}
// Keyed by the store's own id, not the general one; products sharing such an id collapse into one
// entry.
StringMap FakeStore::ProductDetails() const {
  StringMap out;
  for (auto& p : products_) out[p.storeSpecificId] = "{}";
  return out;
}
std::optional<SubscriptionInfo> FakeStore::GetSubscriptionInfo(std::string_view id) const {
  auto it = subscriptions.find(id);
  if (it == subscriptions.end()) return std::nullopt;
  return it->second;
}

// ---- Social, matches -------------------------------------------------------------------------------

void FakeSocial::Init(std::function<void()> done) {
  Record("Init");
  // The destructor of this fake may run before the main thread's queue does. The weak pointer then
  // reads as expired, and the task returns without touching this or calling done.
  MainThreadCalls::Post([this, alive = std::weak_ptr<int>(alive_), done = std::move(done)] {
    if (alive.expired()) return;
    // Set before the callback, which may already rely on it.
    initialized = true;
    if (done) done();
  });
}
void FakeSocial::ActivateApp() { Record("ActivateApp"); }
// The permissions are joined with spaces into one argument: a and b are logged as "a b". The
// answer is the loginResult of the moment of the call.
void FakeSocial::LogInWithPublishPermissions(std::vector<std::string> permissions, Answer answer) {
  std::string list;
  for (auto& p : permissions) list += (list.empty() ? "" : " ") + p;
  Record("LogInWithPublishPermissions", {list});
  MainThreadCalls::Post([result = loginResult, answer = std::move(answer)] {
    if (answer) answer(result);
  });
}
void FakeSocial::GraphApi(std::string_view path, HttpMethod method, Answer answer, const SocialForm* form) {
  static const char* const kMethods[] = {"GET", "POST", "DELETE"};
  // The enum's number picks the name, so the table must follow the order of HttpMethod and grow
  // with it.
  std::vector<std::string> args{kMethods[static_cast<int>(method)], S(path)};
  if (form) {
    args.push_back(Text(form->fields));
    // Attachments are logged by size, not content: three bytes named a.png in the field image give
    // "image:a.png:3".
    for (auto& b : form->binaries) args.push_back(b.field + ":" + b.fileName + ":" + std::to_string(b.bytes.size()));
  }
  Record("GraphApi", std::move(args));
  auto it = graphAnswers.find(path);
  // The path must match an entry exactly, query included; otherwise graphDefault answers.
  SocialResult result = it != graphAnswers.end() ? it->second : graphDefault;
  MainThreadCalls::Post([result, answer = std::move(answer)] {
    if (answer) answer(result);
  });
}
void FakeSocial::FeedShare(std::string_view link, std::string_view name, std::string_view caption,
                           std::string_view description, std::string_view picture, Answer answer) {
  Record("FeedShare", {S(link), S(name), S(caption), S(description), S(picture)});
  MainThreadCalls::Post([result = shareResult, answer = std::move(answer)] {
    if (answer) answer(result);
  });
}

void FakeRealTimeMatches::CreateQuickGame(int minO, int maxO, int variant, RealTimeListener& listener) {
  Record("CreateQuickGame", {std::to_string(minO), std::to_string(maxO), std::to_string(variant)});
  // No room event is sent from here; the listener is only remembered and must stay alive while it
  // is in use.
  listener_ = &listener;
}
void FakeRealTimeMatches::LeaveRoom() { Record("LeaveRoom"); }
void FakeRealTimeMatches::SendMessageToAll(bool reliable, const std::vector<std::uint8_t>& data) {
  std::string hex;
  static const char* const kDigits = "0123456789abcdef";
  for (auto b : data) {
    // High half first, two digits per byte: 175 splits into 10 and 15 and gives "af", while 5
    // gives "05". The fixed width keeps byte borders readable in the log.
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  Record("SendMessageToAll", {Text(reliable), hex});
}

}  // namespace rt::vendor
