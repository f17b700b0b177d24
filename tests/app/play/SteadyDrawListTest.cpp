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
#include "support/CountingNew.h"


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
  countingnew::counting = true;
  for (int quads = 65; quads <= 1024; ++quads) Build(list, quads);
  countingnew::counting = false;
  // Seven lists, each doubling at most five times from 64 to 1,024 quads; an exact reserve made two
  // allocations in every one of the 960 builds.
  EXPECT_LE(countingnew::allocations.load(), 7 * 5);
  EXPECT_EQ(list.batchVertices().size(), 4u * 1024u);
  EXPECT_EQ(list.batchIndices().size(), 6u * 1024u);
}

}  // namespace
