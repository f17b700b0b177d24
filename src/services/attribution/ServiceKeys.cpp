/*
 * Loads the service keys on first use and shares one copy with its callers. Current fills the
 * optional behind Loaded and hands out a reference into it. Set overwrites that copy, and the
 * services reset empties it so that the next Current reads the asset again. FromJson builds the
 * keys from grouped JSON.
 */
#include "services/attribution/ServiceKeys.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "framework/diagnostics/Debugger.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {
std::optional<ServiceKeys>& Loaded() {
  static std::optional<ServiceKeys> keys;
  return keys;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "ServiceKeys", [] { Loaded().reset(); });

// A missing group, a value that is not a string and one that is too long all give an empty text:
// 512 bytes are kept, 513 are refused.
std::string Text(const nlohmann::json& j, const char* group, const char* key) {
  if (!j.is_object()) return {};
  auto g = j.find(group);
  if (g == j.end() || !g->is_object()) return {};
  auto v = g->find(key);
  if (v == g->end() || !v->is_string()) return {};
  const auto& s = v->get_ref<const std::string&>();
  return s.size() <= ServiceKeys::kMaxBytes ? s : std::string();
}
}  // namespace

ServiceKeys ServiceKeys::FromJson(const nlohmann::json& j) {
  ServiceKeys k;
  k.appsFlyerAppKey = Text(j, "attribution", "AppKey");
  k.appsFlyerAppID = Text(j, "attribution", "AppID");
  k.appsFlyerClickURL = Text(j, "attribution", "clickURL");
  k.appsFlyerImpressionURL = Text(j, "attribution", "impressionURL");
  k.helpShiftApiKey = Text(j, "supportDesk", "apiKey");
  k.helpShiftDomainName = Text(j, "supportDesk", "domainName");
  k.helpShiftAppID = Text(j, "supportDesk", "appID");
  k.analyticsLogURL = Text(j, "tracker", "analyticsLogURL");
  k.analytics2LogURL = Text(j, "tracker", "analytics2LogURL");
  return k;
}

// The returned reference ends with the next reset, so callers should fetch it anew rather than
// keep it.
const ServiceKeys& ServiceKeys::Current() {
  if (!Loaded()) {
    Loaded() = *rt::Resources::LoadSettings<ServiceKeys>("ServiceKeys");
    if (Loaded()->appsFlyerAppKey.empty() || Loaded()->helpShiftApiKey.empty())
      Pallomir::Diagnostics::Debugger::LogWarning("ServiceKeys : the attribution or support-desk key is missing");
  }
  return *Loaded();
}

void ServiceKeys::Set(ServiceKeys keys) { Loaded() = std::move(keys); }
