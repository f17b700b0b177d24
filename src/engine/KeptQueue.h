#pragma once
// A first-in first-out list on one kept block: std::deque gives a block back whenever its front empties
// one and takes a new one as its back fills one, so a queue that only moves along still allocates. Here
// the storage grows to the longest queue seen and stays; a drained queue starts from the front again.
#include <cstddef>
#include <vector>

template <class T>
class KeptQueue {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;

  void push_back(const T& v) {
    // Room at the front is reused before the block grows.
    if (head_ > 0 && items_.size() == items_.capacity()) Compact();
    items_.push_back(v);
  }
  void pop_front() {
    if (++head_ == items_.size()) clear();
  }
  T& front() { return items_[head_]; }
  const T& front() const { return items_[head_]; }
  T& operator[](std::size_t i) { return items_[head_ + i]; }
  const T& operator[](std::size_t i) const { return items_[head_ + i]; }
  bool empty() const { return head_ == items_.size(); }
  std::size_t size() const { return items_.size() - head_; }
  const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  const_iterator end() const { return items_.end(); }
  void clear() {
    items_.clear();
    head_ = 0;
  }

 private:
  void Compact() {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  std::vector<T> items_;
  std::size_t head_ = 0;
};
