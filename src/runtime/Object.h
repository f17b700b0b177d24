#pragma once
// The base of everything the engine owns (game objects, components), with run-unique instance ids and
// weak handles (Ref<T>) that read as null once the object is destroyed.
#include <memory>
#include <string>
#include <type_traits>

namespace rt {

class Object;

namespace detail {
// Shared between an object and its handles; the object clears it when it is destroyed.
struct Life {
  Object* object = nullptr;
};
void MarkDestroyed(Object& o);
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  virtual const std::string& name() const = 0;

  // True from the moment the object is destroyed (immediately or at the end of the frame it was
  // asked for), false while it is alive; a pending Destroy() does not count until it takes effect.
  // The memory goes at the end of that frame: past it, ask a Ref<T>, never a kept raw pointer.
  bool IsDestroyed() const { return destroyed_; }

  const std::shared_ptr<detail::Life>& life() const { return life_; }

 private:
  // Makes every handle read null; memory is released later by the owner.
  friend void detail::MarkDestroyed(Object& o);

  int instanceId_;
  bool destroyed_ = false;  // what life_ says, kept in the object: the world's walks ask it often
  std::shared_ptr<detail::Life> life_;
};

// A weak handle to an object or to an interface of one. Compares equal to null once it is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) { Reset(p); }  // NOLINT: a handle is made from a pointer freely
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : life_(o.life_), ptr_(o.ptr_) {}  // NOLINT

  T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  void Reset(T* p = nullptr) {
    ptr_ = p;
    if constexpr (std::is_base_of_v<Object, T>) {
      life_ = p ? static_cast<const Object*>(p)->life() : nullptr;
    } else {
      const Object* o = p ? dynamic_cast<const Object*>(p) : nullptr;
      life_ = o ? o->life() : nullptr;
      if (!o) ptr_ = nullptr;
    }
  }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<detail::Life> life_;
  T* ptr_ = nullptr;
};

}  // namespace rt
