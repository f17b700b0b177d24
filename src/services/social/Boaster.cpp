/*
 * Runs Facebook logins, shares, photo uploads and likes as routines that start a client call, then
 * wait over frames for its callback to change shared state. Each posting routine first runs
 * coFacebookReadyForPublish, which logs in if needed and sets fbInit once the publish permission
 * is found; without fbInit the request fails. Shares and uploads signal their end through the
 * static flags fbDone and fbCancel, which the event handlers also set, so both are cleared before
 * a new request. Every wait ends after kWaitSeconds at the latest, and client callbacks compare
 * generations so that answers from before a Clear change nothing.
 */
#include "services/social/Boaster.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"
#include "runtime/data/Json.h"
#include "runtime/draw/Texture.h"
#include "runtime/vendor/Masking.h"
#include "runtime/vendor/Services.h"

namespace Pallomir::SocialAPI {
namespace {

using rt::vendor::SocialResult;

// Answers of an earlier run (before the runtime's reset) find another generation and are dropped.
int g_generation = 0;
// Counts the permission lists taken, so a wait can tell a new one from the last.
int g_listsTaken = 0;
const bool kReset = rt::RegisterReset(rt::Layer::Services, "Boaster", &Boaster::Clear);

void Say(const std::string& line) { rt::Log::Info(line); }

std::shared_ptr<rt::vendor::Social> Client() { return rt::vendor::Services::social(); }

// Yields until `done` holds or the bound passes; `late` tells which. Callers make the routine in a
// statement of its own and then yield it: g++ 12 destroys a lambda temporary of a yield expression twice.
rt::Routine WaitFor(std::function<bool()> done, bool* late) {
  *late = false;
  // Unscaled time, so a game paused through its time scale still reaches the bound.
  float end = rt::Time::unscaledTime() + Boaster::kWaitSeconds;
  // The condition is tested before the clock: an answer present on the frame the bound passes
  // still counts as in time, and a condition that already holds ends the wait without yielding.
  while (!done()) {
    if (rt::Time::unscaledTime() >= end) {
      *late = true;
      co_return;
    }
    co_yield nullptr;
  }
}

// A login answer as the log may show it: tokens by their length only.
std::string Redacted(const std::string& raw) {
  auto parsed = Boaster::parseResult(raw);
  if (!parsed) {
    if (raw.empty()) return {};
    // Text that does not parse has no keys to mask by, so only its length is logged: 37 such bytes
    // give "37 bytes that are not a JSON object".
    std::string text = std::to_string(raw.size());
    text += " bytes that are not a JSON object";
    return text;
  }
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    std::string key = it.key();
    // Lower-casing a copy of the key lets one search match "access_token" and "accessToken" alike;
    // the key in the output keeps its spelling.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (key.find("token") != std::string::npos && it->is_string()) *it = rt::vendor::MaskSecret(it->get<std::string>());
  }
  return parsed->dump();
}

// A share's answer: an error, the client's cancelled flag or a "cancelled" true cancels it.
void OnShareAnswer(int generation, const SocialResult& r) {
  if (generation != g_generation) return;
  if (!r.error.empty()) {
    // An error leaves fbDone false and ends the wait through fbCancel alone.
    Boaster::fbDone = false;
    Boaster::fbCancel = true;
    return;
  }
  auto parsed = Boaster::parseResult(r.rawResult);
  if (parsed) {
    auto it = parsed->find("cancelled");
    if (it != parsed->end() && it->is_boolean()) Boaster::fbCancel = it->get<bool>();
  }
  // Applied after the parsed field so that it wins: "cancelled": false in the answer does not undo
  // the client's own cancelled flag.
  if (r.cancelled) Boaster::fbCancel = true;
  // Done means answered, not successful. A cancelled share ends with both flags set, and
  // coFacebookPostMessage takes its verdict from fbCancel.
  Boaster::fbDone = true;
}

bool Refused(const SocialResult& r) {
  if (!r.error.empty() || r.cancelled) return true;
  auto parsed = Boaster::parseResult(r.rawResult);
  // An answer that is no JSON object is not taken as a refusal; the permission list requested
  // afterwards decides.
  if (!parsed) return false;
  auto in = parsed->find("is_logged_in");
  auto cancelled = parsed->find("cancelled");
  return (in != parsed->end() && in->is_boolean() && !in->get<bool>()) ||
         (cancelled != parsed->end() && cancelled->is_boolean() && cancelled->get<bool>());
}

// A routine that cannot be started would never call back, so the failure is reported here and the
// caller still gets an answer.
void Start(rt::Routine routine, const Boaster::BoolCallback& callback) {
  if (!TaskManager::StartRoutine(std::move(routine))) {
    rt::Log::Error("Boaster : the task runner cannot run the request; it fails");
    Platform::SafeCallback(callback, false);
  }
}

// Shared between a waiting routine and its client callback through a shared_ptr: a callback that
// arrives after the wait gave up still writes into live memory, and nobody reads it.
struct Answer {
  bool arrived = false;
  bool refused = false;
  SocialResult result;
};

}  // namespace

// ---- Entry points ----------------------------------------------------------------------------------

void Boaster::FacebookReadyToPublish(BoolCallback callback) { Start(coFacebookReadyForPublish(callback), callback); }

void Boaster::FacebookPost(std::string message, std::string pictureUrl, BoolCallback callback) {
  // The callback is copied into the routine, not moved, because Start needs it too if the runner
  // refuses the routine.
  Start(coFacebookPostMessage(std::move(message), std::move(pictureUrl), callback), callback);
}

void Boaster::FacebookPostImage(Image img, std::string message, BoolCallback callback) {
  // Checked before the routine starts, so a missing image fails at once without bringing up a
  // login.
  if (!img) {
    rt::Log::Error("FacebookPostImage Fail : image is null");
    Platform::SafeCallback(callback, false);
    return;
  }
  Start(coFacebookPostImage(std::move(message), std::move(img), callback), callback);
}

void Boaster::FacebookLikePage(std::string url, BoolCallback callback) {
  Start(coFacebookLikePage(std::move(url), callback), callback);
}

void Boaster::Twit(const std::string&, BoolCallback) {}

// False as long as no list has been taken, which includes the time right after a Clear.
bool Boaster::isPermissionExist(const std::string& perm) {
  return permissions && std::find(permissions->begin(), permissions->end(), perm) != permissions->end();
}

// Only an object within the limits passes; an array, a number or broken text gives nullopt.
// Callers can therefore use find on the result without testing its type.
std::optional<nlohmann::json> Boaster::parseResult(std::string_view raw) {
  rt::data::JsonLimits limits;
  limits.maxBytes = kMaxAnswerBytes;
  limits.maxDepth = 16;
  auto parsed = rt::data::ParseJson(raw, limits);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return std::move(parsed).value();
}

// Tells two cases apart: nullopt means the answer held no list, while an empty vector means it
// held one with nothing usable in it.
std::optional<std::vector<std::string>> Boaster::PermissionsOf(std::string_view raw) {
  auto parsed = parseResult(raw);
  if (!parsed) return std::nullopt;
  auto data = parsed->find("data");
  if (data == parsed->end() || !data->is_array()) return std::nullopt;
  std::vector<std::string> list;
  for (const auto& entry : *data) {
    if (!entry.is_object() || list.size() >= kMaxPermissions) continue;
    auto name = entry.find("permission");
    // Names over the bound are skipped whole, so no shortened name can enter the list and match
    // something else.
    if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().size() > kMaxPermissionBytes) continue;
    // Only what the account granted counts: a declined or expired permission lets nothing be published.
    auto status = entry.find("status");
    // An entry without a status counts as granted; a status that is not text does not. Given a as
    // "granted", b as "declined" and c with no status, the list becomes a and c.
    if (status != entry.end() && !(status->is_string() && status->get<std::string>() == "granted")) continue;
    list.push_back(name->get<std::string>());
  }
  return list;
}

// Returns at once; the list arrives later through the callback. Waiting routines note g_listsTaken
// before the call and watch for it to change. An answer without data leaves both the old list and
// the counter alone, so such a wait runs until its bound.
void Boaster::buildPermissionList() {
  int generation = g_generation;
  Client()->GraphApi("/me/permissions", rt::vendor::HttpMethod::Get, [generation](const SocialResult& r) {
    if (generation != g_generation) return;
    Say("Boaster.buildPermissionList response : " + (r.error.empty() ? r.rawResult : "error " + r.error));
    auto list = PermissionsOf(r.rawResult);
    Diagnostics::Debugger::Assert(list.has_value(), "Boaster.buildPermissionList : the answer has no data");
    if (!list) return;
    std::string joined;
    for (auto& p : *list) joined += (joined.empty() ? "" : ", ") + p;
    permissions = std::move(list);
    // Raised only after permissions has been replaced, so a wait that sees the new count also
    // finds the new list.
    ++g_listsTaken;
    Say("permissionList : " + joined);
  });
}

void Boaster::facebookUploadImage(const std::string& message, const Image& image,
                                  std::function<void(const std::string&)> callback) {
  int generation = g_generation;
  rt::vendor::SocialForm form;
  form.fields["message"] = message;
  // A null image gives no bytes and takes the same path as an image that fails to encode.
  std::vector<std::uint8_t> png = image ? image->EncodeToPNG() : std::vector<std::uint8_t>{};
  if (png.empty()) {
    rt::Log::Error("Boaster.facebookUploadImage : the image cannot be encoded");
    // Set before the callback here as well: coFacebookPostImage's callback turns an empty id into
    // a cancel, and that must be the last word.
    fbDone = true;
    Platform::SafeCallback(callback, std::string());
    return;
  }
  form.binaries.push_back({"image", image->name + ".png", "image/png", std::move(png)});
  Client()->GraphApi(
      "me/photos", rt::vendor::HttpMethod::Post,
      [generation, callback = std::move(callback)](const SocialResult& r) {
        if (generation != g_generation) return;
        if (!r.error.empty()) {
          fbDone = true;
          Platform::SafeCallback(callback, std::string());
          return;
        }
        std::string id;
        if (auto parsed = parseResult(r.rawResult)) {
          auto it = parsed->find("id");
          // An id that is missing, not text or longer than 256 bytes stays empty, which the caller
          // treats as a failed upload.
          if (it != parsed->end() && it->is_string() && it->get_ref<const std::string&>().size() <= 256) id = it->get<std::string>();
        }
        // Done first, so the caller's verdict on the id (an empty one fails the post) is what stays.
        fbDone = true;
        Platform::SafeCallback(callback, id);
      },
      &form);
}

// ---- Routines --------------------------------------------------------------------------------------

rt::Routine Boaster::coFacebookReadyForPublish(BoolCallback callback) {
  // Once the permission has been confirmed, later requests skip login and checks until Clear
  // resets fbInit.
  if (fbInit) {
    Platform::SafeCallback(callback, true);
    co_return;
  }
  fbCancel = false;
  fbDone = false;
  {
    rt::Routine nested = coFacebookLogin();
    co_yield std::move(nested);
  }
  auto social = Client();
  // The login routine hands back no result of its own; whether it worked is read from the client's
  // state and from fbCancel, which it sets when one of its waits runs out.
  if (!social->IsLoggedIn() || fbCancel) {
    Platform::SafeCallback(callback, fbInit);
    co_return;
  }
  // A player who was already logged in made coFacebookLogin return without taking a list. Unless
  // an earlier list is held, this is then false and the permission is requested below.
  if (isPermissionExist(kPublishPermission)) {
    fbInit = true;
    Platform::SafeCallback(callback, true);
    co_return;
  }
  // Logged in without the permission to publish: it alone is asked for.
  Platform::SetRecoverPoint("fb");
  auto answer = std::make_shared<Answer>();
  int generation = g_generation;
  social->LogInWithPublishPermissions({kPublishPermission}, [answer, generation](const SocialResult& r) {
    if (generation != g_generation) return;
    Say("FB.Login2 result:" + Redacted(r.rawResult));
    answer->arrived = true;
    answer->refused = Refused(r);
  });
  bool late = false;
  {
    rt::Routine nested = WaitFor([answer] { return answer->arrived; }, &late);
    co_yield std::move(nested);
  }
  if (late) Say("Boaster : the request for the publish permission was not answered in time");
  // Silence and refusal end the same way, as a cancel, and no permission list is requested.
  if (late || answer->refused) fbCancel = true;
  if (fbCancel) {
    Platform::SafeCallback(callback, fbInit);
    co_return;
  }
  // The account's list says whether the permission was granted.
  int before = g_listsTaken;
  // The count is noted before this call because the client might answer within it. With 2 noted,
  // the new list makes the counter 3 and the wait below ends.
  buildPermissionList();
  {
    rt::Routine nested = WaitFor([before] { return g_listsTaken != before; }, &late);
    co_yield std::move(nested);
  }
  if (late) Say("Boaster : the permission list was not answered in time");
  // WaitFor resets late on entry, so it speaks only of the last wait. After a timeout an older
  // list is not consulted, and fbInit stays as it was.
  if (!late && isPermissionExist(kPublishPermission)) fbInit = true;
  Platform::SafeCallback(callback, fbInit);
}

// Three stages, each with its own bound: the login answer, the client's logged-in state and the
// permission list. The whole can therefore take up to three times kWaitSeconds. A player already
// logged in passes straight through.
rt::Routine Boaster::coFacebookLogin() {
  auto social = Client();
  if (social->IsLoggedIn()) co_return;
  auto answer = std::make_shared<Answer>();
  int generation = g_generation;
  social->LogInWithPublishPermissions({kPublishPermission}, [answer, generation](const SocialResult& r) {
    if (generation != g_generation) return;
    Say("FB.Login result:" + Redacted(r.rawResult));
    answer->arrived = true;
    auto parsed = parseResult(r.rawResult);
    if (parsed) {
      auto it = parsed->find("is_logged_in");
      // Only an explicit false counts as a refusal. After any other answer the wait for IsLoggedIn
      // below decides.
      if (it != parsed->end() && it->is_boolean() && !it->get<bool>()) answer->refused = true;
    }
  });
  bool late = false;
  {
    rt::Routine nested = WaitFor([answer] { return answer->arrived || answer->refused; }, &late);
    co_yield std::move(nested);
  }
  if (late) {
    Say("Boaster : the login was not answered in time");
    fbCancel = true;
    co_return;
  }
  // Returns without setting fbCancel; coFacebookReadyForPublish notices through its IsLoggedIn
  // test.
  if (answer->refused) co_return;
  {
    // The answer alone does not prove the login, so the client's own state is waited for before
    // the permissions are requested.
    rt::Routine nested = WaitFor([social] { return social->IsLoggedIn(); }, &late);
    co_yield std::move(nested);
  }
  if (late) {
    Say("Boaster : the player was not logged in in time");
    fbCancel = true;
    co_return;
  }
  int before = g_listsTaken;
  buildPermissionList();
  {
    rt::Routine nested = WaitFor([before] { return g_listsTaken != before; }, &late);
    co_yield std::move(nested);
  }
  if (late) {
    Say("Boaster : the permission list was not answered in time");
    fbCancel = true;
  }
}

rt::Routine Boaster::coFacebookPostMessage(std::string message, std::string pictureUrl, BoolCallback callback) {
  {
    // No callback is passed because the outcome is read from fbInit once the nested routine has
    // ended.
    rt::Routine nested = coFacebookReadyForPublish(nullptr);
    co_yield std::move(nested);
  }
  if (!fbInit) {
    Platform::SafeCallback(callback, false);
    co_return;
  }
  if (!pictureUrl.empty() && pictureUrl.rfind("https://", 0) != 0 && pictureUrl.rfind("http://", 0) != 0) {
    Say("Boaster.FacebookPost : the picture is not an absolute URL; the message goes without it");
    pictureUrl.clear();
  }
  // The login stage or an earlier post may have left these set, and a stale flag would end the
  // wait below before the share is answered.
  fbCancel = false;
  fbDone = false;
  Platform::SetRecoverPoint("fb");
  int generation = g_generation;
  Client()->FeedShare("", "", "", message, pictureUrl, [generation](const SocialResult& r) { OnShareAnswer(generation, r); });
  bool late = false;
  {
    // Either flag ends the wait, so an event handler can finish it as well as the share's own
    // answer.
    rt::Routine nested = WaitFor([] { return fbDone || fbCancel; }, &late);
    co_yield std::move(nested);
  }
  if (late) {
    Say("Boaster.FacebookPost : the share was not answered in time");
    fbCancel = true;
  }
  Platform::SafeCallback(callback, !fbCancel);
}

rt::Routine Boaster::coFacebookPostImage(std::string message, Image image, BoolCallback callback) {
  {
    rt::Routine nested = coFacebookReadyForPublish(nullptr);
    co_yield std::move(nested);
  }
  if (!fbInit) {
    Platform::SafeCallback(callback, false);
    co_return;
  }
  fbCancel = false;
  fbDone = false;
  int generation = g_generation;
  if (image) {
    // The id gives the verdict: facebookUploadImage has already set fbDone, and an empty id takes
    // it back and sets fbCancel, which still ends the wait.
    facebookUploadImage(message, image, [generation](const std::string& id) {
      if (generation != g_generation) return;
      Say("_imageID  : " + id);
      if (!id.empty()) {
        fbCancel = false;
        fbDone = true;
      } else {
        fbDone = false;
        fbCancel = true;
      }
    });
  } else {
    Platform::SetRecoverPoint("fb");
    Client()->FeedShare("", "", "", message, "", [generation](const SocialResult& r) { OnShareAnswer(generation, r); });
  }
  bool late = false;
  {
    rt::Routine nested = WaitFor([] { return fbDone || fbCancel; }, &late);
    co_yield std::move(nested);
  }
  if (late) {
    Say("Boaster.FacebookPostImage : the upload was not answered in time");
    // The result below is read from fbDone, so a timeout must clear it and not merely set
    // fbCancel.
    fbDone = false;
    fbCancel = true;
  }
  Platform::SafeCallback(callback, fbDone);
}

rt::Routine Boaster::coFacebookLikePage(std::string url, BoolCallback callback) {
  {
    rt::Routine nested = coFacebookReadyForPublish(nullptr);
    co_yield std::move(nested);
  }
  if (!fbInit) {
    Platform::SafeCallback(callback, false);
    co_return;
  }
  // The like keeps its answer in an object of its own and leaves fbDone and fbCancel alone, so the
  // event handlers below cannot end its wait.
  auto answer = std::make_shared<Answer>();
  int generation = g_generation;
  rt::vendor::SocialForm form;
  form.fields["object"] = url;
  Client()->GraphApi(
      "/me/og.likes", rt::vendor::HttpMethod::Post,
      [answer, generation](const SocialResult& r) {
        if (generation != g_generation) return;
        Say("Boaster.FacebookLikePage response : " + (r.error.empty() ? r.rawResult : "error " + r.error));
        answer->arrived = true;
        answer->result = r;
      },
      &form);
  bool late = false;
  {
    rt::Routine nested = WaitFor([answer] { return answer->arrived; }, &late);
    co_yield std::move(nested);
  }
  if (late) Say("Boaster.FacebookLikePage : the like was not answered in time");
  // An error answer is no like.
  Platform::SafeCallback(callback, !late && answer->result.error.empty());
}

// ---- Event handlers --------------------------------------------------------------------------------

void Boaster::facebookLoginFailed(const std::string& error) {
  Say("Facebook login failed: " + error);
  // Ends a share or upload wait at once. The login waits do not watch this flag;
  // coFacebookReadyForPublish reads it after they end.
  fbCancel = true;
}
void Boaster::facebookReauthorizationFailed(const std::string& error) {
  Say("facebookReauthorizationFailed : " + error);
  fbCancel = true;
}
void Boaster::facebookDialogFailed(const std::string& error) {
  Say("facebookDialogFailed: " + error);
  fbCancel = true;
}
// The success value picks which flag is raised; the other keeps its value. False therefore sets
// fbCancel without clearing fbDone.
void Boaster::facebookComposerCompleted(bool didSucceed) {
  Say(std::string("facebookComposerCompletedEvent did succeed: ") + (didSucceed ? "True" : "False"));
  (didSucceed ? fbDone : fbCancel) = true;
}
void Boaster::facebookDialogCompletedWithUrl(const std::string& url) {
  Say("facebookDialogCompletedWithUrl: " + url);
  fbDone = true;
}
void Boaster::facebookGraphRequestCompleted(const std::string& json) {
  Say("facebookGraphRequestCompleted succeed: " + json);
  fbDone = true;
}
void Boaster::facebookGraphRequestFailed(const std::string& error) {
  Say("facebookGraphRequestFailed failed : " + error);
  fbCancel = true;
}
void Boaster::twitterLoginFailed(const std::string& err) {
  Say("twitterLoginFailed : " + err);
  twCancel = true;
}
void Boaster::twitterPostFailed(const std::string& err) {
  Say("twitterPostFailed : " + err);
  twCancel = true;
}
void Boaster::twitterRequestSucceeded(const std::string&) { twDone = true; }
void Boaster::twitterPostSucceeded() { twDone = true; }
void Boaster::twitterSheetCompleted(bool success) { (success ? twDone : twCancel) = true; }

void Boaster::Register() {}

// Returns the class to its state at program start, apart from the generation. With fbInit and the
// permission list gone, the next request goes through the login and permission checks again.
void Boaster::Clear() {
  fbInit = fbCancel = fbDone = false;
  twInit = twCancel = twDone = false;
  permissions.reset();
  // Only ever raised, never reset: a request sent in generation 4 that is answered after this
  // finds 5 and is dropped. Going back to 0 would let old answers match again.
  ++g_generation;
  g_listsTaken = 0;
}

}  // namespace Pallomir::SocialAPI
