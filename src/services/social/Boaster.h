#pragma once
// Posting to the player's social-network account: making sure the player is logged in with the
// permission to publish, posting a message with a picture link, posting a picture, liking a page.
// Nothing in the game calls it yet. Every callback takes a bool (a text for facebookUploadImage) and
// may be empty. The handlers of the native dialogs' result events log a line and set a flag; nothing
// connects them. All of it runs on the main thread; its lines go to the engine log.
//
// Every wait for an answer of the network's client ends within kWaitSeconds (unscaled), as a failure.
// A missing publish permission is asked for alone: the app's other permissions stay as they are.
//
// fbCancel and fbDone are shared by all operations: one publishing operation at a time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Routine.h"

namespace rt {
class Texture2D;
}

namespace Pallomir::SocialAPI {

class Boaster {
 public:
  using Image = std::shared_ptr<rt::Texture2D>;
  using BoolCallback = std::function<void(bool)>;

  static constexpr float kWaitSeconds = 30.f;
  static constexpr const char* kPublishPermission = "publish_actions";
  static constexpr std::size_t kMaxAnswerBytes = 256u << 10;
  static constexpr std::size_t kMaxPermissions = 256;
  static constexpr std::size_t kMaxPermissionBytes = 128;

  inline static bool fbInit = false;
  inline static bool fbCancel = false;
  inline static bool fbDone = false;
  // The permissions the account holds, as last read; none until first read.
  inline static std::optional<std::vector<std::string>> permissions;
  inline static bool twInit = false;
  inline static bool twCancel = false;
  inline static bool twDone = false;

  static void FacebookReadyToPublish(BoolCallback callback);
  static void FacebookPost(std::string message, std::string pictureUrl, BoolCallback callback);
  static void FacebookPostImage(Image img, std::string message, BoolCallback callback);
  static void FacebookLikePage(std::string url, BoolCallback callback);
  // Does nothing; the callback is not called.
  static void Twit(const std::string& message, BoolCallback callback);

  static bool isPermissionExist(const std::string& perm);
  static void buildPermissionList();
  static void facebookUploadImage(const std::string& message, const Image& image,
                                  std::function<void(const std::string&)> callback);
  // An answer's raw text as a JSON object (none when it is not one, or past the bounds).
  static std::optional<nlohmann::json> parseResult(std::string_view raw);
  // The granted permissions of a "/me/permissions" answer (none without a "data" list).
  static std::optional<std::vector<std::string>> PermissionsOf(std::string_view raw);

  static void facebookLoginFailed(const std::string& error);
  static void facebookReauthorizationFailed(const std::string& error);
  static void facebookDialogFailed(const std::string& error);
  static void facebookComposerCompleted(bool didSucceed);
  static void facebookDialogCompletedWithUrl(const std::string& url);
  static void facebookGraphRequestCompleted(const std::string& json);
  static void facebookGraphRequestFailed(const std::string& error);
  static void twitterLoginFailed(const std::string& err);
  static void twitterPostFailed(const std::string& err);
  static void twitterRequestSucceeded(const std::string& obj);
  static void twitterPostSucceeded();
  static void twitterSheetCompleted(bool success);

  static rt::Routine coFacebookReadyForPublish(BoolCallback callback);
  static rt::Routine coFacebookLogin();
  static rt::Routine coFacebookPostMessage(std::string message, std::string pictureUrl, BoolCallback callback);
  static rt::Routine coFacebookPostImage(std::string message, Image image, BoolCallback callback);
  static rt::Routine coFacebookLikePage(std::string url, BoolCallback callback);

  // Carries the class in the program; does nothing.
  static void Register();
  static void Clear();  // the runtime's reset
};

}  // namespace Pallomir::SocialAPI
