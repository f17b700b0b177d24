/*
 * Calls Android and the game's Java plugin, either for a direct result or for an answer that comes
 * later. A later answer follows one path: the callback is kept in a member slot under mutex_, a
 * new listener proxy is set, and then the request is sent. The proxy's handler calls Answer, which
 * empties the slot and queues the callback for the main thread. If the host refuses the listener
 * or the request, Refused empties the slot instead. Direct queries pass through Checked, which
 * logs a Java exception and hands the value on.
 */
#include "framework/platform/AndroidExt.h"

#include <fstream>
#include <utility>

#include "framework/diagnostics/Debugger.h"
#include "framework/tasks/MainThreadKeeper.h"
#include "framework/platform/NativeInterfaceManager.h"
#include "runtime/Application.h"
#include "runtime/Log.h"

namespace Pallomir::Native {

using rt::android::JavaClass;
using rt::android::JavaObject;
using rt::android::JavaType;
using rt::android::JavaValue;

namespace {
JavaClass Plugin() { return JavaClass(AndroidExt::kPluginClass); }

// A host failure is logged and answered neutrally.
JavaValue Checked(JavaValue v, std::string_view op) {
  if (v.isException()) rt::Log::Error("AndroidExt." + std::string(op) + " fail : " + v.error());
  return v;
}

// A request is open only when both the listener and the request reached the host.
bool Sent(JavaValue listener, std::string_view listenerOp, const std::function<JavaValue()>& request,
          std::string_view requestOp) {
  // The listener call has already run when this function is entered, since its result is passed by
  // value, while the request is still an uncalled function. A failed setListener therefore keeps
  // the request from being sent, as nothing could receive its answer.
  if (Checked(std::move(listener), listenerOp).isException()) return false;
  return !Checked(request(), requestOp).isException();
}

// Answers reach game state only on the main thread.
void OnMain(std::function<void()> action) { MainThreadKeeper::AddQueue(std::move(action)); }

// Called before a request goes out, so that the queue is ready for the answer. On another thread
// the step is skipped and the keeper must already have been set up.
void EnsureKeeper() {
  if (rt::Application::IsMainThread()) MainThreadKeeper::Instance()->Initialize();
}

// A request the host refused gets no answer from it: its stored callback is taken back (so it blocks
// nothing) and what the caller lost is logged; `answer`, when given, delivers the neutral answer.
template <class Callback>
void Refused(std::mutex& mutex, Callback& slot, const std::string& lost, std::function<void(Callback&)> answer) {
  Callback cb;
  {
    std::lock_guard lock(mutex);
    cb = std::move(slot);
    // A moved-from callback need not be empty, so the slot is cleared explicitly. For an alert, a
    // slot left filled would block the next one.
    slot = nullptr;
  }
  rt::Log::Error(lost);
  // The lambda is mutable because answer takes the callback by non-const reference. Photo and
  // album requests pass no answer function, so for them the loss is only logged.
  if (cb && answer) OnMain([cb, answer]() mutable { answer(cb); });
}

// The plugin's parameterless constructor, for the calls that go through an instance.
JavaValue CallThroughInstance(JavaType result, std::string_view method, rt::android::JavaArgs args) {
  JavaObject instance = Checked(Plugin().New(), "new").AsObject();
  JavaValue v = Checked(Plugin().CallStaticWith(result, method, args), method);
  instance.Release();
  return v;
}
}  // namespace

// The member pointer lets one function serve the slots of different callback types. A callback
// still waiting in the slot is replaced without being called.
template <class Callback>
void AndroidExt::Keep(Callback AndroidExt::*slot, Callback callback) {
  std::lock_guard lock(mutex_);
  this->*slot = std::move(callback);
}

// Delivers one answer for one request. The weak pointer is locked first, so an answer that arrives
// after the AndroidExt object is gone is dropped.
template <class Callback, class... Args>
void AndroidExt::Answer(const std::weak_ptr<AndroidExt>& self, Callback AndroidExt::*slot, Args... args) {
  auto me = self.lock();
  if (!me) return;
  Callback cb;
  {
    std::lock_guard lock(me->mutex_);
    // Taking the callback and clearing the slot under one lock means that a second answer to the
    // same request finds nothing to call.
    cb = std::exchange((*me).*slot, nullptr);
  }
  // Queued after the lock is released, with the arguments copied because the call runs later. When
  // the callback runs the slot is already free, so it may start a new request of the same kind.
  if (cb) OnMain([cb = std::move(cb), args...] { cb(args...); });
}

JavaObject AndroidExt::CurrentActivity() {
  return JavaClass(kPlayerClass).GetStatic(JavaType::Object, "currentActivity").AsObject();
}

// Returns a country code such as "US", not a language. On Android the first non-empty result is
// cached, and while it is empty the lookup is repeated; elsewhere the country is read again for
// each call. The lock guards the cached text.
std::string AndroidExt::GetCurrentLocaleID() {
  std::lock_guard lock(mutex_);
  if (!rt::android::IsAndroid()) locale_ = DesktopCountry();
  if (locale_.empty()) {
    JavaObject locale = Checked(JavaClass("java.util.Locale").CallStatic(JavaType::Object, "getDefault"), "Locale").AsObject();
    locale_ = Checked(locale.Call(JavaType::String, "getCountry"), "getCountry").AsString();
  }
  rt::Log::Info("Current Locale : " + locale_);
  return locale_;
}

std::string AndroidExt::AdvertiserIdentifier() {
  // A failure returns the literal text "empty", not an empty string, so callers have to compare
  // with that word.
  auto fail = [](const std::string& why) {
    rt::Log::Warning("AndroidExt.AdvertiserIdentifier fail : " + why);
    return std::string("empty");
  };
  JavaValue activityValue = JavaClass(kPlayerClass).GetStatic(JavaType::Object, "currentActivity");
  if (!activityValue.ok()) return fail(activityValue.isException() ? activityValue.error() : "player class is null");
  JavaObject activity = activityValue.AsObject();
  if (!activity) return fail("currentActivity is null");
  JavaClass client("com.google.android.gms.ads.identifier.AdvertisingIdClient");
  JavaValue info = client.CallStatic(JavaType::Object, "getAdvertisingIdInfo", activity);
  // An exception, a call that gave no usable value and a null result are told apart only for the
  // log line; each ends in the same "empty" answer.
  if (info.isException()) return fail(info.error());
  if (!info.ok()) return fail("AdIdClient is null");
  if (info.isNull()) return fail("AdInfo is null");
  JavaValue id = info.AsObject().Call(JavaType::String, "getId");
  if (!id.ok()) return fail(id.isException() ? id.error() : "AdInfo is null");
  return id.AsString();
}

std::string AndroidExt::GetBundleVersion() {
  if (!rt::android::IsAndroid()) return "1.0";
  JavaObject activity = CurrentActivity();
  std::string package = Checked(activity.Call(JavaType::String, "getPackageName"), "getPackageName").AsString();
  JavaObject manager = Checked(activity.Call(JavaType::Object, "getPackageManager"), "getPackageManager").AsObject();
  // Each step needs the object from the one before: activity, package manager, package info,
  // version name. Each is checked under its own name, so the log shows where the chain broke. The
  // 0 asks for no optional package data.
  JavaObject info = Checked(manager.Call(JavaType::Object, "getPackageInfo", package, 0), "getPackageInfo").AsObject();
  return Checked(info.Get(JavaType::String, "versionName"), "versionName").AsString();
}

std::string AndroidExt::GetBundleIdentifier() {
  if (!rt::android::IsAndroid()) return "com.pallomir.unknown";
  return Checked(CurrentActivity().Call(JavaType::String, "getPackageName"), "getPackageName").AsString();
}

// Climbs from the window to its decor view and on to the root view, whose pixel size is returned.
// Android reports 0 by 0 for a view that has not been laid out yet.
rt::Vector2 AndroidExt::GetContentSize() {
  JavaObject view = Checked(CurrentActivity().Call(JavaType::Object, "getWindow"), "getWindow").AsObject();
  view = Checked(view.Call(JavaType::Object, "getDecorView"), "getDecorView").AsObject();
  view = Checked(view.Call(JavaType::Object, "getRootView"), "getRootView").AsObject();
  return {static_cast<float>(Checked(view.Call(JavaType::Int, "getWidth"), "getWidth").AsInt()),
          static_cast<float>(Checked(view.Call(JavaType::Int, "getHeight"), "getHeight").AsInt())};
}

rt::Vector2 AndroidExt::GetDeviceSize() {
  JavaObject point = CallThroughInstance(JavaType::Object, "GetDeviceSize", {}).AsObject();
  return {static_cast<float>(point.Get(JavaType::Int, "x").AsInt()),
          static_cast<float>(point.Get(JavaType::Int, "y").AsInt())};
}

bool AndroidExt::CanOpenURL(const std::string& url) {
  return CallThroughInstance(JavaType::Bool, "CanOpenURL", {url}).AsBool();
}
void AndroidExt::OpenURL(const std::string& url) { CallThroughInstance(JavaType::Void, "OpenURL", {url}); }
void AndroidExt::OpenStore(const std::string& appid) { CallThroughInstance(JavaType::Void, "OpenStore", {appid}); }

void AndroidExt::SystemAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                             const std::optional<std::string>& negativeButton, BoolCallback callback) {
  // A missing second label selects the one-button form; a label that is present but empty still
  // goes through the two-button overload.
  if (negativeButton)
    ShowAlert(title, message, positiveButton, *negativeButton, std::move(callback));
  else
    ShowAlert(title, message, positiveButton, std::move(callback));
}

void AndroidExt::ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                           BoolCallback callback) {
  ShowAlert(title, message, positiveButton, std::string(), std::move(callback));
}

void AndroidExt::ShowAlert(const std::string& title, const std::string& message, const std::string& positiveButton,
                           const std::string& negativeButton, BoolCallback callback) {
  {
    std::lock_guard lock(mutex_);
    // A filled slot doubles as the sign that an alert is open. The second caller's callback is
    // dropped without being called, and the open alert keeps its own callback and label.
    if (alertCallback_) {
      rt::Log::Info("alertCallBack is not null!! 2nd call is ignored..");
      return;
    }
    // Tested before the slot is filled: with no host to answer, the slot would stay taken and
    // later alerts would be ignored.
    if (!rt::android::IsAndroid()) return;
    // An empty callback is replaced by one that does nothing, because the slot must be non-empty
    // to mark the alert as open.
    alertCallback_ = callback ? std::move(callback) : BoolCallback([](bool) {});
    positiveButton_ = positiveButton;
  }
  EnsureKeeper();
  // A weak pointer keeps the Java side's hold on the proxy from prolonging this object's life. It
  // works only while the object is owned by a shared_ptr; otherwise lock() yields null and answers
  // are dropped.
  std::weak_ptr<AndroidExt> self = weak_from_this();
  auto proxy = NativeInterfaceManager::Create();
  proxy->onAlertButtonClicked = [self](const std::string& label) {
    rt::Log::Info("alertButtonClickedEvent: " + label);
    bool positive = false;
    if (auto me = self.lock()) {
      std::lock_guard lock(me->mutex_);  // a new alert (and label) waits until this one is answered
      // The host reports the label that was pressed: with "OK" as the positive button, "OK" gives
      // true and "Cancel" gives false. Two equal labels would both give true.
      positive = label == me->positiveButton_;
    }
    Answer(self, &AndroidExt::alertCallback_, positive);
  };
  proxy->onAlertButtonCanceled = [self] {
    rt::Log::Info("alertCanceledEvent");
    Answer(self, &AndroidExt::alertCallback_, false);
  };
  // Taking the callback back on refusal also reopens the slot, so the next alert can be shown.
  if (!Sent(Plugin().CallStatic(JavaType::Void, "setListener", proxy), "setListener",
            [&] { return Plugin().CallStatic(JavaType::Void, "showAlert", title, message, positiveButton, negativeButton); },
            "showAlert"))
    Refused<BoolCallback>(mutex_, alertCallback_,
                          "AndroidExt.ShowAlert : the alert \"" + title + "\" was not shown; it is answered as not pressed",
                          [](BoolCallback& cb) { cb(false); });
}

void AndroidExt::ShowWebPage(const std::string&) { rt::Log::Error("ShowWebPage need Etcetera Module Installed"); }

void AndroidExt::ChoosePhotoAlbum(TextureCallback) {
  rt::Log::Error("ChoosePhotoAlbum need Etcetera Module Installed");
}

bool AndroidExt::HasSystemFeature(const std::string& feature) {
  JavaObject manager = Checked(CurrentActivity().Call(JavaType::Object, "getPackageManager"), "getPackageManager").AsObject();
  bool has = Checked(manager.Call(JavaType::Bool, "hasSystemFeature", feature), "hasSystemFeature").AsBool();
  rt::Log::Info("AndroidExt.hasSystemFeature for " + feature + " returned " + (has ? "True" : "False"));
  return has;
}

bool AndroidExt::HasCamera() {
  int n = Checked(JavaClass("android.hardware.Camera").CallStatic(JavaType::Int, "getNumberOfCameras"), "Camera").AsInt();
  rt::Log::Info("AndroidExt.Camera.getNumberOfCameras : " + std::to_string(n));
  return n > 0;
}

void AndroidExt::HasImageSharePermission(const std::string& permission, BoolCallback callback) {
  Diagnostics::Debugger::Log("AndroidExt.HasImageSharePermission : permissionKey - ", permission);
  // State 2 answers true at once, state 1 asks the user, and any other value answers false. The
  // direct answers run on the caller's thread before this returns, while the asked one comes later
  // through the main-thread queue. The callback is called without a test, so it must not be empty.
  int state = HasPermission(permission);
  if (state == 2) {
    callback(true);
  } else if (state == 1) {
    GrantPermission(permission, [callback](int granted) { callback(granted == 2); });
  } else {
    callback(false);
  }
}

void AndroidExt::ShowShare(const std::string& title, const std::string& message, Texture texture,
                           BoolCallback callback) {
  // The permission answer may come much later, so the lambda holds copies of its inputs and only a
  // weak pointer to this object.
  std::weak_ptr<AndroidExt> self = weak_from_this();
  HasImageSharePermission("android.permission.WRITE_EXTERNAL_STORAGE", [self, title, message, texture,
                                                                        callback](bool granted) {
    auto me = self.lock();
    if (!me) return;
    // Without the permission or a picture, the text-only share takes over and gets the callback.
    if (!granted || !texture) {
      me->ShowShare(title, message, callback);
      return;
    }
    std::string path = rt::Application::persistentDataPath() + "/shot.png";
    {
      // The inner block closes the stream, and so writes out its buffer, before the file is
      // checked and shared. The name is fixed, so a new picture replaces the last one.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      std::string png = texture->EncodeToPNG();
      out.write(png.data(), static_cast<std::streamsize>(png.size()));
      if (!out) rt::Log::Error("AndroidExt.ShowShare cannot write " + path);
    }
    JavaClass intentClass("android.content.Intent");
    JavaObject intent = Checked(intentClass.New(), "Intent").AsObject();
    // setAction, setType and putExtra change the intent in place and return that same intent, so
    // their results can be ignored.
    intent.Call(JavaType::Object, "setAction", intentClass.GetStatic(JavaType::String, "ACTION_SEND").AsString());
    intent.Call(JavaType::Object, "setType", "image/*");
    intent.Call(JavaType::Object, "putExtra", intentClass.GetStatic(JavaType::String, "EXTRA_SUBJECT").AsString(), title);
    intent.Call(JavaType::Object, "putExtra", intentClass.GetStatic(JavaType::String, "EXTRA_TITLE").AsString(), title);
    intent.Call(JavaType::Object, "putExtra", intentClass.GetStatic(JavaType::String, "EXTRA_TEXT").AsString(), message);
    JavaObject file = Checked(JavaClass("java.io.File").New(path), "File").AsObject();
    JavaObject uri = Checked(JavaClass("android.net.Uri").CallStatic(JavaType::Object, "fromFile", file), "Uri").AsObject();
    // The picture is attached only if the file is there; after a failed write that left no file,
    // the intent carries just the title and message.
    if (file.Call(JavaType::Bool, "exists").AsBool())
      intent.Call(JavaType::Object, "putExtra", intentClass.GetStatic(JavaType::String, "EXTRA_STREAM").AsString(), uri);
    if (Checked(CurrentActivity().Call(JavaType::Void, "startActivity", intent), "startActivity").isException())
      rt::Log::Error("AndroidExt.ShowShare : the picture share was not started");
  });
}

void AndroidExt::ShowShare(const std::string& title, const std::string& message, BoolCallback callback) {
  if (!rt::android::IsAndroid()) return;
  // Kept only after the platform test, so the slot is not filled where no host can answer.
  Keep(&AndroidExt::showShareCallback_, std::move(callback));
  EnsureKeeper();
  std::weak_ptr<AndroidExt> self = weak_from_this();
  auto proxy = NativeInterfaceManager::Create();
  // The flag means cancelled, so true is the negative answer here, unlike in the alert and
  // permission callbacks. The refusal below answers true for the same reason.
  proxy->onShareClosed = [self](bool isCanceled) {
    rt::Log::Info("shareClosedEvent");
    Answer(self, &AndroidExt::showShareCallback_, isCanceled);
  };
  if (!Sent(Plugin().CallStatic(JavaType::Void, "setListener", proxy), "setListener",
            [&] { return Plugin().CallStatic(JavaType::Void, "showShare", title, message); }, "showShare"))
    Refused<BoolCallback>(mutex_, showShareCallback_,
                          "AndroidExt.ShowShare : the share sheet was not opened; it is answered as cancelled",
                          [](BoolCallback& cb) { cb(true); });
}

// Sets no listener and keeps no callback, so it leaves a share that is still waiting for its
// answer in place.
void AndroidExt::ShowShare(const std::string& title, const std::string& message) {
  if (!rt::android::IsAndroid()) return;
  Checked(Plugin().CallStatic(JavaType::Void, "showShare", title, message), "showShare");
}

void AndroidExt::TakePhoto(int width, int height, const std::string& fileName, TextCallback callback) {
  if (!rt::android::IsAndroid()) return;
  Keep(&AndroidExt::takePhotoCallback_, std::move(callback));
  EnsureKeeper();
  std::weak_ptr<AndroidExt> self = weak_from_this();
  auto proxy = NativeInterfaceManager::Create();
  // Only success reaches the callback, with the path of the photo. Cancelling writes a log line
  // and leaves the callback in its slot until a later TakePhoto replaces it.
  proxy->onTakePhotoSucceeded = [self](const std::string& path) {
    rt::Log::Info("takePhotoSucceededEvent: " + path);
    Answer(self, &AndroidExt::takePhotoCallback_, path);
  };
  proxy->onTakePhotoCanceled = [] { rt::Log::Info("takePhotoCanceledEvent: "); };
  if (!Sent(Plugin().CallStatic(JavaType::Void, "setListener", proxy), "setListener",
            [&] { return Plugin().CallStatic(JavaType::Void, "takePhoto", width, height, fileName); }, "takePhoto"))
    Refused<TextCallback>(mutex_, takePhotoCallback_,
                          "AndroidExt.TakePhoto : the camera was not opened; no photo will come", nullptr);
}

// Takes the same steps as TakePhoto with a slot of its own, so choosing a picture does not replace
// a waiting photo callback. Here too, cancelling is only logged.
void AndroidExt::SelectAlbum(int width, int height, const std::string& fileName, TextCallback callback) {
  if (!rt::android::IsAndroid()) return;
  Keep(&AndroidExt::selectAlbumCallback_, std::move(callback));
  EnsureKeeper();
  std::weak_ptr<AndroidExt> self = weak_from_this();
  auto proxy = NativeInterfaceManager::Create();
  proxy->onSelectAlbumSucceeded = [self](const std::string& path) {
    rt::Log::Info("selectAlbumSucceededEvent: " + path);
    Answer(self, &AndroidExt::selectAlbumCallback_, path);
  };
  proxy->onSelectAlbumCanceled = [] { rt::Log::Info("selectAlbumCanceledEvent: "); };
  if (!Sent(Plugin().CallStatic(JavaType::Void, "setListener", proxy), "setListener",
            [&] { return Plugin().CallStatic(JavaType::Void, "selectAlbum", width, height, fileName); }, "selectAlbum"))
    Refused<TextCallback>(mutex_, selectAlbumCallback_,
                          "AndroidExt.SelectAlbum : the album was not opened; no picture will come", nullptr);
}

void AndroidExt::MakePlusOneButton(const std::string& url, const std::string& annotation, int size, int x, int y) {
  if (!rt::android::IsAndroid()) return;
  Checked(Plugin().CallStatic(JavaType::Void, "makePlusOneButton", url, annotation, size, x, y), "makePlusOneButton");
}

void AndroidExt::RemovePlusOneButton() {
  if (!rt::android::IsAndroid()) return;
  Checked(Plugin().CallStatic(JavaType::Void, "removePlusOneButton"), "removePlusOneButton");
}

int AndroidExt::GetMediaVolume() { return Checked(Plugin().CallStatic(JavaType::Int, "GetMediaVolume"), "GetMediaVolume").AsInt(); }
void AndroidExt::SetMediaVolume(int volume) {
  Checked(Plugin().CallStatic(JavaType::Void, "SetMediaVolume", volume), "SetMediaVolume");
}

// Passes the host's number on unchanged; HasImageSharePermission takes 2 as granted. A refused
// request is answered with 0, which that test reads as not granted.
void AndroidExt::GrantPermission(const std::string& permission, IntCallback callback) {
  Diagnostics::Debugger::Log("AndroidExt.GrantPermission : ", permission);
  Keep(&AndroidExt::permissionGrantedCallback_, std::move(callback));
  EnsureKeeper();
  std::weak_ptr<AndroidExt> self = weak_from_this();
  auto proxy = NativeInterfaceManager::Create();
  proxy->onPermissionGranted = [self](int granted) {
    Diagnostics::Debugger::Log("AndroidExt.PermissionRequestCallback : permissionGranted - ", granted);
    Answer(self, &AndroidExt::permissionGrantedCallback_, granted);
  };
  if (!Sent(Plugin().CallStatic(JavaType::Void, "setListener", proxy), "setListener",
            [&] { return Plugin().CallStatic(JavaType::Void, "grantPermission", CurrentActivity(), permission); },
            "grantPermission"))
    Refused<IntCallback>(mutex_, permissionGrantedCallback_,
                         "AndroidExt.GrantPermission : " + permission + " was not asked for; it is answered as not granted",
                         [](IntCallback& cb) { cb(0); });
}

// Returns the plugin's state number, not a yes or no: HasImageSharePermission treats 2 as granted
// and 1 as still to be asked, so testing for non-zero would mix the two.
int AndroidExt::HasPermission(const std::string& permission) {
  Diagnostics::Debugger::Log("AndroidExt.HasPermission: ", permission);
  return Checked(Plugin().CallStatic(JavaType::Int, "HasPermission", permission), "HasPermission").AsInt();
}

int AndroidExt::GetBannerHeightInPixel(const rt::vendor::AdSize& adSize) {
  JavaClass sizeClass("com.google.android.gms.ads.AdSize");
  // A smart banner has no fixed width and height, so the SDK's own constant stands for it; other
  // sizes build an AdSize from the two numbers. Either way the helper receives a Java object and
  // works out the height.
  JavaValue javaSize = adSize.smart ? sizeClass.GetStatic(JavaType::Object, "SMART_BANNER")
                                    : sizeClass.New(adSize.width, adSize.height);
  return Checked(JavaClass(kAdMobHelperClass).CallStatic(JavaType::Int, "GetBannerHeightInPixel", javaSize.AsObject()),
                 "GetBannerHeightInPixel")
      .AsInt();
}

int64_t AndroidExt::GetUsedMemoryByMegabytes() {
  return Checked(Plugin().CallStatic(JavaType::Long, "getPSS"), "getPSS").AsLong();
}

void AndroidExt::InitWebReloadManager() { Diagnostics::Debugger::Log("AndroidExt.InitWebGLManager no implemented"); }

}  // namespace Pallomir::Native
