#pragma once
// A handle to an engine scene; an invalid handle answers IsValid() == false.
#include <string>
#include <vector>

namespace rt {

class GameObject;

class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}
  bool IsValid() const;
  bool isLoaded() const;
  const std::string& name() const;
  int handle() const { return handle_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const;
  bool operator==(const Scene&) const = default;

 private:
  int handle_ = 0;
};

}  // namespace rt
