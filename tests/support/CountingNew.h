#pragma once
// Replaces the program's operator new and delete with ones that count the allocations made while
// `countingnew::counting` is set. Include it in exactly one file of a test program (a second file would
// define the operators twice and the program would not link).
#include <atomic>
#include <cstdlib>
#include <new>

namespace countingnew {
inline std::atomic<bool> counting{false};
inline std::atomic<long long> allocations{0};
// Called after each counted allocation when set (to write its call stack, say); it must not allocate.
inline void (*onCounted)() = nullptr;

inline void Count() {
  if (!counting.load(std::memory_order_relaxed)) return;
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (onCounted) onCounted();
}
inline void* Allocate(std::size_t size) {
  Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace countingnew

void* operator new(std::size_t size) { return countingnew::Allocate(size); }
void* operator new[](std::size_t size) { return countingnew::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  countingnew::Count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  countingnew::Count();
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return countingnew::AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countingnew::AllocateAligned(size, a); }
// Both kinds come from malloc or aligned_alloc, so free releases them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
