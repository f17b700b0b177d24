/*
 * Forwards events to analytics and sends single endpoint requests without needing a component
 * instance. Its only state is a version prefix, kept apart from the one in VORLUHelper, so setting
 * one does not change the other. SendLog joins the common query, the caller's event part and the
 * current time into one GET.
 */
#include "services/tracker/VORLULight.h"

#include <memory>

#include "framework/platform/NativeInterface.h"
#include "framework/platform/Profile.h"
#include "runtime/Application.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/data/DateTime.h"
#include "runtime/data/Encoding.h"
#include "runtime/net/HttpRequest.h"
#include "runtime/net/Reachability.h"
#include "runtime/vendor/Masking.h"
#include "services/analytics/FirebaseAnalyticsHelper.h"
#include "services/tracker/VORLUHelper.h"

namespace {
std::string& Prefix() {
  static std::string prefix;
  return prefix;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "VORLULight", &VORLULight::Clear);
}  // namespace

void VORLULight::Clear() { Prefix().clear(); }
void VORLULight::SetPrefix(std::string prefix) { Prefix() = std::move(prefix); }

void VORLULight::logEvent(const std::string& eventName, const EventValues& ps) {
  FirebaseAnalyticsHelper::logEvent(eventName, ps);
  // The debug text is built on every call, with no level check before it.
  rt::Log::Info(FirebaseAnalyticsHelper::DebugLine("VORLULight.logEvent:", eventName, ps));
}

std::string VORLULight::AppID() {
  std::string bundle = Pallomir::NativeInterface::GetBundleIdentifier();
  // For com.example.game the result is game.
  std::size_t dot = bundle.rfind('.');
  return dot == std::string::npos ? bundle : bundle.substr(dot + 1);
}

// Values are read afresh on each call, so no Awake has to run first. Format, store and system are
// fixed texts, and the ad revision, attribution id and campaign are not sent.
std::string VORLULight::CommonQuery(bool forLog) {
  auto id = [forLog](const std::string& v) { return forLog ? rt::vendor::MaskSecret(v) : rt::data::UrlEscape(v); };
  std::string q = "log.qrv?a=" + rt::data::UrlEscape(AppID());
  q += "&u=" + id(Pallomir::Profile::UUID());
  q += "&aid=" + id(Pallomir::Profile::ADID());
  q += "&v=" + rt::data::UrlEscape(Pallomir::NativeInterface::GetBundleVersion() + Prefix());
  q += "&f=2&s=GoogleStore";
  q += "&o=" + rt::data::UrlEscape("Linux");
  q += "&d=" + rt::data::UrlEscape(rt::Application::deviceModel());
  q += "&it=" + Pallomir::Profile::InstallTimeStr();
  q += "&iv=" + rt::data::UrlEscape(Pallomir::Profile::InstallVersion() + Prefix());
  return q;
}

// Nothing is queued: an event raised offline is dropped, and a failed request is not repeated. The
// parameter is appended as given, so the caller must escape it.
void VORLULight::SendLog(const std::string& URL, const std::string& param) {
  if (rt::net::Reachability() == rt::net::NetworkReachability::NotReachable) return;
  rt::Log::Info("VORLULight.SendLog logParam : " + CommonQuery(true) + " Param : " + param);
  // Not waited for: the request finishes on its own thread and its answer is not read.
  rt::net::HttpRequest::Get(URL + CommonQuery(false) + param + "&ts=" +
                            rt::data::UrlEscape(rt::data::DateTime::UtcNow().ToString() + " GMT"));
}

// Delegates so that both classes give the same text for the same key.
std::string VORLULight::EncodeWithKey(const std::string& text, const std::string& key) {
  return VORLUHelper::EncodeWithKey(text, key);
}
