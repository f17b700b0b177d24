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
  // The builder registered under the name, or an empty one; a caller may keep it as a loaded template.
  static Builder Find(std::string_view name);
};

// Null and an error when the prefab is not registered. The copy is named "<name>(Clone)".
GameObject* Instantiate(std::string_view prefabName, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// A copy of a template held as its builder (see Prefabs::Find), named "<name>(Clone)"; null when the
// builder is empty or destroyed what it built.
GameObject* Instantiate(const Prefabs::Builder& builder, std::string_view name, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

// Builds objects with the same deferred wake as a prefab: objects created inside `build` wake after it.
void BuildThenWake(const std::function<void()>& build);

}  // namespace rt
