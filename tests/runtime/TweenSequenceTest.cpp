// Sequences on the manual clock: placement, time order of callbacks, long frames against short
// ones, loops, the sequence's own ease, nesting and control.
#include <gtest/gtest.h>

#include <cmath>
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

// Every test starts and ends with the tween system reset, so no tween left running by one test can
// write into the dead locals of another. The maximum delta is raised to 1 s because these tests
// use frames of up to 0.5 s and expect each to count in full.
class TweenSequenceTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Time::SetMaximumDeltaTime(1.f);
    tw::ResetForTests();
  }
  void TearDown() override {
    tw::ResetForTests();
    RuntimeTest::TearDown();
  }
  // The lambdas hold a reference to `v`, so the variable has to outlive the tween or the next
  // reset. The linear ease lets the tests read a value as elapsed time over duration.
  tw::Tween* Linear(float& v, float to, float duration) {
    return tw::ToFloat([&v] { return v; }, [&v](float x) { v = x; }, to, duration)->SetEase(tw::Ease::Linear);
  }
  // Records a name and the frame's end time.
  struct Recorder {
    std::vector<std::string> names;
    std::vector<float> times;
    // The callback keeps a pointer to this recorder and to the name's characters, so the recorder
    // must stay in place while tweens run, and names should be string literals.
    tw::Callback operator()(const char* name) {
      return [this, name] {
        names.push_back(name);
        times.push_back(rt::Time::time());
      };
    }
  };
};

// C and D are inserted after B was appended, yet must fire before it: time decides, not the order
// of the calls. Both frame lengths run well past the 2.5 s end (4 s and 12 s).
TEST_F(TweenSequenceTest, InsertedCallbacksAndIntervalsFireInTimeOrder) {
  for (double frame : {0.1, 0.3}) {
    SCOPED_TRACE(frame);
    // The recorded times are compared with absolute ones, so the clock has to start again for each
    // frame length. The maximum delta is set again after the reset, as in SetUp.
    rt::Application::ResetForTests();
    rt::Time::SetMaximumDeltaTime(1.f);
    Recorder rec;
    tw::NewSequence()
        ->AppendInterval(1.f)
        ->AppendCallback(rec("A@1"))
        ->AppendInterval(1.5f)
        ->AppendCallback(rec("B@2.5"))
        ->InsertCallback(2.2f, rec("C@2.2"))
        ->InsertCallback(0.5f, rec("D@0.5"))
        ->OnComplete(rec("done"));
    for (int i = 0; i < 40; ++i) Frame(frame);
    EXPECT_EQ(rec.names, (std::vector<std::string>{"D@0.5", "A@1", "C@2.2", "B@2.5", "done"}));
    // Each fired in the first frame that reached its time.
    const float at[] = {0.5f, 1.f, 2.2f, 2.5f, 2.5f};
    for (size_t i = 0; i < rec.times.size(); ++i) {
      EXPECT_GE(rec.times[i] + 1e-4f, at[i]) << rec.names[i];
      // The frame before must have ended short of the time. With 0.1 s frames, D may fire at 0.5
      // (0.4 is below 0.4999) but not at 0.6, where 0.5 is not. Taking the tolerance off this side
      // keeps a callback one frame late from passing.
      EXPECT_LT(rec.times[i] - frame, at[i] - 1e-4f) << rec.names[i];
    }
  }
}

TEST_F(TweenSequenceTest, AJoinedTweenStartsWithThePreviousOne) {
  auto* tr = rt::GameObject::Create("t")->transform();
  Recorder rec;
  tw::NewSequence()
      ->Append(tw::DOMoveX(tr, 1.f, 1.f)->SetEase(tw::Ease::Linear))
      ->Append(tw::DOMoveY(tr, 1.f, 1.f)->SetEase(tw::Ease::Linear)->OnStart(rec("move")))
      ->Join(tw::DOScale(tr, 3.f, 0.5f)->SetEase(tw::Ease::Linear)->OnStart(rec("scale")));
  Frames(4, 0.225);  // 0.9 s
  EXPECT_FLOAT_EQ(tr->localScale().x, 1.f);
  EXPECT_TRUE(rec.names.empty());
  // This frame crosses the 1 s mark, where the first move ends and the other two tweens start, and
  // carries 0.25 s into them. That is a quarter of the move in y, and half of the 0.5 s scale from
  // 1 to 3, hence 2.
  Frame(0.35);  // 1.25 s
  EXPECT_EQ(rec.names, (std::vector<std::string>{"move", "scale"}));
  EXPECT_NEAR(tr->position().y, 0.25f, 1e-4);
  EXPECT_NEAR(tr->localScale().x, 2.f, 1e-4);
  EXPECT_NEAR(tr->position().x, 1.f, 1e-5);
}

// One long frame, three frames and 25 short ones: the same values, each callback once, in order.
TEST_F(TweenSequenceTest, ALongFrameEndsWhereShortFramesDo) {
  struct Run {
    float v = 0, w = 0, u = 0;
    std::vector<std::string> log;
  };
  // The timeline is A from 0 to 0.1 s, B from 0.1 to 0.2, C from 0.2 to 0.4, with callbacks at
  // 0.05, 0.22 and 0.3. The tweens and callbacks refer to `r`, which must outlive them.
  auto build = [this](Run& r) {
    auto rec = [&r](const char* s) { return [&r, s] { r.log.push_back(s); }; };
    tw::NewSequence()
        ->AppendCallback(rec("begin"))
        ->Append(Linear(r.v, 1.f, 0.1f)->OnStart(rec("A+"))->OnComplete(rec("A-")))
        ->InsertCallback(0.05f, rec("c05"))
        ->Append(tw::ToFloat([&r] { return r.w; }, [&r](float x) { r.w = x; }, 2.f, 0.1f)
                     ->SetEase(tw::Ease::InQuad)->OnStart(rec("B+"))->OnComplete(rec("B-")))
        ->Insert(0.2f, Linear(r.u, 1.f, 0.2f)->OnStart(rec("C+"))->OnComplete(rec("C-")))
        ->InsertCallback(0.22f, rec("c22"))
        ->InsertCallback(0.3f, rec("c30"))
        ->OnStart(rec("seq+"))
        ->OnComplete(rec("seq-"));
  };
  Run one, three, many;
  build(one);
  Frame(0.25);
  // The sequence lasts 0.4 s and is still running at 0.25 s. Without this reset it would step
  // along with the next run and go on changing `one`.
  tw::ResetForTests();
  build(three);
  Frame(0.1);
  Frame(0.1);
  Frame(0.05);
  tw::ResetForTests();
  build(many);
  Frames(25, 0.01);
  // Where one part ends as the next begins, the end comes first: A- before B+, B- before C+. At
  // 0.25 s neither c30, C- nor seq- is due, and `u` is 0.05 s into its 0.2 s, so 0.25.
  const std::vector<std::string> expected{"seq+", "begin", "A+", "c05", "A-", "B+", "B-", "C+", "c22"};
  for (const Run* r : {&one, &three, &many}) {
    EXPECT_EQ(r->log, expected);
    EXPECT_FLOAT_EQ(r->v, 1.f);
    EXPECT_FLOAT_EQ(r->w, 2.f);
    EXPECT_NEAR(r->u, 0.25f, 1e-4);
  }
}

// All three sequences last 2 s or less, so the eight frames of 0.25 s finish them and the active
// count drops to zero.
TEST_F(TweenSequenceTest, LoopsAndTheSequenceEase) {
  float yoyo = 0, restart = 0, eased = 0;
  int inner = 0;
  tw::NewSequence()->Append(Linear(yoyo, 1.f, 1.f))->SetLoops(2, tw::LoopType::Yoyo);
  tw::NewSequence()
      ->Append(Linear(restart, 1.f, 0.5f)->OnComplete([&] { ++inner; }))
      ->Append(Linear(restart, 2.f, 0.5f))
      ->SetLoops(2);
  tw::NewSequence()->Append(Linear(eased, 1.f, 1.f))->SetEase(tw::Ease::InQuad);
  Frames(2, 0.25);
  // At 0.5 s InQuad turns half of the sequence's time into 0.5 * 0.5 = 0.25, and the linear child
  // shows its value for that moment.
  EXPECT_NEAR(eased, 0.25f, 1e-5);  // the sequence's ease reshapes its time; the child stays linear
  Frames(4, 0.25);  // 1.5 s
  EXPECT_NEAR(yoyo, 0.5f, 1e-5);
  EXPECT_NEAR(restart, 1.f, 1e-5);  // halfway through the second loop: the first part over again
  // A child's completion callback fires again in each restarted loop, here at 0.5 s and at 1.5 s.
  EXPECT_EQ(inner, 2);
  Frames(2, 0.25);
  EXPECT_NEAR(yoyo, 0.f, 1e-6);
  EXPECT_NEAR(restart, 2.f, 1e-6);
  EXPECT_EQ(tw::ActiveCount(), 0);
}

// One loop is 0.25 s of movement and 0.25 s of waiting, so six frames cover three loops. Each loop
// moves on from where the last one ended, giving 3; plain restarts would end at 1.
TEST_F(TweenSequenceTest, IncrementalLoopsOfRelativePartsAddUp) {
  auto* tr = rt::GameObject::Create("t")->transform();
  tw::NewSequence()
      ->Append(tw::DOMoveX(tr, 1.f, 0.25f)->SetRelative())
      ->AppendInterval(0.25f)
      ->SetLoops(3, tw::LoopType::Incremental);
  Frames(6, 0.25);
  EXPECT_NEAR(tr->position().x, 3.f, 1e-5);
}

// The inner callback sits at the very end of the inner sequence, at the same 2.5 s as the outer
// one. Both fall in the same frame, and the nested one must come first.
TEST_F(TweenSequenceTest, NestedSequencesAndSpeedBasedParts) {
  auto* tr = rt::GameObject::Create("t")->transform();
  Recorder rec;
  tw::Sequence* inner = tw::NewSequence()
                            ->Append(tw::DOMoveX(tr, 10.f, 5.f)->SetSpeedBased()->SetEase(tw::Ease::Linear))
                            ->AppendCallback(rec("inner end"));
  EXPECT_FLOAT_EQ(inner->Duration(), 2.f);  // 10 units at 5 per second, known when placed
  tw::Sequence* outer = tw::NewSequence()->AppendInterval(0.5f)->Append(inner)->AppendCallback(rec("outer end"));
  EXPECT_FLOAT_EQ(outer->Duration(), 2.5f);
  Frames(6, 0.25);  // 1.5 s: one second into the move
  EXPECT_NEAR(tr->position().x, 5.f, 1e-4);
  Frames(4, 0.25);
  EXPECT_FLOAT_EQ(tr->position().x, 10.f);
  EXPECT_EQ(rec.names, (std::vector<std::string>{"inner end", "outer end"}));
}

TEST_F(TweenSequenceTest, PrependAndPrependIntervalShiftWhatIsThere) {
  float v = 0, w = 0;
  Recorder rec;
  // Prepend moves `v` to 0.25 s and the callback to 0.5 s; PrependInterval then moves everything
  // by another 0.25 s. The result is `w` from 0.25 to 0.5 s, `v` from 0.5 to 1 s and the callback
  // at 0.75 s, halfway through `v`.
  tw::Sequence* s = tw::NewSequence()
                        ->Append(Linear(v, 1.f, 0.5f)->OnStart(rec("v")))
                        ->InsertCallback(0.25f, rec("cb"))
                        ->Prepend(Linear(w, 1.f, 0.25f)->OnStart(rec("w")))
                        ->PrependInterval(0.25f);
  EXPECT_FLOAT_EQ(s->Duration(), 1.f);
  Frame(0.2);
  EXPECT_TRUE(rec.names.empty());
  Frame(0.05);  // 0.25 s: the prepended tween starts after the prepended interval
  EXPECT_EQ(rec.names, (std::vector<std::string>{"w"}));
  Frame(0.25);
  EXPECT_FLOAT_EQ(w, 1.f);
  EXPECT_EQ(rec.names, (std::vector<std::string>{"w", "v"}));
  Frame(0.25);  // what was there moved on by 0.5 s: the callback once at 0.25 s fires at 0.75 s
  EXPECT_EQ(rec.names, (std::vector<std::string>{"w", "v", "cb"}));
  EXPECT_NEAR(v, 0.5f, 1e-5);
}

TEST_F(TweenSequenceTest, CompleteKillAndLateEdits) {
  float v = 0, w = 0;
  Recorder rec;
  tw::NewSequence()
      ->Append(Linear(v, 1.f, 1.f)->OnComplete(rec("v")))
      ->InsertCallback(1.5f, rec("cb"))
      ->Append(Linear(w, 1.f, 1.f))
      ->SetId("S")
      ->OnComplete(rec("done"));
  Frame(0.25);
  EXPECT_EQ(tw::Complete("S"), 1);  // every pending callback, in time order, once
  EXPECT_EQ(rec.names, (std::vector<std::string>{"v", "cb", "done"}));
  EXPECT_FLOAT_EQ(v, 1.f);
  EXPECT_FLOAT_EQ(w, 1.f);

  float quiet = 0;
  int calls = 0;
  tw::NewSequence()->Append(Linear(quiet, 3.f, 1.f)->OnComplete([&] { ++calls; }))->AppendCallback([&] { ++calls; })
      ->SetId("Q");
  // With false the values still jump to their ends, but neither the child's completion nor the
  // appended callback runs; `calls` counts both.
  tw::Complete("Q", false);
  EXPECT_FLOAT_EQ(quiet, 3.f);
  EXPECT_EQ(calls, 0);

  float k = 0;
  tw::Sequence* s = tw::NewSequence()->Append(Linear(k, 1.f, 1.f))->SetId("K");
  Frame(0.5);
  rt::LogCapture capture;
  float late = 0;
  s->Append(Linear(late, 1.f, 1.f));  // too late: refused and logged; the tween plays on its own
  EXPECT_EQ(capture.Count(rt::LogType::Warning, "already started"), 1);
  // Killing leaves `k` where the 0.5 s frame put it. The refused tween never joined the sequence,
  // so it survives the kill and finishes its own second in the four frames below.
  EXPECT_EQ(tw::Kill("K"), 1);
  Frames(4, 0.25);
  EXPECT_NEAR(k, 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(late, 1.f);
}

TEST_F(TweenSequenceTest, APartWhoseObjectIsDestroyedDropsOutAndTheRestPlaysOn) {
  auto* doomed = rt::GameObject::Create("doomed");
  auto* kept = rt::GameObject::Create("kept")->transform();
  Recorder rec;
  tw::NewSequence()
      ->Append(tw::DOMoveX(doomed->transform(), 5.f, 0.5f)->OnComplete(rec("doomed done")))
      ->Join(tw::DOMoveX(kept, 1.f, 0.5f)->SetEase(tw::Ease::Linear))
      ->AppendCallback(rec("end"));
  // The object goes away halfway through its move. Its completion must never fire, while the
  // joined move and the callback at 0.5 s keep their places. The capture opens after the
  // destruction, so it shows that stepping past the lost part logs nothing.
  Frame(0.25);
  rt::DestroyImmediate(doomed);
  rt::LogCapture capture;
  Frames(3, 0.25);
  EXPECT_FLOAT_EQ(kept->position().x, 1.f);
  EXPECT_EQ(rec.names, (std::vector<std::string>{"end"}));
  EXPECT_TRUE(capture.Lines().empty());
}

// Callbacks may kill, complete and create tweens, their own included, without upsetting the pass.
TEST_F(TweenSequenceTest, CallbacksMayChangeTweensWhileTheyRun) {
  float a = 0, b = 0, c = 0, made = 0;
  int madeDone = 0;
  Linear(a, 1.f, 0.5f)->SetId("a")->OnUpdate([&] { tw::Kill("a"); });
  Linear(b, 1.f, 1.f)->SetId("b")->OnUpdate([&] { tw::Complete("b"); });
  // The callback is reached at 0.25 s, just after `c` ends. The 1 s interval behind it would keep
  // the sequence active until 1.25 s, so the zero count at 0.75 s shows that KillAll took the
  // running sequence too.
  tw::NewSequence()
      ->Append(Linear(c, 1.f, 0.25f))
      ->AppendCallback([&] {
        tw::KillAll();  // the sequence itself included
        Linear(made, 2.f, 0.25f)->OnComplete([&] { ++madeDone; });
      })
      ->AppendInterval(1.f);
  Frame(0.25);
  EXPECT_NEAR(a, 0.5f, 1e-5);  // killed by its own update, after writing
  EXPECT_FLOAT_EQ(b, 1.f);     // completed by its own update
  EXPECT_FLOAT_EQ(c, 1.f);
  EXPECT_FLOAT_EQ(made, 0.f);  // made during the pass: starts next frame
  Frames(2, 0.25);
  EXPECT_NEAR(a, 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(made, 2.f);
  EXPECT_EQ(madeDone, 1);
  EXPECT_EQ(tw::ActiveCount(), 0);
}

// Endless loops of no length would never use up a frame's time, so such a sequence has to finish
// in its first step. It still runs its callback once and reports completion once, whatever the
// loop type.
TEST_F(TweenSequenceTest, AnEmptyOrZeroLengthEndlessSequenceEndsAtOnce) {
  int spins = 0, done = 0;
  tw::NewSequence()->SetLoops(-1)->OnComplete([&] { ++done; });
  tw::NewSequence()->AppendInterval(0.f)->AppendCallback([&] { ++spins; })->SetLoops(-1, tw::LoopType::Yoyo);
  Frame();
  EXPECT_EQ(spins, 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tw::ActiveCount(), 0);
}

}  // namespace
