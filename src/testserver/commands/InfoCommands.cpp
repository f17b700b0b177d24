/*
 * Reads the game's state from the store catalogue, preferences, profile, scene graph and server,
 * and packs each reply into JSON text. None of these commands returns a failure: a missing source
 * gives an empty string or null instead.
 */
#include "testserver/commands/InfoCommands.h"

#include <cmath>
#include <cstdint>

#include "framework/platform/Context.h"
#include "framework/platform/Profile.h"
#include "framework/platform/SceneGraph.h"
#include "framework/store/TollvaneContext.h"
#include "runtime/Prefs.h"
#include "runtime/data/NumberFormat.h"
#include "services/ads/Configuration.h"
#include "testserver/server/ReplyText.h"
#include "testserver/server/Server.h"

namespace QXH::Requests {

std::string FormatN2(double value) {
  // The limit keeps value * 100 within long long, as 9e15 becomes 9e17. A larger magnitude,
  // infinity or NaN prints as "0.00".
  if (!std::isfinite(value) || std::fabs(value) > 9e15) value = 0;
  const long long cents = std::llround(value * 100.0);
  const long long whole = std::llabs(cents) / 100, part = std::llabs(cents) % 100;
  // The sign comes from the rounded cents, because the whole part of -0.05 is 0 and would lose it:
  // cents is -5, which gives "-0.05". With -0.004 cents is 0, so no minus is printed.
  std::string out = cents < 0 ? "-" : "";
  out += rt::data::FormatN0(static_cast<std::int64_t>(whole));
  out += '.';
  out += static_cast<char>('0' + part / 10);
  out += static_cast<char>('0' + part % 10);
  return out;
}

JobRequest::Outcome GetAllShopItems::Process() {
  std::string items;
  if (TollvaneContext* catalogue = Pallomir::Context::Tollvane.get())
    for (const auto& item : catalogue->shopItems) items += item.name + ",";
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["items"] = items;
  return Answer(Responses::StringResponse(CompactText(value)));
}

JobRequest::Outcome GetPlatformPerformance::Process() {
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["boottime"] = FormatN2(rt::Prefs::GetFloat("boottime", 0.f));
  return Answer(Responses::StringResponse(CompactText(value)));
}

JobRequest::Outcome GetProfile::Process() {
  (void)Pallomir::Promotion::Configuration::GetConfig();
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  const float memory = Pallomir::Profile::UsedMemory();
  // JSON has no NaN or infinity, so a reading that is not finite is sent as 0 and the field stays
  // a number.
  value["memory"] = std::isfinite(memory) ? memory : 0.f;
  return Answer(Responses::StringResponse(CompactText(value)));
}

JobRequest::Outcome GetSceneGraph::Process() {
  auto graph = QVCommon::SceneGraph::Get();
  // Without a graph the reply is the bare text null, not an object with an empty uScenes list.
  if (!graph) return Answer(Responses::StringResponse("null"));
  nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
  for (const auto& s : graph->uScenes) scenes.push_back({{"name", s.name}, {"scenes", s.scenes}, {"popups", s.popups}});
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["uScenes"] = scenes;
  return Answer(Responses::StringResponse(CompactText(value)));
}

JobRequest::Outcome GetEngineCommandList::Process() {
  std::string commands;
  if (Server* server = Server::Find())
    for (const std::string& name : server->requestCommands()) commands += name + ", ";
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["commands"] = commands;
  return Answer(Responses::StringResponse(CompactText(value)));
}

}  // namespace QXH::Requests
