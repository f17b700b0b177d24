#pragma once
// The base of components the scene holds one of: `T::Instance()` finds the one in the scene, or makes
// a temporary one. A second one created beside the first removes itself.
#include <string>

#include "runtime/Behaviour.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"

namespace Pallomir {

template <class T>
class SingletonComponent : public rt::Behaviour {
 public:
  static T* Instance() {
    if (instance_) return instance_.get();
    if (T* found = rt::FindObjectOfType<T>()) {
      instance_ = found;
      return found;
    }
    // These lines go to the engine log directly, whatever the logger's switches.
    const std::string& name = T::StaticType().fullName;
    rt::Log::Warning("No instance of " + name + ", a temporary one is created.");
    rt::GameObject* go = rt::GameObject::Create("Temp Instance of " + name);
    T* created = go->AddComponent<T>();
    if (!instance_) instance_ = created;
    if (!instance_) rt::Log::Error("Problem during the creation of " + name);
    return instance_.get();
  }

  // Reads Instance(), so it may create one.
  bool IsValid() { return Instance() == static_cast<T*>(this); }
  void Idle() {}

 protected:
  SingletonComponent() = default;

  // Runs when the engine creates the component. Derived classes set themselves up in Init().
  virtual void OnCreate() {
    if (instance_ && instance_.get() != static_cast<T*>(this)) {
      rt::Log::Error("Destory for SingletonComponent");
      rt::Destroy(this);
      return;
    }
    instance_ = static_cast<T*>(this);
    Init();
  }
  virtual void Init() {}

  void Awake() final { OnCreate(); }
  void OnApplicationQuit() override { instance_ = nullptr; }

 private:
  inline static rt::Ref<T> instance_;
};

// A plain object created on first access and kept for the run.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    static T* instance = new T();
    return *instance;
  }
};

}  // namespace Pallomir
