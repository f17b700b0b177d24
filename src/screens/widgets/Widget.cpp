/*
 * Turns a handler type into a template name, finds the builder for it and instantiates a copy. The
 * lookup goes from the cache to the registered prefabs and then to the ready-made builders, and
 * whatever is found is cached for the next call. Create in the header drives this and calls Fail
 * when the copy lacks the handler.
 */
#include "screens/widgets/Widget.h"

#include "runtime/Log.h"
#include "screens/widgets/IOSSwitch.h"
#include "screens/widgets/MessageBlock.h"
#include "runtime/Reset.h"

static const bool kReset = rt::RegisterReset(rt::Layer::Screens, "Widget", &Widget::ClearCache);

std::map<std::string, rt::Prefabs::Builder, std::less<>>& Widget::resourceCache() {
  static std::map<std::string, rt::Prefabs::Builder, std::less<>> cache;
  return cache;
}

void Widget::ClearCache() { resourceCache().clear(); }

rt::Prefabs::Builder Widget::ReadyMade(std::string_view name) {
  if (name == "IOSSwitch") return &IOSSwitch::BuildDefault;
  if (name == "MessageBlock") return &MessageBlock::BuildDefault;
  return {};
}

void Widget::RegisterReadyMade() {
  for (const char* name : {"IOSSwitch", "MessageBlock"}) rt::Prefabs::Register(kFolder + std::string(name), ReadyMade(name));
}

std::string Widget::WidgetName(std::string_view typeName) {
  static constexpr std::string_view kHandler = "Handler";
  std::string name(typeName);
  // The search resumes at the cut, where the rest of the text has moved: "FooHandlerBarHandler"
  // becomes "FooBar".
  for (size_t at = name.find(kHandler); at != std::string::npos; at = name.find(kHandler, at)) name.erase(at, kHandler.size());
  return name;
}

rt::GameObject* Widget::CreateObject(const rt::TypeInfo& type) {
  const std::string name = WidgetName(type.shortName);
  auto& cache = resourceCache();
  auto it = cache.find(name);
  if (it == cache.end()) {
    rt::Prefabs::Builder loaded = rt::Prefabs::Find(kFolder + name);
    // The assignment inside the condition is intended: the ready-made builder is used, and
    // registered, only when no prefab was found under that path.
    if (!loaded && (loaded = ReadyMade(name))) rt::Prefabs::Register(kFolder + name, loaded);
    if (!loaded) {
      rt::Log::Error("No " + name + kTemplateSuffix + " found in Resources folder!");
      // A miss is not cached, so a template registered later is found by the next call.
      return nullptr;
    }
    it = cache.emplace(name, std::move(loaded)).first;
  }
  rt::GameObject* copy = rt::Instantiate(it->second, name, rt::Vector3::zero(), rt::Quaternion::identity());
  if (!copy) rt::Log::Error("Widget.Create Fail : " + type.fullName);
  return copy;
}

void Widget::Fail(rt::GameObject* copy, const rt::TypeInfo& type) {
  // A copy without the handler is no widget: it does not stay behind in the scene.
  rt::Destroy(copy);
  rt::Log::Error("Widget.Create Fail : " + type.fullName);
}
