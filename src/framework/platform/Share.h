#pragma once
// The support mail and the help links. The mail address and the hosts are the settings asset
// "ShareSettings"; the paths and query keys are fixed.
#include <string>

#include <nlohmann/json_fwd.hpp>

struct ShareSettings {
  std::string supportMail;
  std::string firmHost;
  std::string helpHost;
  static ShareSettings FromJson(const nlohmann::json& json);
  static const ShareSettings& Current();
  static void Set(ShareSettings settings);  // tests
};

class Share {
 public:
  // "mailto:<support>?subject=[<last part of the package>/<version>/<platform>]"
  static void SendFeedback();
  static std::string FeedbackSubject();
  static void ShowPrivacyPolicyNotice();
  // The engine's name of the running platform ("Android" on the device).
  static std::string PlatformName();
};

namespace QVCommon {

class Share {
 public:
  static void SendFeedback();
  static std::string FeedbackUrl();
  static std::string GetPubId();
  static void ShowPrivacyPolicyNotice();
};

}  // namespace QVCommon
