// The frame's pass steps plainly playing tweens from compact records and falls back to the tween's
// own step for everything else. These tests hold the two to the same numbers and callbacks, and
// check that whatever changes a running tween reaches it, and that creation order survives recycling.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/tween/Tweens.h"
#include "runtime/RuntimeFixture.h"

namespace tw = rt::tw;

namespace {

class TweenPassTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    tw::ResetForTests();
  }
  void TearDown() override {
    tw::ResetForTests();
    RuntimeTest::TearDown();
  }
};

// Frames that land inside loops, a hair before a loop end (0.25 and 0.5 s, within the snap that
// counts as reaching it), across one loop end and across several at once (the durations below are
// 0.25 to 0.5 s).
const float kFrames[] = {0.125f, 0.125f - 4e-6f, 0.25f, 0.1f, 1.f / 60, 0.05f, 0.13f - 2e-6f, 0.4f, 1.f / 60,
                         1.f / 60, 0.9f, 0.02f, 0.25f, 0.3f, 1e-3f, 0.6f, 1.f / 30, 0.07f, 1.1f, 0.2f, 0.2f, 0.5f};

struct Case {
  const char* name;
  std::function<tw::Tween*(float* v)> make;
};

// Every value a setter was handed, in order: a setter sees each write, loop ends included.
std::vector<float>* g_calls = nullptr;

std::vector<Case> Cases() {
  auto at = [](float to, float d) { return [to, d](float* v) { return tw::ToFloat(v, to, d); }; };
  auto through = [](float to, float d) {
    return [to, d](float* v) {
      return tw::ToFloat([v] { return *v; }, [v](float x) {
        *v = x;
        if (g_calls) g_calls->push_back(x);
      }, to, d);
    };
  };
  return {
      {"at an address", [at](float* v) { return at(1.f, 0.5f)(v); }},
      {"a hair before each loop end", [at](float* v) { return at(1.f, 0.25f)(v)->SetLoops(-1); }},
      {"restart loops", [at](float* v) { return at(2.f, 0.3f)(v)->SetLoops(6)->SetEase(tw::Ease::InOutCubic); }},
      {"endless yoyo", [at](float* v) { return at(-3.f, 0.35f)(v)->SetLoops(-1, tw::LoopType::Yoyo); }},
      {"incremental", [at](float* v) { return at(1.5f, 0.3f)(v)->SetLoops(8, tw::LoopType::Incremental); }},
      {"back overshoot", [at](float* v) { return at(1.f, 0.4f)(v)->SetEase(tw::Ease::OutBack, 3.f)->SetLoops(3); }},
      {"elastic period", [at](float* v) { return at(1.f, 0.5f)(v)->SetEase(tw::Ease::OutElastic, 1.3f, 0.2f)->SetLoops(2); }},
      {"snapping", [at](float* v) { return at(100.f, 0.45f)(v)->SetSnapping(true)->SetLoops(-1); }},
      {"delayed", [at](float* v) { return at(1.f, 0.3f)(v)->SetDelay(0.27f)->SetLoops(4, tw::LoopType::Yoyo); }},
      {"relative (ends not single-precision)",
       [at](float* v) { return at(0.1f, 0.3f)(v)->SetRelative()->SetLoops(5, tw::LoopType::Incremental); }},
      {"from", [at](float* v) { return at(7.f, 0.4f)(v)->From()->SetLoops(3, tw::LoopType::Yoyo); }},
      {"unscaled", [at](float* v) { return at(1.f, 0.5f)(v)->SetUpdate(true)->SetLoops(-1, tw::LoopType::Yoyo); }},
      {"through a setter", [through](float* v) { return through(1.f, 0.3f)(v)->SetLoops(-1, tw::LoopType::Yoyo); }},
      {"through a setter, restart loops",
       [through](float* v) { return through(2.f, 0.25f)(v)->SetLoops(7)->SetEase(tw::Ease::InOutCubic); }},
      {"through a setter, incremental",
       [through](float* v) { return through(1.5f, 0.3f)(v)->SetLoops(8, tw::LoopType::Incremental); }},
      {"through a setter, snapping and unscaled",
       [through](float* v) { return through(100.f, 0.45f)(v)->SetSnapping(true)->SetUpdate(true)->SetLoops(-1); }},
  };
}

struct Trace {
  std::vector<float> values;
  std::vector<float> calls;
  std::vector<std::string> events;
  float elapsed = 0;
  int loops = 0;
};

// Steps one tween through kFrames; `everyStep` gives it an update callback, which keeps it off the
// pass's record. The unscaled clock runs at twice the scaled one.
Trace Play(const Case& c, bool everyStep) {
  tw::ResetForTests();
  float v = 0.25f;
  Trace out;
  tw::Tween* t = c.make(&v);
  // No loop-end callback here: a plain float tween passes its loop ends on the record.
  t->SetAutoKill(false)->OnComplete([&out] { out.events.push_back("complete"); });
  if (everyStep) t->OnUpdate([] {});
  tw::TweenRef ref(t);
  g_calls = &out.calls;
  for (float dt : kFrames) {
    tw::Update(dt, 2 * dt);
    out.values.push_back(v);
  }
  g_calls = nullptr;
  if (ref) ref->Pause();  // hands the record back to the tween
  out.elapsed = ref ? ref->Elapsed() : -1.f;
  out.loops = ref ? ref->CompletedLoops() : -1;
  return out;
}

TEST_F(TweenPassTest, TheRecordGivesTheTweensOwnNumbersFrameByFrame) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Trace record = Play(c, false), full = Play(c, true);
    ASSERT_EQ(record.values.size(), full.values.size());
    for (size_t i = 0; i < record.values.size(); ++i)
      EXPECT_EQ(std::memcmp(&record.values[i], &full.values[i], sizeof(float)), 0)
          << "frame " << i << ": " << record.values[i] << " against " << full.values[i];
    EXPECT_EQ(record.events, full.events);
    EXPECT_EQ(record.calls, full.calls);
    EXPECT_EQ(record.elapsed, full.elapsed);
    EXPECT_EQ(record.loops, full.loops);
  }
}

// Plain float tweens never see their loop-end callback from the record; one added while it runs must
// still fire at the next loop end, and everything else that changes a running tween must reach it.
TEST_F(TweenPassTest, ChangingARunningTweenReachesIt) {
  float v = 0;
  tw::Tween* t = tw::ToFloat(&v, 1.f, 1.f)->SetEase(tw::Ease::Linear)->SetLoops(-1)->SetAutoKill(false);
  for (int i = 0; i < 30; ++i) tw::Update(0.01f, 0.01f);
  EXPECT_NEAR(t->Elapsed(), 0.3f, 1e-5);
  EXPECT_NEAR(v, 0.3f, 1e-5);

  int steps = 0;
  t->OnStepComplete([&steps] { ++steps; });
  for (int i = 0; i < 8; ++i) tw::Update(0.1f, 0.1f);  // 1.1 s
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(t->CompletedLoops(), 1);
  EXPECT_NEAR(v, 0.1f, 1e-4);

  t->SetEase(tw::Ease::InQuad);
  tw::Update(0.4f, 0.4f);  // 1.5 s
  EXPECT_NEAR(v, 0.25f, 1e-4);

  t->Pause();
  tw::Update(0.2f, 0.2f);
  EXPECT_NEAR(v, 0.25f, 1e-4);
  EXPECT_NEAR(t->Elapsed(), 1.5f, 1e-4);
  t->Play();
  tw::Update(0.1f, 0.1f);
  EXPECT_NEAR(v, 0.36f, 1e-4);

  t->Goto(0.2f, true);
  EXPECT_NEAR(v, 0.04f, 1e-4);
  EXPECT_EQ(t->CompletedLoops(), 0);
  tw::Update(0.3f, 0.3f);
  EXPECT_NEAR(v, 0.25f, 1e-4);

  int updates = 0;
  t->OnUpdate([&updates] { ++updates; });
  tw::Update(0.05f, 0.05f);
  tw::Update(0.05f, 0.05f);
  EXPECT_EQ(updates, 2);

  t->SetLoops(2)->OnUpdate(nullptr);
  tw::Update(0.1f, 0.1f);  // 0.7 s of the first of two loops
  tw::Update(1.4f, 1.4f);  // past the end: the second loop's end and the completion
  EXPECT_TRUE(t->IsComplete());
  EXPECT_FLOAT_EQ(v, 1.f);
  EXPECT_EQ(steps, 3);
}

// A setter called from the record may make tweens (the records may move meanwhile) and may change
// its own tween at a loop end, between the end of the loop passed and the next loop's start: the
// calls are those of the tween's own step.
TEST_F(TweenPassTest, ASetterMayMakeTweensAndChangeItsTweenAtALoopEnd) {
  auto play = [](bool everyStep) {
    tw::ResetForTests();
    std::vector<float> made(600, 0.f), calls;
    size_t next = 0;
    float v = 0;
    tw::Tween* t = nullptr;
    t = tw::ToFloat([&v] { return v; }, [&](float x) {
      v = x;
      calls.push_back(x);
      for (int i = 0; i < 50 && next < made.size(); ++i) tw::ToFloat(&made[next++], 1.f, 5.f);
      if (x == 1.f) t->SetEase(tw::Ease::InQuad);  // the first loop's end: the tween drops its record
    }, 1.f, 0.5f)->SetEase(tw::Ease::Linear)->SetLoops(-1, tw::LoopType::Yoyo);
    if (everyStep) t->OnUpdate([] {});
    for (int i = 0; i < 4; ++i) tw::Update(0.1f, 0.1f);
    tw::Update(0.2f, 0.2f);  // 0.6 s: the end of the first loop, then 0.1 s back
    EXPECT_EQ(t->CompletedLoops(), 1);
    EXPECT_NEAR(t->Elapsed(), 0.6f, 1e-5);
    tw::Update(0.1f, 0.1f);
    EXPECT_EQ(tw::ActiveCount(), 1 + static_cast<int>(next));
    return calls;
  };
  const std::vector<float> record = play(false);
  ASSERT_EQ(record.size(), 7u);
  EXPECT_FLOAT_EQ(record[4], 1.f);
  EXPECT_NEAR(record[5], 0.8f * 0.8f, 1e-5) << "the next loop is shown with the new ease";
  EXPECT_EQ(record, play(true));
}

// A setter may complete, pause or kill its own tween: the step ends as the tween's own step would.
TEST_F(TweenPassTest, ASetterMayControlItsOwnTween) {
  float a = 0, b = 0, c = 0;
  int completed = 0;
  tw::ToFloat([&a] { return a; }, [&a](float x) {
    a = x;
    if (x > 0.5f) tw::Complete("a");
  }, 1.f, 1.f)->SetEase(tw::Ease::Linear)->SetId("a")->OnComplete([&completed] { ++completed; });
  tw::Tween* paused = tw::ToFloat([&b] { return b; }, [&b](float x) {
    b = x;
    if (x > 0.5f) tw::Pause("b");
  }, 1.f, 1.f)->SetEase(tw::Ease::Linear)->SetId("b");
  tw::ToFloat([&c] { return c; }, [&c](float x) {
    c = x;
    if (x > 0.5f) tw::Kill("c");
  }, 1.f, 1.f)->SetEase(tw::Ease::Linear)->SetId("c");
  for (int i = 0; i < 6; ++i) tw::Update(0.1f, 0.1f);
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(b, 0.6f, 1e-5);
  EXPECT_NEAR(c, 0.6f, 1e-5);
  for (int i = 0; i < 3; ++i) tw::Update(0.1f, 0.1f);
  EXPECT_NEAR(b, 0.6f, 1e-5);
  EXPECT_NEAR(c, 0.6f, 1e-5);
  EXPECT_TRUE(tw::IsTweening("b"));
  EXPECT_NEAR(paused->Elapsed(), 0.6f, 1e-5) << "paused after writing: the step still counts";
  EXPECT_FALSE(tw::IsTweening("c"));
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenPassTest, AFloatAtAnAddressEndsWithItsObjectAndRefusesNull) {
  auto* go = rt::GameObject::Create("owner");
  float v = 0;
  int calls = 0;
  tw::ToFloat(&v, 1.f, 1.f, go)->SetEase(tw::Ease::Linear)->OnComplete([&calls] { ++calls; })->OnKill([&calls] {
    ++calls;
  });
  Frames(3, 0.1);
  EXPECT_NEAR(v, 0.3f, 1e-5);
  EXPECT_TRUE(tw::IsTweening(go));
  rt::DestroyImmediate(go);
  rt::LogCapture capture;
  Frames(10, 0.1);
  EXPECT_NEAR(v, 0.3f, 1e-5);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(tw::ActiveCount(), 0);

  tw::Tween* inert = tw::ToFloat(static_cast<float*>(nullptr), 1.f, 1.f);
  ASSERT_NE(inert, nullptr);
  EXPECT_TRUE(inert->IsInert());
  EXPECT_EQ(capture.Count(rt::LogType::Warning, "null value"), 1);
}

// Tweens killed here and there, new ones made after them, the run list closed up: in every frame
// the live tweens still write in the order they were made.
TEST_F(TweenPassTest, CreationOrderHoldsAcrossKillsAndRecycling) {
  std::vector<int> order;
  std::vector<float> values(600, 0.f);
  std::vector<int> live;
  int made = 0;
  auto make = [&](int n) {
    for (int k = 0; k < n; ++k, ++made) {
      const int id = made;
      float* v = &values[id];
      tw::ToFloat([v] { return *v; }, [v, id, &order](float x) {
        *v = x;
        order.push_back(id);
      }, 1.f, 100.f)->SetId(id);
      live.push_back(id);
    }
  };
  make(300);
  const auto pool = tw::GetPoolStats().tweenersMade;
  for (int round = 0; round < 6; ++round) {
    // Kill a scattered third (or a tenth), from the back and the front, then make more.
    std::vector<int> kept;
    const size_t every = round % 2 ? 10 : 3;
    for (size_t i = 0; i < live.size(); ++i) {
      if ((i * 7 + round) % every == 0) EXPECT_EQ(tw::Kill(live[i]), 1);
      else kept.push_back(live[i]);
    }
    live = kept;
    order.clear();
    tw::Update(0.01f, 0.01f);
    EXPECT_EQ(order, live) << "round " << round;
    if (made + 100 <= static_cast<int>(values.size())) make(100);
    order.clear();
    tw::Update(0.01f, 0.01f);
    EXPECT_EQ(order, live) << "round " << round << ", after making more";
  }
  EXPECT_EQ(tw::ActiveCount(), static_cast<int>(live.size()));
  EXPECT_LE(tw::GetPoolStats().tweenersMade, 2 * pool) << "killed tweens are reused";
}

}  // namespace
