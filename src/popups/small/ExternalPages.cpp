/*
 * Checks a link before a facade opens it, for the support mail and for the store page. Each trip
 * reads the configured address or link, tests its form, then either logs a warning and returns
 * false or calls the facade and returns true.
 */
#include "popups/small/ExternalPages.h"

#include <cctype>

#include "app/store/IAPHelper.h"
#include "app/store/Tollvane.h"
#include "framework/platform/Platform.h"
#include "framework/platform/Share.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "services/consent/ConsentLinks.h"

namespace {

// Wants exactly one "@" with something on both sides: "a@b" passes, while "@b", "a@" and "a@b@c"
// fail.
bool IsMailAddress(std::string_view address) {
  if (address.empty() || address.size() > 254) return false;
  std::size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size() || address.find('@', at + 1) != std::string_view::npos)
    return false;
  for (char c : address) {
    // Without the cast, a byte of 0x80 or above could be negative where char is signed, and would
    // be refused as a control character.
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

}  // namespace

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

bool OpenStore(std::string_view caller, bool reviewPage) {
  // The facade's own link, checked before the facade opens it.
  const std::string url = Pallomir::Store::IAPHelper::Get()->StoreUrl(std::nullopt, reviewPage);
  if (url.empty()) {
    rt::Log::Warning(std::string(caller) + " : the build's store has no page to open");
    return false;
  }
  if (!ConsentLinks::IsOpenable(url) || !IsHttps(url)) {
    rt::Log::Warning(std::string(caller) + " : the store page is not an https link; not opened");
    return false;
  }
  // Takes the same arguments as StoreUrl above; if they differed, the page checked would not be
  // the page opened.
  Pallomir::Store::Tollvane::OpenStore(std::nullopt, reviewPage);
  return true;
}

}  // namespace ExternalPages
