/*
 * Builds the framework's single module object from a registered template and keeps a reference to
 * it. RegisterTemplate has to come before Init, because Init logs an error and creates nothing
 * when the template is missing. Parts from other layers are collected in a list that the
 * template's builder walks.
 */
#include "framework/platform/Module.h"

#include <vector>

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/PlatformContext.h"
#include "framework/store/TollvaneContext.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/Reset.h"

namespace Pallomir {

namespace {
// The list is made on the first call, so parts can be added even while other files' globals are
// being initialised. The reset below does not empty it.
std::vector<std::function<void(rt::GameObject&)>>& Parts() {
  static std::vector<std::function<void(rt::GameObject&)>> parts;
  return parts;
}
}  // namespace

void Module::Init() {
  if (_holder) {
    rt::Log::Warning("Multiple Module cctor() called");
    return;
  }
  if (!rt::Prefabs::Exists(ModuleCntx)) {
    rt::Log::Error(std::string("Module.Init : the object template \"") + ModuleCntx + "\" is missing");
    return;
  }
  rt::GameObject* holder = rt::Instantiate(ModuleCntx, rt::Vector3{}, rt::Quaternion::identity());
  if (!holder) return;
  holder->SetName(HolderName);
  // Keeps the object, and the services on it, alive across scene changes.
  rt::DontDestroyOnLoad(holder);
  _holder = holder;
}

rt::GameObject* Module::Holder() {
  Diagnostics::Debugger::Assert(static_cast<bool>(_holder), "Module.Holder is null");
  return _holder.get();
}

void Module::RegisterTemplate() {
  rt::Prefabs::Register(ModuleCntx, [](rt::GameObject& root) {
    auto settings = rt::Resources::LoadSettings<PlatformContext::Settings>("PlatformContext");
    root.AddComponent<PlatformContext>()->Apply(*settings);
    root.AddComponent<TollvaneContext>()->LoadCatalogue();
    // The list is read when the builder runs, so parts added after RegisterTemplate but before
    // that are included, in the order they were added.
    for (auto& part : Parts()) part(root);
  });
}

void Module::AddTemplatePart(std::function<void(rt::GameObject&)> part) { Parts().push_back(std::move(part)); }

const bool Module::kReset = rt::RegisterReset(rt::Layer::Framework, "Module", [] {
  _holder = nullptr;
  rt::Prefabs::Unregister(ModuleCntx);  // each test registers the template it wants
});

}  // namespace Pallomir
