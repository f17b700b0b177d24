#pragma once
// A completion kept in place: a callable whose captures fit kBytes lives inside the object, so making,
// moving and keeping one allocates nothing (the standard callback type keeps only two plain pointers in
// place, and a lambda that carries an Action of its own is twice that). A larger callable goes to the
// heap. Move-only; calling an empty one does nothing.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

class InlineAction {
 public:
  static constexpr std::size_t kBytes = 80;

  InlineAction() noexcept = default;
  InlineAction(std::nullptr_t) noexcept {}  // NOLINT: as a callback type
  template <class F, class D = std::decay_t<F>,
            std::enable_if_t<!std::is_same_v<D, InlineAction> && std::is_invocable_r_v<void, D&>, int> = 0>
  InlineAction(F&& f) {  // NOLINT: made from any callable, as a callback type
    if constexpr (std::is_constructible_v<bool, const D&>)
      if (!static_cast<bool>(f)) return;  // an empty function or a null pointer stays empty
    if constexpr (sizeof(D) <= kBytes && alignof(D) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<D>) {
      ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
      ops_ = &kInPlace<D>;
    } else {
      ::new (static_cast<void*>(buf_)) D*(new D(std::forward<F>(f)));
      ops_ = &kOnHeap<D>;
    }
  }
  InlineAction(InlineAction&& o) noexcept { Take(o); }
  InlineAction& operator=(InlineAction&& o) noexcept {
    if (this != &o) {
      Clear();
      Take(o);
    }
    return *this;
  }
  InlineAction& operator=(std::nullptr_t) noexcept {
    Clear();
    return *this;
  }
  InlineAction(const InlineAction&) = delete;
  InlineAction& operator=(const InlineAction&) = delete;
  ~InlineAction() { Clear(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  void operator()() {
    if (ops_) ops_->call(buf_);
  }

 private:
  struct Ops {
    void (*call)(void*);
    void (*move)(void* to, void* from) noexcept;  // constructs at `to`, destroys at `from`
    void (*destroy)(void*) noexcept;
  };
  template <class D>
  static constexpr Ops kInPlace{
      [](void* p) { (*static_cast<D*>(p))(); },
      [](void* to, void* from) noexcept {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* p) noexcept { static_cast<D*>(p)->~D(); }};
  template <class D>
  static constexpr Ops kOnHeap{[](void* p) { (**static_cast<D**>(p))(); },
                               [](void* to, void* from) noexcept { ::new (to) D*(*static_cast<D**>(from)); },
                               [](void* p) noexcept { delete *static_cast<D**>(p); }};

  void Take(InlineAction& o) noexcept {
    if (!o.ops_) return;
    o.ops_->move(buf_, o.buf_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }
  void Clear() noexcept {
    if (!ops_) return;
    const Ops* ops = ops_;
    ops_ = nullptr;
    ops->destroy(buf_);
  }

  alignas(std::max_align_t) unsigned char buf_[kBytes];
  const Ops* ops_ = nullptr;
};
