// A screen's draw list drawing a little more every frame (the play screen while a link's effects,
// score numbers and goal flights pile up) reallocates its storage only now and then, as its lists
// double, not on every frame that drew more than any before it. This program's operator new counts
// only while a measured build runs.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/draw/DrawList.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocations{0};

void CountAllocation() {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
void* Allocate(std::size_t size) {
  CountAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  CountAllocation();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  CountAllocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  CountAllocation();
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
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

namespace {

// `quads` quads in three blend modes, so the batches too are made anew each build.
void Build(rt::DrawList& list, int quads) {
  static const std::array<int, 6> kQuad{0, 1, 2, 0, 2, 3};
  list.Clear();
  for (int i = 0; i < quads; ++i) {
    rt::DrawItem key;
    key.blend = static_cast<rt::BlendMode>(i % 3);
    key.order = i % 5;
    rt::DrawVertex* v = list.AddItem(key, 4, kQuad);
    for (int k = 0; k < 4; ++k) v[k].x = static_cast<float>(i + k);
  }
  list.Sort();
}

TEST(SteadyDrawListTest, AListGrowingByAQuadAFrameReallocatesOnlyAsItsStorageDoubles) {
  rt::DrawList list;
  Build(list, 64);
  g_counting = true;
  for (int quads = 65; quads <= 1024; ++quads) Build(list, quads);
  g_counting = false;
  // Seven lists, each doubling at most five times from 64 to 1,024 quads; an exact reserve made two
  // allocations in every one of the 960 builds.
  EXPECT_LE(g_allocations.load(), 7 * 5);
  EXPECT_EQ(list.batchVertices().size(), 4u * 1024u);
  EXPECT_EQ(list.batchIndices().size(), 6u * 1024u);
}

}  // namespace
