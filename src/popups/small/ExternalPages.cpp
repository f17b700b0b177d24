#include "popups/small/ExternalPages.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/platform/Share.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/data/Encoding.h"
#include "services/consent/ConsentLinks.h"

namespace {

struct State {
  std::optional<StorePageSettings> pages;
  std::function<void(bool)> storeOpener;
};
State& S() {
  static State s;
  return s;
}
const bool kReset = rt::RegisterReset(rt::Layer::Popups, "ExternalPages", [] { S() = State{}; });

bool IsMailAddress(std::string_view address) {
  if (address.empty() || address.size() > 254) return false;
  std::size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size() || address.find('@', at + 1) != std::string_view::npos)
    return false;
  for (char c : address) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f || c == '?' || c == '&' || c == '#') return false;
  }
  return true;
}

bool IsHttps(std::string_view url) {
  constexpr std::string_view scheme = "https:";
  if (url.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}

std::string StoreKey() {
  if (PlatformContext* info = Pallomir::Platform::Info()) return info->storeKey;
  return rt::Resources::LoadSettings<PlatformContext::Settings>("PlatformContext")->storeKey;
}

std::string Fill(const std::string& page, const std::string& id) {
  std::string out = page;
  if (std::size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, rt::data::UrlEscape(id));
  return out;
}

}  // namespace

StorePageSettings StorePageSettings::FromJson(const nlohmann::json& j) {
  return {j.value("appleStorePage", ""), j.value("appleReviewPage", ""), j.value("googleStorePage", ""),
          j.value("googleReviewPage", "")};
}

const StorePageSettings& StorePageSettings::Current() {
  if (!S().pages) S().pages = *rt::Resources::LoadSettings<StorePageSettings>("StorePages");
  return *S().pages;
}

void StorePageSettings::Set(StorePageSettings settings) { S().pages = std::move(settings); }

namespace ExternalPages {

bool SendFeedback(std::string_view caller) {
  const std::string& address = ShareSettings::Current().supportMail;
  std::string link = "mailto:" + address + "?subject=" + Share::FeedbackSubject();
  if (!IsMailAddress(address) || !ConsentLinks::IsOpenable(link)) {
    rt::Log::Warning(std::string(caller) + " : the support address is not a plain mail address; no mail opened");
    return false;
  }
  Share::SendFeedback();
  return true;
}

PlatformContext::StoreType Store() {
  if (PlatformContext* info = Pallomir::Platform::Info()) return info->storeType;
  return rt::Resources::LoadSettings<PlatformContext::Settings>("PlatformContext")->storeType;
}

std::optional<std::string> StorePageUrl(bool reviewPage) {
  const StorePageSettings& pages = StorePageSettings::Current();
  switch (Store()) {
    case PlatformContext::StoreType::AppleStore:
      return Fill(reviewPage ? pages.appleReviewPage : pages.appleStorePage, StoreKey());
    case PlatformContext::StoreType::GoogleStore:
      return Fill(reviewPage ? pages.googleReviewPage : pages.googleStorePage,
                  Pallomir::NativeInterface::GetBundleIdentifier());
    default:
      return std::nullopt;
  }
}

bool OpenStore(std::string_view caller, bool reviewPage) {
  if (auto& opener = S().storeOpener) {
    opener(reviewPage);
    return true;
  }
  std::optional<std::string> url = StorePageUrl(reviewPage);
  if (!url) {
    rt::Log::Warning(std::string(caller) + " : the build's store has no page to open");
    return false;
  }
  if (!ConsentLinks::IsOpenable(*url) || !IsHttps(*url)) {
    rt::Log::Warning(std::string(caller) + " : the store page is not an https link; not opened");
    return false;
  }
  Pallomir::Platform::SetRecoverPoint("tollvane");
  Pallomir::NativeInterface::ApplicationOpenURL(*url);
  return true;
}

void SetStoreOpener(std::function<void(bool)> opener) { S().storeOpener = std::move(opener); }

}  // namespace ExternalPages
