#pragma once
// One multicast event of the relay: handlers run in the order they were added.
//
// Safe to change while it fires: a handler may remove itself or others (a removed handler is not
// called again, not even later in the same firing), and a handler added during a firing first runs
// at the next one. Storage is only compacted once the outermost firing has returned, so the handler
// that is running is never moved or destroyed under its own feet. A handler given an owner object is
// dropped once that object is destroyed, without being called.
#include <functional>
#include <utility>
#include <vector>

#include "runtime/Object.h"

template <class Signature>
class QKVEvent;

template <class R, class... Args>
class QKVEvent<R(Args...)> {
 public:
  using Handler = std::function<R(Args...)>;

  // Returns the handle that Remove takes (never 0).
  int Add(Handler handler, const rt::Object* owner = nullptr) {
    if (!handler) return 0;
    Slot slot;
    slot.id = nextId_++;
    slot.fn = std::move(handler);
    slot.hasOwner = owner != nullptr;
    if (owner) slot.owner.Reset(const_cast<rt::Object*>(owner));
    if (depth_ > 0)
      added_.push_back(std::move(slot));
    else
      slots_.push_back(std::move(slot));
    return nextId_ - 1;
  }

  // False when no live handler has that handle.
  bool Remove(int id) {
    if (id == 0) return false;
    for (auto* list : {&slots_, &added_})
      for (Slot& s : *list)
        if (s.id == id && s.live) {
          Kill(s);
          if (depth_ == 0) Settle();
          return true;
        }
    return false;
  }

  // Removes every handler added with that owner; returns how many.
  int RemoveOwner(const rt::Object* owner) {
    int n = 0;
    for (auto* list : {&slots_, &added_})
      for (Slot& s : *list)
        if (s.live && s.hasOwner && s.owner.get() == owner) {
          Kill(s);
          ++n;
        }
    if (depth_ == 0) Settle();
    return n;
  }

  void Invoke(Args... args) {
    if (slots_.empty()) return;
    ++depth_;
    const size_t n = slots_.size();
    for (size_t i = 0; i < n; ++i) {
      Slot& s = slots_[i];
      if (!s.live) continue;
      if (s.hasOwner && !s.owner) {
        Kill(s);
        continue;
      }
      s.fn(args...);
    }
    if (--depth_ == 0) Settle();
  }

  bool HasHandlers() const {
    for (auto* list : {&slots_, &added_})
      for (const Slot& s : *list)
        if (s.live && (!s.hasOwner || s.owner)) return true;
    return false;
  }

  int Count() const {
    int n = 0;
    for (auto* list : {&slots_, &added_})
      for (const Slot& s : *list)
        if (s.live && (!s.hasOwner || s.owner)) ++n;
    return n;
  }

  // Forgets every handler (tests start from an empty relay).
  void Clear() {
    for (Slot& s : slots_) Kill(s);
    added_.clear();
    if (depth_ == 0) Settle();
  }

 private:
  struct Slot {
    int id = 0;
    Handler fn;
    rt::Ref<rt::Object> owner;
    bool hasOwner = false;
    bool live = true;
  };

  void Kill(Slot& s) {
    s.live = false;
    dirty_ = true;
  }

  // Drops dead handlers and appends those added meanwhile; only outside any firing.
  void Settle() {
    if (dirty_) {
      std::erase_if(slots_, [](const Slot& s) { return !s.live; });
      dirty_ = false;
    }
    if (!added_.empty()) {
      for (Slot& s : added_)
        if (s.live) slots_.push_back(std::move(s));
      added_.clear();
    }
  }

  std::vector<Slot> slots_;
  std::vector<Slot> added_;
  int nextId_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};
