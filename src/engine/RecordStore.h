#pragma once
// The controller keeps every piece and panel record it makes for its whole life, so work that finishes
// later (a destroy waiting for its effect, a delayed removal) always finds its record. A record that its
// cell let go is handed out again once no such work refers to it any more.
#include <memory>
#include <vector>

class Board;
namespace rt {
class Object;
}

template <class T>
class RecordStore;

// The store's bookkeeping inside a record (T derives from StoredRecord<T> and has PendingCount and Reuse).
template <class T>
class StoredRecord {
 protected:
  friend class RecordStore<T>;
  // Called by the record whenever a piece of pending work finished.
  void FinishedPending() {
    T* self = static_cast<T*>(this);
    if (forgotten_ && self->PendingCount() == 0 && store_) store_->Recycle(self);
  }
  // The object the record's tweens belong to (the controller): they end with it.
  rt::Object* Lifetime() const { return lifetime_; }
  bool Forgotten() const { return forgotten_; }

 private:
  RecordStore<T>* store_ = nullptr;
  rt::Object* lifetime_ = nullptr;
  bool forgotten_ = false;
  bool inFreeList_ = false;
};

template <class T>
class RecordStore {
 public:
  T* New(Board* owner, rt::Object* lifetime) {
    if (!free_.empty()) {
      T* r = free_.back();
      free_.pop_back();
      r->inFreeList_ = false;
      r->forgotten_ = false;
      r->Reuse(owner);
      return r;
    }
    all_.push_back(std::make_unique<T>(owner));
    // Every record can come back at once: the free list keeps room for all, taken while making one.
    if (free_.capacity() < all_.capacity()) free_.reserve(all_.capacity());
    T* r = all_.back().get();
    r->store_ = this;
    r->lifetime_ = lifetime;
    return r;
  }
  // The cell let the record go.
  void Forget(T* r) {
    if (!r || r->store_ != this) return;
    r->forgotten_ = true;
    if (r->PendingCount() == 0) Recycle(r);
  }
  void Recycle(T* r) {
    if (r->inFreeList_) return;
    r->inFreeList_ = true;
    free_.push_back(r);
  }
  int Count() const { return static_cast<int>(all_.size()); }

 private:
  std::vector<std::unique_ptr<T>> all_;
  std::vector<T*> free_;
};
