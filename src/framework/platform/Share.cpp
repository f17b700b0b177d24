/*
 * Opens the mail, help and privacy pages outside the application, with links built from the shared
 * settings and the bundle's data. The global Share writes a mail link and a plain terms page,
 * while the one in QVCommon uses the help host with query values. Every opening function sets a
 * recover point first, so that the pause and resume caused by leaving the application are not
 * handled as ordinary ones.
 */
#include "framework/platform/Share.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformContext.h"
#include "framework/platform/Profile.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/data/Encoding.h"
#include "runtime/Reset.h"

namespace {
std::optional<ShareSettings>& Loaded() {
  static std::optional<ShareSettings> settings;
  return settings;
}
const bool kReset = rt::RegisterReset(rt::Layer::Framework, "Share", [] { Loaded().reset(); });

// Always returns at least one part, which the uses of back() and parts[0] rely on. Empty pieces
// are kept: "a..b" gives "a", "" and "b". For the last piece the count is huge, and substr cuts it
// at the end of the text.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}
}  // namespace

ShareSettings ShareSettings::FromJson(const nlohmann::json& j) {
  return {j.value("supportMail", ""), j.value("firmHost", ""), j.value("helpHost", "")};
}

const ShareSettings& ShareSettings::Current() {
  // Loaded on the first call unless Set came earlier; later calls return the same object. A
  // reference must not be kept across a reset, which destroys it.
  if (!Loaded()) Loaded() = *rt::Resources::LoadSettings<ShareSettings>("ShareSettings");
  return *Loaded();
}

void ShareSettings::Set(ShareSettings settings) { Loaded() = std::move(settings); }

std::string Share::PlatformName() {
  switch (rt::Application::platform()) {
    case rt::RuntimePlatform::Android: return "Android";
    case rt::RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    default: return "LinuxPlayer";
  }
}

std::string Share::FeedbackSubject() {
  std::string package = Pallomir::NativeInterface::GetBundleIdentifier();
  // With the identifier "com.studio.puzzle" and version 1.2 on Android, the subject is
  // "[puzzle/1.2/Android]".
  std::string last = Split(package, '.').back();
  return "[" + last + "/" + Pallomir::NativeInterface::GetBundleVersion() + "/" + PlatformName() + "]";
}

void Share::SendFeedback() {
  std::string link = "mailto:" + ShareSettings::Current().supportMail + "?subject=" + FeedbackSubject();
  Pallomir::Platform::SetRecoverPoint("support");
  Pallomir::NativeInterface::ApplicationOpenURL(link);
}

void Share::ShowPrivacyPolicyNotice() {
  Pallomir::Platform::SetRecoverPoint("privacypolicynotice");
  Pallomir::NativeInterface::ApplicationOpenURL("http://" + ShareSettings::Current().firmHost + "/terms.html");
}

namespace QVCommon {

std::string Share::GetPubId() {
  rt::Log::Info("bundleId");
  std::vector<std::string> parts = Split(Pallomir::NativeInterface::GetBundleIdentifier(), '.');
  // The publisher is the third part after "kr" and the second after "com": "kr.co.studio.game" and
  // "com.studio.game" both give "studio". Other prefixes or too few parts give empty text.
  if (parts[0] == "kr") return parts.size() > 2 ? parts[2] : std::string();
  if (parts[0] == "com") return parts.size() > 1 ? parts[1] : std::string();
  return {};
}

std::string Share::FeedbackUrl() {
  using rt::data::UrlEscape;
  PlatformContext* info = Pallomir::Platform::Info();
  // Without a platform context the link is still built, with an empty appid. Blanks are removed
  // before escaping, so "My Game" is sent as "MyGame".
  std::string appID = info ? info->appID : std::string();
  std::erase_if(appID, [](char c) { return c == ' '; });
  std::string pubId = GetPubId();
  rt::Log::Info("pubId : " + pubId);
  // The link carries the advertising id: over HTTPS, each value escaped.
  return "https://" + ShareSettings::Current().helpHost + "/faq/?adid=" + UrlEscape(Pallomir::Profile::ADID()) +
         "&appid=" + UrlEscape(appID) + "&app_version=" + UrlEscape(Pallomir::NativeInterface::GetBundleVersion()) +
         "&os=" + UrlEscape(::Share::PlatformName()) + "&pubid=" + UrlEscape(pubId);
}

void Share::SendFeedback() {
  // Built before the recover point is set, so only the opening itself follows it.
  std::string url = FeedbackUrl();
  Pallomir::Platform::SetRecoverPoint("support");
  Pallomir::NativeInterface::ApplicationOpenURL(url);
}

void Share::ShowPrivacyPolicyNotice() {
  Pallomir::Platform::SetRecoverPoint("privacypolicynotice");
  Pallomir::NativeInterface::ApplicationOpenURL("https://" + ::ShareSettings::Current().helpHost +
                                                "/faq/terms_private?os=" + rt::data::UrlEscape(::Share::PlatformName()));
}

}  // namespace QVCommon
