/*
 * Builds the query of an impression or click postback and sends it as an HTTP GET. Each send
 * method has its query method add the fixed publisher and cost fields to the caller's list, check
 * the required keys and assemble the text. An empty query means a refused list and stops the send.
 * Otherwise SendEventLog runs as a routine and checks network and consent itself before it makes
 * the request.
 */
#include "services/attribution/AppsFlyerCustomSender.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/NativeInterface.h"
#include "framework/platform/Platform.h"
#include "framework/tasks/TaskManager.h"
#include "runtime/data/Encoding.h"
#include "runtime/net/HttpRequest.h"
#include "runtime/net/Reachability.h"
#include "services/attribution/ServiceKeys.h"

using Pallomir::Diagnostics::Debugger;

const char* const AppsFlyerCustomSender::pubid = "pallomir";
const char* const AppsFlyerCustomSender::cost_model = "CPI";
const char* const AppsFlyerCustomSender::cost_currency = "USD";

const std::vector<std::string>& AppsFlyerCustomSender::keys() {
  static const std::vector<std::string> k{"appid", "af_siteid", "af_ad", "pid", "af_cost_model", "af_cost_currency", "af_cost_value", "c"};
  return k;
}

// Read from the platform once and kept for the whole run; later calls return the first result.
const std::string& AppsFlyerCustomSender::adid() {
  static const std::string id = Pallomir::NativeInterface::StaticAdvertiserIdentifier();
  return id;
}

// Insertion order matters because Rest writes the query fields in the order of this list.
void AppsFlyerCustomSender::Set(Params& ps, const std::string& key, const std::string& value) {
  for (auto& [k, v] : ps)
    if (k == key) {
      v = value;
      return;
    }
  ps.emplace_back(key, value);
}

namespace {
// The pointer aims into ps, so adding a parameter may leave it dangling; the query methods call
// AddCosts before they look up the app id.
const std::string* Find(const AppsFlyerCustomSender::Params& ps, const std::string& key) {
  for (const auto& [k, v] : ps)
    if (k == key) return &v;
  return nullptr;
}
std::string Readable(const AppsFlyerCustomSender::Params& ps) {
  std::string out;
  for (const auto& [k, v] : ps) out += (out.empty() ? "" : ", ") + k + ":" + v;
  return "{" + out + "}";
}
// "id" + appid + "?" for a numeric store id, appid + "?" otherwise.
std::string Path(const std::string& appid) {
  bool digit = std::any_of(appid.begin(), appid.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  return (digit ? "id" : "") + rt::data::UrlEscape(appid) + "?";
}
// Values are escaped, keys go in as they are. The app id is left out because Path has already
// placed it: appid=x, pid=pallomir, c=a gives "&pid=pallomir&c=a".
std::string Rest(const AppsFlyerCustomSender::Params& ps) {
  std::string out;
  for (const auto& [k, v] : ps)
    if (k != "appid") out += "&" + k + "=" + rt::data::UrlEscape(v);
  return out;
}
void AddCosts(AppsFlyerCustomSender::Params& ps) {
  AppsFlyerCustomSender::Set(ps, "pid", AppsFlyerCustomSender::pubid);
  AppsFlyerCustomSender::Set(ps, "af_cost_model", AppsFlyerCustomSender::cost_model);
  AppsFlyerCustomSender::Set(ps, "af_cost_currency", AppsFlyerCustomSender::cost_currency);
}
}  // namespace

// Tests for presence alone, so a key with an empty value passes. The first missing key ends the
// check and is named in the log.
bool AppsFlyerCustomSender::ValidateParameters(const Params& param) {
  for (const std::string& key : keys())
    if (!Find(param, key)) {
      Debugger::Log("AppsFlyerCustomSender.ValidateParameters::paramters are invalid!!! (", key, ")");
      return false;
    }
  return true;
}

std::string AppsFlyerCustomSender::ImpressionQuery(Params& ps) {
  // Must come before validation, because the three fields it sets are among the required keys. It
  // writes to the caller's list and replaces values given there for them.
  AddCosts(ps);
  if (!ValidateParameters(ps)) return {};
  const std::string& appid = *Find(ps, "appid");
  bool digit = std::any_of(appid.begin(), appid.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  return Path(appid) + (digit ? "&advertising_id=" : "&idfa=") + rt::data::UrlEscape(adid()) + Rest(ps);
}

std::string AppsFlyerCustomSender::ClickQuery(Params& ps) {
  AddCosts(ps);
  if (!ValidateParameters(ps)) return {};
  return Path(*Find(ps, "appid")) + Rest(ps);
}

void AppsFlyerCustomSender::SendCPImpressionEvent(Params& ps) {
  std::string query = ImpressionQuery(ps);
  if (query.empty()) {
    Debugger::Log("AppsFlyerCustomSender.SendCPImpressionEvent::paramters are invalid!!!");
    return;
  }
  Debugger::Log("AppsFlyerCustomSender.SendCPImpressionEvent::send to appsflyer. ", Readable(ps));
  Pallomir::TaskManager::StartRoutine(SendEventLog(ServiceKeys::Current().appsFlyerImpressionURL, query));
}

void AppsFlyerCustomSender::SendCPClickEvent(Params& ps) {
  std::string query = ClickQuery(ps);
  if (query.empty()) {
    Debugger::Log("AppsFlyerCustomSender.SendCPClickEvent::parameters are invalid!!!");
    return;
  }
  Debugger::Log("AppsFlyerCustomSender.SendCPClickEvent::send to appsflyer. ", Readable(ps));
  Pallomir::TaskManager::StartRoutine(SendEventLog(ServiceKeys::Current().appsFlyerClickURL, query));
}

// Takes its texts by value: the routine can outlive the caller's local query, and a reference
// parameter would then dangle.
rt::Routine AppsFlyerCustomSender::SendEventLog(std::string URL, std::string param) {
  if (rt::net::Reachability() == rt::net::NetworkReachability::NotReachable) co_return;
  if (!Pallomir::Platform::IsReportingAllowed()) {
    Debugger::Log("VORLULight.SendLog GDPR not agreed");
    co_return;
  }
  // URL and query are joined without a separator, so the configured endpoint must end where the
  // app id begins. The local pointer keeps the request alive while the routine waits.
  std::shared_ptr<rt::net::HttpRequest> request = rt::net::HttpRequest::Get(URL + param);
  co_yield *request;
  Debugger::Log("AppsFlyerCustomSender.SendLog result : ", request->error());
}
