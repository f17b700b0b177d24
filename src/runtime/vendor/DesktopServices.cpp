// The desktop clients of the services that need no more than logging, offline answers and a few local
// stand-ins (a configured remote server, a local social account).
#include <atomic>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "runtime/Application.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/net/HttpRequest.h"
#include "runtime/vendor/Desktop.h"
#include "runtime/vendor/DesktopRemote.h"
#include "runtime/vendor/DesktopAnalyticsStore.h"
#include "runtime/vendor/Masking.h"
#include "runtime/vendor/ServiceThread.h"

namespace rt::vendor {
namespace {

const std::string kNoNetwork = "The network is not reachable (desktop build)";

// Say("Social", "Init") logs "[vendor] Social.Init"; a text with arguments carries them after the
// operation's name.
void Say(std::string_view service, std::string_view text) {
  Log::Info("[vendor] " + std::string(service) + "." + std::string(text));
}

// Two entries give "{a=1, b=2}" and an empty map gives "{}". Values are shown as they are, so a
// caller with private values masks them in a copy first.
std::string Join(const StringMap& m) {
  std::string out;
  for (auto& [k, v] : m) out += (out.empty() ? "" : ", ") + k + "=" + v;
  return "{" + out + "}";
}

// "orderID", "af_order_id" and the like, in any case.
bool IsOrderIdKey(std::string_view key) {
  // Underscores are dropped and the rest lowered, so "af_order_id" becomes "aforderid", which
  // contains "orderid". The cast to unsigned char is needed because tolower is undefined for
  // negative char values.
  std::string lower;
  for (char c : key)
    if (c != '_') lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.find("orderid") != std::string::npos;
}

// Calls a named operation with a text argument on the object of that name, as callback libraries do.
void AnswerByName(std::string object, std::string operation, std::string argument) {
  // The strings are owned by the posted call, since the caller's views may be gone when it runs.
  // The object is looked up by name only then, so one that has disappeared meanwhile ends in a
  // warning rather than a stale pointer.
  MainThreadCalls::Post([object = std::move(object), operation = std::move(operation), argument = std::move(argument)] {
    GameObject* target = GameObject::Find(object);
    if (!target) {
      Log::Warning("[vendor] no callback object '" + object + "' for " + operation);
      return;
    }
    target->SendMessage(operation, Any(argument), SendMessageOptions::DontRequireReceiver);
  });
}

// ---- Crash reporter --------------------------------------------------------------------------------

class DesktopCrashReporter final : public CrashReporter {
 public:
  // The lines a report would carry; not echoed, since each one was logged already by its sender.
  void AddLog(std::string_view message) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(message);
    // Keeps the newest 64 lines: the 65th pushes out the oldest.
    if (lines_.size() > 64) lines_.pop_front();
  }
  void ReportNonFatal(std::string_view type, std::string_view message, std::string_view) override {
    Say("CrashReporter", "ReportNonFatal " + std::string(type) + ": " + std::string(message));
  }
  void SetUserId(std::string_view id) override { Say("CrashReporter", "SetUserId " + MaskSecret(id)); }
  void SetCustomKey(std::string_view key, std::string_view value) override {
    Say("CrashReporter", "SetCustomKey " + std::string(key) + "=" + std::string(value));
  }

 private:
  std::mutex mutex_;
  std::deque<std::string> lines_;
};

// ---- Remote configuration --------------------------------------------------------------------------

// Runs `call` on the main thread: now when already there, else in the next frame. Transfers are started
// and watched from the main thread (the frame polls their completion).
void OnMainThread(std::function<void()> call) {
  if (Application::IsMainThread())
    call();
  else
    MainThreadCalls::Post(std::move(call));
}

// Fetches the document at the settings' configURL (none set: every fetch fails as offline). The values of
// a good document wait until ActivateFetched; a document that is refused changes nothing.
class DesktopRemoteConfig final : public RemoteConfig, public std::enable_shared_from_this<DesktopRemoteConfig> {
 public:
  // Each caller registers the keys it reads, so defaults add up rather than replace one another.
  void SetDefaults(const StringMap& defaults) override {
    Say("RemoteConfig", "SetDefaults " + Join(defaults));
    std::lock_guard lock(mutex_);
    // For a key registered twice the later value wins; keys not named in this call keep theirs.
    for (auto& [k, v] : defaults) defaults_[k] = v;
  }
  // Marks the fetch pending, sends the request, watches it from the main thread and handles the
  // body on the service thread, where done is called too. The expiry is only logged: each call
  // with a configURL sends a new request.
  void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) override {
    Say("RemoteConfig", "FetchAsync expiry " + std::to_string(cacheExpirationSeconds));
    {
      // The lock ends with this block, before the settings are read and the request is sent.
      // Pending is set before anything is posted, so it cannot overwrite the outcome that Fail or
      // Fetched records later.
      std::lock_guard lock(mutex_);
      status_ = FetchStatus::Pending;
    }
    RemoteServicesSettings settings = RemoteServicesSettings::Current();
    if (settings.configURL.empty()) {
      // The offline failure also goes through the service thread, so done is called from the same
      // place whether or not a request was made. Holding self keeps the client alive until then,
      // which requires that a shared_ptr owns it.
      ServiceThread::Post([self = shared_from_this(), done = std::move(done)] {
        self->Fail(FetchFailureReason::Error);
        if (done) done(TaskOutcome::Faulted);
      });
      return;
    }
    net::HttpRequest::Options options;
    options.url = settings.configURL;
    options.timeoutSeconds = settings.timeoutSeconds;
    // The same bound that ParseRemoteValues puts on the text.
    options.maxBodyBytes = kMaxRemoteConfigBytes;
    auto request = net::HttpRequest::Send(std::move(options));
    // The captured request stays alive until its body has been read. The lambdas are mutable
    // because a const capture could not be moved from, and std::move(done) would then copy the
    // callback.
    OnMainThread([self = shared_from_this(), request, done = std::move(done)]() mutable {
      request->OnCompleted([self, request, done = std::move(done)](AsyncOperation&) mutable {
        ServiceThread::Post([self, request, done = std::move(done)] { self->Fetched(*request, done); });
      });
    });
  }
  // Replaces the active values as a whole: a key the new document lacks falls back to its default,
  // not to its earlier remote value.
  bool ActivateFetched() override {
    Say("RemoteConfig", "ActivateFetched");
    std::lock_guard lock(mutex_);
    // Tests only for waiting values, not the last status. If one fetch succeeds and the next fails
    // before activation, the first one's values can still be activated.
    if (!fetched_) return false;
    active_ = std::move(*fetched_);
    // Moving out of an optional leaves it engaged. Without the reset, a second call would return
    // true and replace the active values with the moved-from map.
    fetched_.reset();
    return true;
  }
  // Looks in the activated values first, then in the defaults. An unknown key gives an empty text,
  // which a caller cannot tell from a value that is empty.
  std::string GetString(std::string_view key) override {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(std::string(key)); it != active_.end()) return it->second;
    auto it = defaults_.find(std::string(key));
    return it == defaults_.end() ? std::string() : it->second;
  }
  FetchStatus lastFetchStatus() override {
    std::lock_guard lock(mutex_);
    return status_;
  }
  // Meaningful only while the status is Failure: a later success changes the status and leaves the
  // old reason in place.
  FetchFailureReason lastFetchFailureReason() override {
    std::lock_guard lock(mutex_);
    return reason_;
  }
  std::int64_t throttledEndTime() override { return 0; }

 private:
  // Touches the status and reason only, so active values and values waiting for activation survive
  // a failed fetch.
  void Fail(FetchFailureReason reason) {
    std::lock_guard lock(mutex_);
    status_ = FetchStatus::Failure;
    reason_ = reason;
  }
  // Runs on the service thread once the request has completed. A transport error is reported as
  // Error and a document that ParseRemoteValues refuses as Invalid; in both cases done gets
  // Faulted.
  void Fetched(const net::HttpRequest& request, const std::function<void(TaskOutcome)>& done) {
    if (!request.error().empty()) {
      Log::Warning("[vendor] RemoteConfig.FetchAsync failed: " + request.error());
      Fail(FetchFailureReason::Error);
      if (done) done(TaskOutcome::Faulted);
      return;
    }
    auto values = ParseRemoteValues(request.body());
    if (!values) {
      Log::Warning("[vendor] RemoteConfig.FetchAsync: the fetched configuration is refused (" + values.error() + ")");
      Fail(FetchFailureReason::Invalid);
      if (done) done(TaskOutcome::Faulted);
      return;
    }
    {
      // Values and status change under one lock, so a caller that sees Success also finds the
      // values. The lock is released before done runs, because done may call ActivateFetched or
      // GetString, which take the same mutex. Values still waiting from an earlier fetch are
      // replaced.
      std::lock_guard lock(mutex_);
      fetched_ = std::move(values).value();
      status_ = FetchStatus::Success;
    }
    if (done) done(TaskOutcome::Completed);
  }

  std::mutex mutex_;
  StringMap defaults_, active_;
  std::optional<StringMap> fetched_;
  // Before the first fetch the client therefore reports a failure with reason Error.
  FetchStatus status_ = FetchStatus::Failure;
  FetchFailureReason reason_ = FetchFailureReason::Error;
};

// ---- Push messaging --------------------------------------------------------------------------------

// Offline there is no token and no message; topic changes are only logged.
class DesktopMessaging final : public Messaging {
 public:
  void Subscribe(std::string_view topic) override { Say("Messaging", "Subscribe " + std::string(topic)); }
  void Unsubscribe(std::string_view topic) override { Say("Messaging", "Unsubscribe " + std::string(topic)); }
};

// ---- Cloud storage ---------------------------------------------------------------------------------

// Fetches the reference (an http(s) URL, or a path under the settings' storageURL) and writes it to the
// path whole, or leaves nothing there.
class DesktopCloudStorage final : public CloudStorage {
 public:
  // Resolves the reference, sends the request and has Write store the body on the service thread.
  // Both progress and done are called from that thread.
  void DownloadToFile(std::string_view url, std::string_view localPath, Progress progress,
                      std::function<void(bool, const std::string&)> done) override {
    Say("CloudStorage", "DownloadToFile " + std::string(url) + " -> " + std::string(localPath));
    RemoteServicesSettings settings = RemoteServicesSettings::Current();
    auto resolved = ResolveStorageUrl(url, settings);
    if (!resolved) {
      // A reference that cannot be resolved is reported without a request, and whatever already
      // stands at localPath is left alone.
      ServiceThread::Post([done = std::move(done), error = resolved.error()] {
        if (done) done(false, error);
      });
      return;
    }
    net::HttpRequest::Options options;
    options.url = *resolved;
    // Stored files may be far larger than the configuration (64 MiB against 256 KiB), so they get
    // four times as long: the default 30 seconds become 120.
    options.timeoutSeconds = settings.timeoutSeconds * 4;
    options.maxBodyBytes = kMaxStoredFileBytes;
    auto request = net::HttpRequest::Send(std::move(options));
    // The path is copied into a string because the caller's view may not last until the transfer
    // completes.
    OnMainThread([request, path = std::string(localPath), progress = std::move(progress), done = std::move(done)]() mutable {
      request->OnCompleted([request, path = std::move(path), progress = std::move(progress),
                            done = std::move(done)](AsyncOperation&) mutable {
        ServiceThread::Post([request, path = std::move(path), progress = std::move(progress), done = std::move(done)] {
          Write(*request, path, progress, done);
        });
      });
    });
  }

 private:
  // Stores a completed transfer, or removes the target and reports why. The body is complete in
  // memory by now, so nothing is written for a transfer that failed.
  static void Write(const net::HttpRequest& request, const std::string& path, const Progress& progress,
                    const std::function<void(bool, const std::string&)>& done) {
    std::string error = request.error();
    if (error.empty()) {
      // Truncates a file already at the path. If the open fails, the stream stays in its failed
      // state through write and close, and the test below catches it.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(request.body().data(), static_cast<std::streamsize>(request.body().size()));
      // Closing flushes the buffer, so a full disk may show only here. The stream must be tested
      // after the close, not before.
      out.close();
      if (!out) error = "cannot write the downloaded file";
    }
    if (!error.empty()) {
      std::error_code ec;
      // This also removes a file that was there before the download, even when the transfer itself
      // failed. The error_code form keeps a missing file from throwing.
      std::filesystem::remove(path, ec);
      if (done) done(false, error);
      return;
    }
    auto size = static_cast<std::int64_t>(request.body().size());
    // Reported once, at the end, with both numbers equal: a body of 500 bytes gives progress(500,
    // 500).
    if (progress) progress(size, size);
    if (done) done(true, "");
  }
};

// ---- Attribution -----------------------------------------------------------------------------------

class DesktopAttribution final : public Attribution {
 public:
  void SetAppInviteOneLinkId(std::string_view id) override { Say("Attribution", "SetAppInviteOneLinkId " + std::string(id)); }
  void SetAppId(std::string_view appId) override { Say("Attribution", "SetAppId " + std::string(appId)); }
  void SetDevKey(std::string_view) override { Say("Attribution", "SetDevKey (set)"); }  // a key is not logged
  void SetCollectDeviceId(bool collect) override {
    Say("Attribution", std::string("SetCollectDeviceId ") + (collect ? "true" : "false"));
  }
  // The advertising id: the log shows its length only.
  void SetCustomerUserId(std::string_view id) override { Say("Attribution", "SetCustomerUserId " + MaskSecret(id)); }
  // The callback object is only named in the log here; GetConversionData and
  // GenerateUserInviteLink are given theirs anew and answer to it. The unnamed first argument is
  // kept out of the log.
  void Start(std::string_view, std::string_view callbackObject) override {
    Say("Attribution", "Start callbacks to " + std::string(callbackObject));
  }
  void GetConversionData(std::string_view callbackObject) override {
    Say("Attribution", "GetConversionData");
    // The failure arrives in a later main-thread call, so the object's handler does not run inside
    // GetConversionData.
    AnswerByName(std::string(callbackObject), "didReceiveConversionDataWithError", kNoNetwork);
  }
  void GenerateUserInviteLink(const StringMap& parameters, std::string_view callbackObject) override {
    Say("Attribution", "GenerateUserInviteLink " + Join(parameters));
    AnswerByName(std::string(callbackObject), "onInviteLinkGeneratedFail", kNoNetwork);
  }
  void StopTracking(bool stop) override { Say("Attribution", std::string("StopTracking ") + (stop ? "true" : "false")); }
  // The service makes its device id on the device, network or not.
  std::string GetDeviceId() override { return "desktop-" + Application::deviceUniqueIdentifier(); }
  void TrackRichEvent(std::string_view name, const StringMap& values) override {
    // A purchase's order id is the buyer's data: the log shows its length only.
    StringMap shown = values;
    // Edits the copy by reference: the caller's map stays as it was, and the other values are
    // logged in full.
    for (auto& [key, value] : shown)
      if (IsOrderIdKey(key)) value = MaskSecret(value);
    Say("Attribution", "TrackRichEvent " + std::string(name) + " " + Join(shown));
  }
  void UpdateUninstallToken(std::string_view) override { Say("Attribution", "UpdateUninstallToken"); }
};

// ---- Game analytics --------------------------------------------------------------------------------

class DesktopGameAnalytics final : public GameAnalytics {
 public:
  void Initialize() override { Say("GameAnalytics", "Initialize"); }
  void NewDesignEvent(std::string_view eventId, std::optional<float> value) override {
    // An absent value adds nothing to the line, so it differs from a zero. std::to_string prints
    // six decimals: 2.5 is logged as "2.500000".
    Say("GameAnalytics", "NewDesignEvent " + std::string(eventId) + (value ? " " + std::to_string(*value) : ""));
  }
  void NewProgressionEvent(GAProgressionStatus status, std::string_view p1, std::string_view p2) override {
    Say("GameAnalytics", std::string("NewProgressionEvent ") + Name(status) + " " + std::string(p1) + " " + std::string(p2));
  }
  void NewResourceEvent(GAResourceFlowType flow, std::string_view currency, float amount, std::string_view itemType,
                        std::string_view itemId) override {
    // The leading std::string is what makes the chain compile, since two char pointers cannot be
    // added. Name turns the enum into text through the tables at the end of the file.
    Say("GameAnalytics", std::string("NewResourceEvent ") + Name(flow) + " " + std::string(currency) + " " +
                             std::to_string(amount) + " " + std::string(itemType) + " " + std::string(itemId));
  }
  void NewBusinessEvent(std::string_view currency, int amount, std::string_view itemType, std::string_view itemId,
                        std::string_view cartType) override {
    Say("GameAnalytics", "NewBusinessEvent " + std::string(currency) + " " + std::to_string(amount) + " " +
                             std::string(itemType) + " " + std::string(itemId) + " " + std::string(cartType));
  }
  void NewAdEvent(GAAdAction action, GAAdType type, std::string_view sdkName, std::string_view placement) override {
    Say("GameAnalytics", std::string("NewAdEvent ") + Name(action) + " " + Name(type) + " " + std::string(sdkName) + " " +
                             std::string(placement));
  }
};

// ---- Support desk ----------------------------------------------------------------------------------

class DesktopSupportDesk final : public SupportDesk {
 public:
  // The unnamed first argument is left out of the log; the configuration is logged with its
  // values.
  void Install(std::string_view, std::string_view domain, std::string_view appId, const StringMap& config) override {
    Say("SupportDesk", "Install " + std::string(domain) + " " + std::string(appId) + " " + Join(config));
  }
  // Metadata carries the player's identifiers: the log shows the keys only.
  void UpdateMetadata(const StringMap& metadata) override {
    std::string keys;
    for (auto& [k, v] : metadata) keys += (keys.empty() ? "" : ", ") + k + "=" + MaskSecret(v);
    Say("SupportDesk", "UpdateMetadata {" + keys + "}");
  }
  void ShowFAQs(const StringMap& options) override { Say("SupportDesk", "ShowFAQs " + Join(options)); }
  void ShowConversation(const StringMap& options) override { Say("SupportDesk", "ShowConversation " + Join(options)); }
  void RegisterDeviceToken(std::string_view) override { Say("SupportDesk", "RegisterDeviceToken"); }
};

// ---- Social ----------------------------------------------------------------------------------------

// A local account: a login signs the desktop player in at once and grants what it asks for; the
// permission list and its revocation are answered from that account; a photo post writes the picture
// where the host puts a picture it shares (the data folder's "shot.png"). What needs the network (feed
// shares, likes, other requests) is answered as offline. Answers come in the next frame.
class DesktopSocial final : public Social, public std::enable_shared_from_this<DesktopSocial> {
 public:
  static constexpr const char* kSharedPicture = "shot.png";

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> done) override {
    Say("Social", "Init");
    // The flag is set in the posted call, so IsInitialized still answers false right after Init
    // returns and is true by the time done runs.
    MainThreadCalls::Post([self = shared_from_this(), done = std::move(done)] {
      self->initialized_ = true;
      if (done) done();
    });
  }
  void ActivateApp() override { Say("Social", "ActivateApp"); }
  bool IsLoggedIn() const override {
    std::lock_guard lock(mutex_);
    return loggedIn_;
  }
  // Login and grants take effect in the posted call, not before this method returns. Grants add up
  // over several logins, and the set drops duplicates.
  void LogInWithPublishPermissions(std::vector<std::string> permissions, Answer answer) override {
    std::string list;
    for (auto& p : permissions) list += " " + p;
    Say("Social", "LogInWithPublishPermissions" + list);
    MainThreadCalls::Post([self = shared_from_this(), permissions = std::move(permissions), answer = std::move(answer)] {
      nlohmann::json granted = nlohmann::json::array();
      {
        std::lock_guard lock(self->mutex_);
        self->loggedIn_ = true;
        for (auto& p : permissions) self->granted_.insert(p);
        for (auto& p : self->granted_) granted.push_back(p);
      }
      nlohmann::json raw = {{"is_logged_in", true}, {"granted_permissions", granted}};
      if (answer) answer(SocialResult{raw.dump(), "", false});
    });
  }
  // Picks what it needs out of the request now and leaves the answer to Graph in a posted call.
  // Leading slashes are removed, so "/me/photos" and "me/photos" are the same path.
  void GraphApi(std::string_view path, HttpMethod method, Answer answer, const SocialForm* form) override {
    // Indexed by the method's value, so the order must match the HttpMethod enum.
    static const char* const kMethods[] = {"GET", "POST", "DELETE"};
    Say("Social", std::string("GraphApi ") + kMethods[static_cast<int>(method)] + " " + std::string(path));
    std::string p(path);
    while (!p.empty() && p.front() == '/') p.erase(0, 1);
    // The form belongs to the caller and may be gone when the posted call runs, so the picture is
    // copied here. If several binaries have the field "image", the last one is used.
    std::optional<SocialForm::Binary> picture;
    if (form && method == HttpMethod::Post && p == "me/photos")
      for (auto& b : form->binaries)
        if (b.field == "image") picture = b;
    MainThreadCalls::Post([self = shared_from_this(), p = std::move(p), method, picture = std::move(picture),
                           answer = std::move(answer)] {
      SocialResult result = self->Graph(p, method, picture);
      if (answer) answer(result);
    });
  }
  void FeedShare(std::string_view link, std::string_view, std::string_view, std::string_view, std::string_view,
                 Answer answer) override {
    Say("Social", "FeedShare " + std::string(link));
    MainThreadCalls::Post([answer = std::move(answer)] {
      // Answers as if the player had closed the dialog: no error text, with the cancelled flag
      // set. No login is needed for this.
      if (answer) answer(SocialResult{R"({"cancelled":true})", "", true});
    });
  }

 private:
  // Holds the mutex for the whole request, the file write included, and returns its result so that
  // GraphApi can call the answer with the lock free. Paths are compared exactly, so one with a
  // query string falls through to the offline answer.
  SocialResult Graph(const std::string& path, HttpMethod method, const std::optional<SocialForm::Binary>& picture) {
    std::lock_guard lock(mutex_);
    // Tested before the path, so without a login each request gets this error, even one that would
    // otherwise be answered as offline.
    if (!loggedIn_) return SocialResult{"", "The player is not logged in (desktop build)", false};
    if (path == "me/permissions" && method == HttpMethod::Get) {
      nlohmann::json data = nlohmann::json::array();
      // One entry per grant, in the set's sorted order; the inner pairs make each entry a JSON
      // object.
      for (auto& g : granted_) data.push_back({{"permission", g}, {"status", "granted"}});
      return SocialResult{nlohmann::json{{"data", data}}.dump(), "", false};
    }
    if (path == "me/permissions" && method == HttpMethod::Delete) {
      // Revoking the permissions also logs the player out, so the next request is refused until a
      // new login.
      granted_.clear();
      loggedIn_ = false;
      return SocialResult{R"({"success":true})", "", false};
    }
    if (path == "me/photos" && method == HttpMethod::Post) {
      // The login must have asked for "publish_actions" by that exact name. This is tested before
      // the picture, so a request lacking both gets the permission error.
      if (!granted_.count("publish_actions")) return SocialResult{"", "(#200) The publish permission was not granted", false};
      if (!picture || picture->bytes.empty()) return SocialResult{"", "(#324) The photo is missing", false};
      std::error_code ec;
      std::filesystem::path folder(Application::persistentDataPath());
      // The error code is not looked at here: if the folder cannot be made, opening the file fails
      // and the test after the close reports it.
      std::filesystem::create_directories(folder, ec);
      std::filesystem::path file = folder / kSharedPicture;
      // The name is fixed, so each post replaces the picture of the one before.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(picture->bytes.data()), static_cast<std::streamsize>(picture->bytes.size()));
      out.close();
      if (!out) return SocialResult{"", "The picture could not be written (desktop build)", false};
      Say("Social", "photo written to " + file.string());
      // Only a written picture advances the counter, so the first success answers
      // "desktop_photo_1" and a failed post uses up no number.
      return SocialResult{nlohmann::json{{"id", "desktop_photo_" + std::to_string(++photos_)}}.dump(), "", false};
    }
    return SocialResult{"", kNoNetwork, false};
  }

  // Atomic because IsInitialized reads it without the mutex, which guards the login, the grants
  // and the photo counter.
  std::atomic<bool> initialized_{false};
  mutable std::mutex mutex_;
  bool loggedIn_ = false;
  std::set<std::string> granted_;
  int photos_ = 0;
};

// ---- Real-time matches -----------------------------------------------------------------------------

// Offline no room can be set up: a quick game reports its progress and then a failed connection.
class DesktopRealTimeMatches final : public RealTimeMatches,
                                     public std::enable_shared_from_this<DesktopRealTimeMatches> {
 public:
  // The listener is kept by address, so it must live until the posted call has run or LeaveRoom
  // has been answered. The fields have no lock, so calls should come from the thread that runs the
  // posted calls.
  void CreateQuickGame(int minOpponents, int maxOpponents, int variant, RealTimeListener& listener) override {
    Say("RealTimeMatches", "CreateQuickGame " + std::to_string(minOpponents) + ".." + std::to_string(maxOpponents) +
                               " variant " + std::to_string(variant));
    RealTimeListener* l = &listener;
    listener_ = l;
    // The number tells apart two games with the same listener: after a second call game_ is 2, so
    // the first posted call, holding 1, returns silently and only the second reports.
    int game = ++game_;
    MainThreadCalls::Post([self = shared_from_this(), l, game] {
      if (game != self->game_ || self->listener_ != l) return;  // replaced or left meanwhile
      l->OnRoomSetupProgress(20.f);
      l->OnRoomConnected(false);
    });
  }
  void LeaveRoom() override {
    Say("RealTimeMatches", "LeaveRoom");
    RealTimeListener* l = listener_;
    // Clearing the listener and advancing the number both make a setup call that is still waiting
    // give up. The local copy is what OnLeftRoom is then called on.
    listener_ = nullptr;
    ++game_;
    // A failed connection does not clear the listener, so leaving after one is still answered. A
    // second LeaveRoom in a row finds none and posts nothing.
    if (l) MainThreadCalls::Post([l] { l->OnLeftRoom(); });
  }
  bool IsRoomConnected() const override { return false; }
  void SendMessageToAll(bool reliable, const std::vector<std::uint8_t>& data) override {
    Say("RealTimeMatches", std::string("SendMessageToAll ") + (reliable ? "reliable " : "unreliable ") +
                               std::to_string(data.size()) + " bytes (no room)");
  }
  std::vector<Participant> GetConnectedParticipants() const override { return {}; }
  Participant GetSelf() const override { return {"p_desktop", "Desktop player", false}; }

 private:
  RealTimeListener* listener_ = nullptr;
  int game_ = 0;
};

}  // namespace

std::shared_ptr<CrashReporter> MakeDesktopCrashReporter() { return std::make_shared<DesktopCrashReporter>(); }
std::shared_ptr<Analytics> MakeDesktopAnalytics() { return std::make_shared<DesktopAnalytics>(); }

// ---- Analytics -------------------------------------------------------------------------------------

struct DesktopAnalytics::Impl {
  // Guards the creation and reading of the pointer below, not the work done on the store.
  std::mutex mutex;
  std::unique_ptr<DesktopAnalyticsStore> store;
};

DesktopAnalytics::DesktopAnalytics() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because the unique_ptr needs the full type to delete it.
// Destroying Impl destroys the store, which writes its waiting events first.
DesktopAnalytics::~DesktopAnalytics() = default;

// The check needs no network: the desktop instance is always usable.
void DesktopAnalytics::CheckDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  Say("Analytics", "CheckDependenciesAsync");
  // The continuation runs on the service thread, not inside this call.
  ServiceThread::Post([continuation = std::move(continuation)] {
    if (continuation) continuation(DependencyStatus::Available);
  });
}
void DesktopAnalytics::EnsureDefaultApp() { Say("Analytics", "EnsureDefaultApp"); }
void DesktopAnalytics::DisposeDefaultApp() {
  Say("Analytics", "DisposeDefaultApp");
  // Blocks until the events logged so far are written. The store itself stays, so LogEvent goes on
  // working afterwards.
  Flush();
}
void DesktopAnalytics::SetCollectionEnabled(bool enabled) {
  Say("Analytics", std::string("SetCollectionEnabled ") + (enabled ? "true" : "false"));
}

// Null until the first LogEvent. Once made, the store is not replaced, so the pointer holds as
// long as this object does.
DesktopAnalyticsStore* DesktopAnalytics::store() {
  std::lock_guard lock(impl_->mutex);
  return impl_->store.get();
}

// The file goes where the preference store keeps its own, so tests without a data folder write none.
void DesktopAnalytics::LogEvent(std::string_view name, const EventParameters& parameters) {
  DesktopAnalyticsStore* s;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->store) {
      // A preference file "/data/prefs" gives the folder "/data"; an empty path gives an empty
      // folder and so no database. The folder is settled by the first event, and a later change of
      // the preference path does not move it.
      std::string file = Prefs::FilePath();
      std::string folder = file.empty() ? std::string() : std::filesystem::path(file).parent_path().string();
      impl_->store = std::make_unique<DesktopAnalyticsStore>(folder);
    }
    s = impl_->store.get();
  }
  // Called after the lock is released: the store has its own locking, and the pointer stays valid.
  s->Add(name, parameters);
}

void DesktopAnalytics::Flush() {
  // With no event logged yet there is no store, and flushing does not create one.
  if (DesktopAnalyticsStore* s = store()) s->Flush();
}

void DesktopAnalytics::SetUserId(std::string_view id) { Say("Analytics", "SetUserId " + MaskSecret(id)); }
void DesktopAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  Say("Analytics", "SetUserProperty " + std::string(name) + "=" + std::string(value));
}
// Built with make_shared, as the client's shared_from_this needs an owning shared_ptr; the same
// holds for the social and match clients below.
std::shared_ptr<RemoteConfig> MakeDesktopRemoteConfig() { return std::make_shared<DesktopRemoteConfig>(); }
std::shared_ptr<Messaging> MakeDesktopMessaging() { return std::make_shared<DesktopMessaging>(); }
std::shared_ptr<CloudStorage> MakeDesktopCloudStorage() { return std::make_shared<DesktopCloudStorage>(); }
std::shared_ptr<Attribution> MakeDesktopAttribution() { return std::make_shared<DesktopAttribution>(); }
std::shared_ptr<GameAnalytics> MakeDesktopGameAnalytics() { return std::make_shared<DesktopGameAnalytics>(); }
std::shared_ptr<SupportDesk> MakeDesktopSupportDesk() { return std::make_shared<DesktopSupportDesk>(); }
std::shared_ptr<Social> MakeDesktopSocial() { return std::make_shared<DesktopSocial>(); }
std::shared_ptr<RealTimeMatches> MakeDesktopRealTimeMatches() { return std::make_shared<DesktopRealTimeMatches>(); }

// ---- Names -----------------------------------------------------------------------------------------

const char* DependencyStatusName(DependencyStatus s) {
  // This table and those below are indexed by the enum's value. Each must list its names in the
  // enum's order from zero, and a new enumerator needs its entry here, or the lookup reads past
  // the end.
  static const char* const kNames[] = {"Available", "UnavailableDisabled", "UnavailableInvalid", "UnavailableMissing",
                                       "UnavailablePermission", "UnavailableUpdating", "UnavailableUpdaterequired",
                                       "UnavailableOther"};
  return kNames[static_cast<int>(s)];
}
const char* Name(GAAdAction v) {
  static const char* const kNames[] = {"Undefined", "Clicked", "Show", "FailedShow", "RewardReceived", "Request", "Loaded"};
  return kNames[static_cast<int>(v)];
}
const char* Name(GAAdType v) {
  static const char* const kNames[] = {"Undefined", "Video", "RewardedVideo", "Playable", "Interstitial", "OfferWall", "Banner"};
  return kNames[static_cast<int>(v)];
}
const char* Name(GAProgressionStatus v) {
  // Value 2 gives "Complete", the word NewProgressionEvent puts in the log.
  static const char* const kNames[] = {"Undefined", "Start", "Complete", "Fail"};
  return kNames[static_cast<int>(v)];
}
const char* Name(GAResourceFlowType v) {
  static const char* const kNames[] = {"Undefined", "Source", "Sink"};
  return kNames[static_cast<int>(v)];
}
const char* Name(InitializationFailureReason r) {
  static const char* const kNames[] = {"PurchasingUnavailable", "NoProductsAvailable", "AppNotKnown"};
  return kNames[static_cast<int>(r)];
}
const char* Name(PurchaseFailureReason r) {
  // Value 4 gives "UserCancelled"; an entry put in the middle shifts all names after it.
  static const char* const kNames[] = {"PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",
                                       "SignatureInvalid", "UserCancelled", "PaymentDeclined", "DuplicateTransaction",
                                       "Unknown"};
  return kNames[static_cast<int>(r)];
}

}  // namespace rt::vendor
