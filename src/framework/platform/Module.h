#pragma once
// The holder of the framework's module object, built once from the object template "ModuleContext".
#include <functional>
#include <string>

#include "runtime/Object.h"

namespace rt {
class GameObject;
}

namespace Pallomir {

class Module {
 public:
  static constexpr const char* ModuleCntx = "ModuleContext";
  static constexpr const char* HolderName = "__PallomirPlatform__";

  static void Init();
  // The module object; asserts that it exists.
  static rt::GameObject* Holder();

  // Registers the template: a `PlatformContext` configured from the settings asset "PlatformContext",
  // the catalogue holder, then every part added below (the service components of the layers above).
  static void RegisterTemplate();
  static void AddTemplatePart(std::function<void(rt::GameObject&)> part);

  // rt::ResetAll: Forgets the holder (tests; the engine's reset destroys the object itself).
  static const bool kReset;

 private:
  inline static rt::Ref<rt::GameObject> _holder;
};

}  // namespace Pallomir
