/*
 * Turns the "SceneGraph" text resource into plain lists, keeping well-formed entries and passing
 * over the rest.
 */
#include "framework/platform/SceneGraph.h"

#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/data/Json.h"

namespace QVCommon {

namespace {
// A missing key or a value that is not an array gives an empty list; entries that are not strings
// are dropped.
std::vector<std::string> Texts(const nlohmann::json& j, const char* key) {
  std::vector<std::string> out;
  if (j.contains(key) && j[key].is_array())
    for (auto& v : j[key])
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}
}  // namespace

std::optional<SceneGraph> SceneGraph::Get() {
  auto text = rt::Resources::LoadText("SceneGraph");
  if (!text) {
    rt::Log::Error("SceneGraph.txt is not exist");
    return std::nullopt;
  }
  auto json = rt::data::ParseJson(*text);
  if (!json) {
    rt::Log::Error("SceneGraph JsonDeserializationException : " + json.error().Text());
    return std::nullopt;
  }
  SceneGraph graph;
  // Valid JSON without a "uScenes" array still returns a graph, an empty one, so callers must not
  // take a result to mean that scenes exist.
  if (json->is_object() && json->contains("uScenes") && (*json)["uScenes"].is_array()) {
    for (auto& s : (*json)["uScenes"]) {
      if (!s.is_object()) continue;
      graph.uScenes.push_back({s.value("name", ""), Texts(s, "scenes"), Texts(s, "popups")});
    }
  }
  return graph;
}

}  // namespace QVCommon
