#pragma once
// A list that keeps only its newest MaxCount items: adding past the capacity drops the oldest. The
// screen history is one of ten names.
#include <cstddef>
#include <deque>
#include <utility>

template <class T>
class CircularQuene {
 public:
  explicit CircularQuene(int maxCount) : maxCount_(maxCount < 0 ? 0 : maxCount) {}

  int MaxCount() const { return maxCount_; }
  int Count() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }

  void Add(T item) {
    items_.push_back(std::move(item));
    while (static_cast<int>(items_.size()) > maxCount_) items_.pop_front();
  }
  // Removes and returns the newest item; callers check that the list is not empty first (an empty
  // list gives a default value).
  T Pop() {
    if (items_.empty()) return T{};
    T last = std::move(items_.back());
    items_.pop_back();
    return last;
  }
  void Clear() { items_.clear(); }

  // Oldest first.
  const T& operator[](std::size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  int maxCount_;
  std::deque<T> items_;
};
