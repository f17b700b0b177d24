#pragma once
// The scene list resource "SceneGraph" (JSON): the engine scenes with their screens and popups.
#include <optional>
#include <string>
#include <vector>

namespace QVCommon {

struct SceneGraph {
  struct EngineScene {
    std::string name;
    std::vector<std::string> scenes;
    std::vector<std::string> popups;
  };
  std::vector<EngineScene> uScenes;

  // Read and parsed on every call; none (with an error line) when missing or not JSON.
  static std::optional<SceneGraph> Get();
};

}  // namespace QVCommon
