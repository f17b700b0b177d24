#pragma once
// Reusable slots for the state of work that completes later (a delayed hit, a destroy waiting for its
// effect). A tween callback then carries only its owner and a slot number, which the callback type
// stores without a heap allocation, and the slots' storage is kept between uses.
#include <vector>

template <class T>
class SlotPool {
 public:
  // A cleared slot; stays valid until Release.
  int Acquire() {
    if (!free_.empty()) {
      const int i = free_.back();
      free_.pop_back();
      return i;
    }
    items_.emplace_back();
    return static_cast<int>(items_.size()) - 1;
  }
  void Release(int i) {
    items_[i] = T{};
    free_.push_back(i);
  }
  // Every slot free again (a new level), the storage kept.
  void ReleaseAll() {
    free_.clear();
    free_.reserve(items_.size());
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
      items_[i] = T{};
      free_.push_back(i);
    }
  }
  T& operator[](int i) { return items_[i]; }
  const T& operator[](int i) const { return items_[i]; }
  bool Valid(int i) const { return i >= 0 && i < static_cast<int>(items_.size()); }
  int InUse() const { return static_cast<int>(items_.size() - free_.size()); }

 private:
  std::vector<T> items_;
  std::vector<int> free_;
};
