#pragma once
// A view class that counts its views shown: one more when a view becomes active (taken from the pool),
// one less when it becomes inactive (given back). The count stands for the pieces or panels of that
// kind on the board, those whose effect still plays included. Each class registers the reset of its
// count with the runtime's reset.
template <class Base, class Self>
class CountedView : public Base {
 public:
  static inline int TotalCount = 0;
  static void ResetCount() { TotalCount = 0; }

  void OnEnable() override {
    Base::OnEnable();
    ++TotalCount;
  }
  void OnDisable() override {
    Base::OnDisable();
    --TotalCount;
  }
};
