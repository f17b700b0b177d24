#pragma once
// Prefabs are builder functions registered by name; Instantiate builds a fresh copy whose components
// wake after the whole copy is built (and before Instantiate returns).
#include <functional>
#include <string>
#include <string_view>

#include "runtime/Math.h"

namespace rt {

class GameObject;
class Transform;

class Prefabs {
 public:
  using Builder = std::function<void(GameObject& root)>;
  static void Register(std::string name, Builder builder);
  static bool Exists(std::string_view name);
  static void Unregister(std::string_view name);
};

// Null and an error when the prefab is not registered. The copy is named "<name>(Clone)".
GameObject* Instantiate(std::string_view prefabName, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Builds objects with the same deferred wake as a prefab: objects created inside `build` wake after it.
void BuildThenWake(const std::function<void()>& build);

}  // namespace rt
