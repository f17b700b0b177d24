#pragma once
// Makes widgets from templates named after their handler type: Widget::Create<FooHandler>() copies the
// template "widgets/Foo" (every "Handler" taken out of the type's name) and returns the copy's
// FooHandler. Each template is looked up once and kept for the run. The layer's own ready-made widgets
// (IOSSwitch, MessageBlock) are found whatever the start order: a lookup that comes before the layer's
// registration, or in a program that never makes it, registers the ready-made template itself.
#include <map>
#include <string>
#include <string_view>

#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/TypeRegistry.h"

class Widget {
 public:
  static constexpr const char* kFolder = "widgets/";
  static constexpr const char* kTemplateSuffix = ".prefab";

  // The loaded templates, by widget name.
  static std::map<std::string, rt::Prefabs::Builder, std::less<>>& resourceCache();

  // The component T of a new widget at the origin, or null (logged) when there is no template or the
  // copy has no T.
  template <class T>
  static T* Create() {
    const rt::TypeInfo& type = T::StaticType();
    rt::GameObject* go = CreateObject(type);
    if (!go) return nullptr;
    if (T* t = go->GetComponent<T>()) return t;
    Fail(go, type);
    return nullptr;
  }

  // Registers the ready-made widgets' templates ("widgets/IOSSwitch", "widgets/MessageBlock").
  static void RegisterReadyMade();
  // The builder of a ready-made widget by widget name; empty for any other name.
  static rt::Prefabs::Builder ReadyMade(std::string_view name);

  // "FooHandler" -> "Foo".
  static std::string WidgetName(std::string_view typeName);
  static void ClearCache();

 private:
  static rt::GameObject* CreateObject(const rt::TypeInfo& type);
  static void Fail(rt::GameObject* copy, const rt::TypeInfo& type);
};
