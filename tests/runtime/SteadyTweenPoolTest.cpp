// Once its pool is warm, the tween library allocates nothing to start tweens, even in a frame that
// places or kills more of them at once than any frame before it. This program's operator new counts.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/RuntimeFixture.h"
#include "runtime/tween/Tweens.h"
#include "support/CountingNew.h"

namespace tw = rt::tw;

namespace {

// The runtime's reset empties the tween pool, so each test starts from a cold one.
using SteadyTweenPoolTest = RuntimeTest;

TEST_F(SteadyTweenPoolTest, AFrameDroppingMoreTweensThanEverBeforeAllocatesNothing) {
  constexpr int kMany = 200, kWave = 150;
  std::vector<float> values(kMany + kWave);
  // Warm: many tweens live at once (the run list grows), sequences made, all ended a few a frame.
  std::vector<tw::Tween*> live;
  for (int i = 0; i < kMany; ++i) live.push_back(tw::ToFloat(&values[static_cast<size_t>(i)], 1.f, 100.f));
  for (int i = 0; i < kWave; ++i) {
    live.push_back(tw::NewSequence()->Append(tw::ToFloat(&values[static_cast<size_t>(kMany + i)], 1.f, 100.f)));
    if (i % 2 == 1) Frame();
  }
  for (size_t i = 0; i < live.size(); ++i) {
    live[i]->Kill();
    if (i % 2 == 1) Frame();
  }
  Frames(3);

  // One frame's wave: every tween placed in a sequence leaves the run list at once.
  countingnew::allocations = 0;
  countingnew::counting = true;
  for (int i = 0; i < kWave; ++i)
    tw::NewSequence()->AppendInterval(0.1f)->Append(tw::ToFloat(&values[static_cast<size_t>(i)], 2.f, 0.5f));
  countingnew::counting = false;
  EXPECT_EQ(countingnew::allocations.load(), 0);
  Frames(60);
  EXPECT_FLOAT_EQ(values[0], 2.f);
}

}  // namespace
