// Plain tweens on the manual clock: values, loops, control by id and target, lifetime and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/ColorSource.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/tween/Tweens.h"
#include "runtime/RuntimeFixture.h"

namespace tw = rt::tw;
using rt::Color;
using rt::Vector3;

namespace {

// A colour holder like a sprite; counts its writes where the test can still read them after a destroy.
class Swatch : public rt::Behaviour, public rt::IColorSource {
  RT_COMPONENT(Swatch, rt::Behaviour, "Test.Swatch")
 public:
  Color color = Color::white();
  int* writes = nullptr;
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override {
    color = c;
    if (writes) ++*writes;
  }
};

class TweenTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    rt::Time::SetMaximumDeltaTime(1.f);  // frames of up to a second pass whole
    tw::ResetForTests();
  }
  void TearDown() override {
    tw::ResetForTests();
    RuntimeTest::TearDown();
  }
  // A float reached through a getter and a setter.
  tw::Tween* TweenValue(float& v, float to, float duration) {
    return tw::ToFloat([&v] { return v; }, [&v](float x) { v = x; }, to, duration);
  }
  static void Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
  }
};

TEST_F(TweenTest, MovesWithTheDefaultOutQuadAndKillsItselfWhenComplete) {
  auto* tr = rt::GameObject::Create("mover")->transform();
  tw::DOMove(tr, {10, 0, 0}, 1.f);
  EXPECT_TRUE(tw::IsTweening(tr));
  Frame(0.5);
  EXPECT_NEAR(tr->position().x, 7.5f, 1e-4);  // OutQuad(0.5) = 0.75
  Frame(0.5);
  EXPECT_NEAR(tr->position().x, 10.f, 1e-5);
  EXPECT_FALSE(tw::IsTweening(tr));
  EXPECT_EQ(tw::ActiveCount(), 0);
}

TEST_F(TweenTest, CompletingByIdJumpsToTheEndAndRunsTheCompletionOnce) {
  float v = 0;
  int completed = 0;
  TweenValue(v, 5.f, 2.f)->SetId("A")->OnComplete([&] { ++completed; });
  Frame(0.1);
  EXPECT_EQ(tw::Complete("A"), 1);
  EXPECT_FLOAT_EQ(v, 5.f);
  EXPECT_EQ(completed, 1);
  Frames(3);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tw::IsTweening("A"));
  EXPECT_EQ(tw::Complete("A"), 0);
}

TEST_F(TweenTest, CompletingWithoutCallbacksRunsNone) {
  float v = 0;
  int calls = 0;
  auto count = [&] { ++calls; };
  TweenValue(v, 3.f, 1.f)->SetId(42)->SetLoops(2)->OnStart(count)->OnPlay(count)->OnUpdate(count)
      ->OnStepComplete(count)->OnComplete(count)->OnKill(count);
  EXPECT_EQ(tw::Complete(42, false), 1);
  EXPECT_FLOAT_EQ(v, 3.f);
  Frames(2);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(tw::IsTweening(42));
}

TEST_F(TweenTest, KillingLeavesTheValueWhereItWas) {
  float v = 0;
  int completed = 0, killed = 0;
  TweenValue(v, 10.f, 1.f)->SetEase(tw::Ease::Linear)->SetId("K")->OnComplete([&] { ++completed; })
      ->OnKill([&] { ++killed; });
  Frame(0.5);
  EXPECT_NEAR(v, 5.f, 1e-4);
  EXPECT_EQ(tw::Kill("K"), 1);
  Frames(10, 0.1);
  EXPECT_NEAR(v, 5.f, 1e-4);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(killed, 1);
  // Kill with completion finishes first.
  float w = 0;
  TweenValue(w, 2.f, 1.f)->SetId("KC")->OnComplete([&] { ++completed; });
  tw::Kill("KC", true);
  EXPECT_FLOAT_EQ(w, 2.f);
  EXPECT_EQ(completed, 1);
}

// Control by id or by target finds its tweens through indexes: the order is still creation order, a
// changed id or target counts as it stands at the call, a tween matching both ways is acted on once,
// and a recycled tween answers to nothing it had.
TEST_F(TweenTest, ControlByIdAndTargetFollowsCreationOrderAndTheCurrentIdAndTarget) {
  auto* go = rt::GameObject::Create("holder");
  auto* other = rt::GameObject::Create("other");
  std::vector<std::string> order;
  float v[6] = {};
  auto make = [&](int i, const char* name) {
    return TweenValue(v[i], 1.f, 1.f)->OnKill([&order, name] { order.push_back(name); });
  };
  make(0, "a")->SetId(7);
  make(1, "b")->SetTarget(go);
  make(2, "c")->SetId(go)->SetTarget(go);  // both ways: once
  make(3, "d")->SetId(7)->SetId("moved");  // no longer 7
  make(4, "e")->SetTarget(other)->SetTarget(go)->SetId(go);
  make(5, "f")->SetId("x")->SetTarget(other);
  EXPECT_EQ(tw::Kill(7), 1);
  EXPECT_EQ(tw::Kill(go), 3);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "e"}));
  EXPECT_FALSE(tw::IsTweening(go));
  EXPECT_TRUE(tw::IsTweening(other));
  EXPECT_TRUE(tw::IsTweening("moved"));
  EXPECT_EQ(tw::Kill(other), 1);
  // Recycled and made again: the new tween has neither the id nor the target of the old one.
  Frame(0.1);
  tw::Tween* fresh = TweenValue(v[0], 1.f, 1.f);
  EXPECT_EQ(tw::Kill("x"), 0);
  EXPECT_EQ(tw::Kill(other), 0);
  EXPECT_TRUE(fresh->IsActive());
  EXPECT_EQ(tw::Kill("moved"), 1);
}

TEST_F(TweenTest, ACallbackOfAControlCallMayKillTheNextMatchOrCallControlAgain) {
  float v[4] = {};
  int completed = 0, killed = 0;
  tw::Tween* second = nullptr;
  TweenValue(v[0], 1.f, 1.f)->SetId("G")->OnComplete([&] {
    ++completed;
    second->Kill();                     // the next match: skipped, not completed
    EXPECT_EQ(tw::Complete("H"), 1);  // a control call from a callback has its own list
  });
  second = TweenValue(v[1], 1.f, 1.f)->SetId("G")->OnKill([&] { ++killed; });
  TweenValue(v[2], 1.f, 1.f)->SetId("H");
  TweenValue(v[3], 1.f, 1.f)->SetId("G")->OnComplete([&] { ++completed; });
  EXPECT_EQ(tw::Complete("G"), 2);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(killed, 1);
  EXPECT_FLOAT_EQ(v[2], 1.f);
  EXPECT_FLOAT_EQ(v[1], 0.f);
}

// Many tweens on one id and many ids: every one is found, and the indexes grow as they fill.
TEST_F(TweenTest, KillByIdFindsEveryTweenAmongThousands) {
  std::vector<float> v(3000, 0.f);
  for (int i = 0; i < 3000; ++i) tw::ToFloat(&v[i], 1.f, 1.f)->SetId(i % 3 == 0 ? tw::TweenId("third") : tw::TweenId(i));
  EXPECT_EQ(tw::Kill("third"), 1000);
  EXPECT_EQ(tw::Kill(1), 1);
  EXPECT_EQ(tw::Kill(3), 0);
  EXPECT_EQ(tw::Kill(2997), 0);
  EXPECT_EQ(tw::Kill(2998), 1);
  EXPECT_EQ(tw::ActiveCount(), 1998);
}

TEST_F(TweenTest, YoyoIncrementalAndEndlessLoops) {
  float yoyo = 0, inc = 0, endless = 0;
  int steps = 0;
  TweenValue(yoyo, 1.f, 0.3f)->SetEase(tw::Ease::Linear)->SetLoops(2, tw::LoopType::Yoyo);
  TweenValue(inc, 2.f, 0.3f)->SetEase(tw::Ease::Linear)->SetLoops(3, tw::LoopType::Incremental)
      ->OnStepComplete([&] { ++steps; });
  TweenValue(endless, 1.f, 0.3f)->SetLoops(-1)->SetId("E");
  Frames(3, 0.1);
  EXPECT_NEAR(yoyo, 1.f, 1e-4);
  EXPECT_NEAR(inc, 2.f, 1e-4);
  Frames(3, 0.1);
  EXPECT_NEAR(yoyo, 0.f, 1e-6);  // back at the start at 0.6 s
  EXPECT_NEAR(inc, 4.f, 1e-4);
  Frames(3, 0.1);
  EXPECT_NEAR(inc, 6.f, 1e-6);  // three loops of +2
  EXPECT_EQ(steps, 3);
  Frames(100, 0.1);
  EXPECT_TRUE(tw::IsTweening("E"));
  EXPECT_EQ(tw::Complete("E"), 0);  // an endless loop has no end to jump to
  EXPECT_TRUE(tw::IsTweening("E"));
  tw::Kill("E");
  float held = endless;
  Frames(5, 0.1);
  EXPECT_FLOAT_EQ(endless, held);
  EXPECT_FALSE(tw::IsTweening("E"));
}

TEST_F(TweenTest, TheLaterCreatedTweenWritesLastInEachFrame) {
  float v = 0;
  std::vector<char> order;
  tw::ToFloat([&] { return v; }, [&](float x) { v = x; order.push_back('a'); }, 10.f, 1.f);
  tw::ToFloat([&] { return v; }, [&](float x) { v = x; order.push_back('b'); }, -10.f, 1.f);
  Frame(0.25);
  Frame(0.25);
  EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'a', 'b'}));
  Frame(0.5);
  EXPECT_FLOAT_EQ(v, -10.f);
}

TEST_F(TweenTest, FromRelativeAndSpeedBased) {
  auto* tr = rt::GameObject::Create("t")->transform();
  tr->SetPosition({1, 2, 3});
  tw::DOMove(tr, {5, 0, 0}, 1.f)->SetDelay(0.5f)->From();
  Near(tr->position(), {5, 0, 0});  // at once, before the delay and before any frame
  Frames(6, 0.25);
  Near(tr->position(), {1, 2, 3});

  auto* rel = rt::GameObject::Create("r")->transform();
  rel->SetLocalPosition({1, 1, 0});
  tw::DOLocalMove(rel, {2, -3, 0}, 0.5f)->SetRelative();
  tw::DOScale(rel, 2.f, 0.5f)->From(true);  // from 1 + 2 = 3 back to 1
  Near(rel->localScale(), {3, 3, 3});
  Frames(3, 0.25);
  Near(rel->localPosition(), {3, -2, 0});
  Near(rel->localScale(), {1, 1, 1});

  auto* fast = rt::GameObject::Create("s")->transform();
  tw::Tween* t = tw::DOMoveX(fast, 10.f, 5.f)->SetSpeedBased()->SetEase(tw::Ease::Linear);
  Frames(19, 0.1);
  EXPECT_NEAR(fast->position().x, 9.5f, 1e-3);
  EXPECT_FLOAT_EQ(t->Duration(), 2.f);
  EXPECT_TRUE(tw::IsTweening(fast));
  Frame(0.1);
  EXPECT_FLOAT_EQ(fast->position().x, 10.f);
  EXPECT_FALSE(tw::IsTweening(fast));
}

TEST_F(TweenTest, CustomEasesAndEaseParameters) {
  float f = 0, c = 0, back = 0, elastic = 0;
  TweenValue(f, 1.f, 1.f)->SetEase([](float t) { return t * t * t; });
  TweenValue(c, 1.f, 1.f)->SetEase(tw::EaseCurve{{0.f, 0.f}, {0.5f, 1.f}, {1.f, 1.f}});
  TweenValue(back, 1.f, 1.f)->SetEase(tw::Ease::OutBack, 2.5f);
  // The period is in seconds: 0.6 s of a 2 s tween is the classic 0.3 of its length.
  TweenValue(elastic, 1.f, 2.f)->SetEase(tw::Ease::OutElastic, 1.2f, 0.6f);
  Frame(0.5);
  EXPECT_NEAR(f, 0.125f, 1e-5);
  EXPECT_NEAR(c, 1.f, 1e-5);
  EXPECT_NEAR(back, tw::eases::OutBack(0.5f, 2.5f), 1e-5);
  EXPECT_NEAR(elastic, tw::eases::OutElastic(0.25f, 1.2f, 0.3f), 1e-5);
}

TEST_F(TweenTest, DelayHandsItsLeftoverTimeToTheTween) {
  float v = 0;
  int started = 0;
  TweenValue(v, 1.f, 1.f)->SetEase(tw::Ease::Linear)->SetDelay(0.5f)->OnStart([&] { ++started; });
  Frame(0.3);
  EXPECT_EQ(started, 0);
  EXPECT_FLOAT_EQ(v, 0.f);
  Frame(0.3);  // 0.1 s past the delay
  EXPECT_EQ(started, 1);
  EXPECT_NEAR(v, 0.1f, 1e-5);
}

TEST_F(TweenTest, CallbacksComeInTheirOrder) {
  float v = 0;
  std::vector<std::string> log;
  auto rec = [&](const char* s) { return [&log, s] { log.push_back(s); }; };
  TweenValue(v, 1.f, 1.f)->SetLoops(2)->OnStart(rec("start"))->OnPlay(rec("play"))->OnUpdate(rec("update"))
      ->OnStepComplete(rec("step"))->OnComplete(rec("complete"))->OnKill(rec("kill"));
  Frame(0.25);
  Frame(0.25);
  Frame(0.25);  // still in the first loop
  log.clear();
  tw::Update(1.5f, 1.5f);  // one long step across the loop end to the end
  EXPECT_EQ(log, (std::vector<std::string>{"step", "update", "step", "complete", "kill"}));
}

TEST_F(TweenTest, ObjectDestroyedMidwayStopsWithoutWriteCallbackOrLog) {
  int writes = 0, callbacks = 0;
  auto* go = rt::GameObject::Create("sprite");
  auto* swatch = go->AddComponent<Swatch>();
  swatch->writes = &writes;
  auto count = [&] { ++callbacks; };
  tw::DOColor(swatch, Color::red(), 1.f)->OnComplete(count)->OnKill(count)->OnStepComplete(count);
  float f = 0;
  tw::ToFloat([&] { return f; }, [&](float x) { f = x; ++writes; }, 1.f, 1.f, go)->OnComplete(count)->OnKill(count);
  auto* moved = rt::GameObject::Create("moved");
  tw::DOMove(moved->transform(), {3, 3, 3}, 1.f)->OnComplete(count);
  auto* retargeted = rt::GameObject::Create("retargeted");
  tw::DOMove(retargeted->transform(), {1, 1, 1}, 1.f)->SetTarget(go)->OnComplete(count);  // still dies with its transform
  Frame(0.25);
  EXPECT_EQ(writes, 2);
  rt::DestroyImmediate(retargeted);
  rt::Destroy(go);
  rt::DestroyImmediate(moved);
  Frame(0.25);  // the colour tweens still run this frame; the destroy is at its end
  int before = writes;
  rt::LogCapture capture;
  Frames(8, 0.25);
  EXPECT_EQ(writes, before);
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(tw::ActiveCount(), 0);
}

TEST_F(TweenTest, BadInputIsLoggedAndNeverSpins) {
  rt::LogCapture capture;
  const float bad[] = {std::nanf(""), INFINITY, -1.f};
  for (float d : bad) {
    float v = 0;
    int completed = 0;
    capture.Clear();
    TweenValue(v, 4.f, d)->OnComplete([&] { ++completed; });
    EXPECT_EQ(capture.Count(rt::LogType::Warning, "duration"), 1) << d;
    Frame();
    EXPECT_FLOAT_EQ(v, 4.f) << d;  // treated as zero: ends in the first frame
    EXPECT_EQ(completed, 1) << d;
  }

  // Null targets: logged, the chain still works, nothing runs.
  capture.Clear();
  int calls = 0;
  tw::DOMove(nullptr, {1, 1, 1}, 1.f)->SetEase(tw::Ease::OutBack)->SetLoops(3)->OnComplete([&] { ++calls; });
  tw::DOFade(nullptr, 0.f, 1.f)->OnStart([&] { ++calls; });
  tw::ToFloat(nullptr, nullptr, 1.f, 1.f)->OnComplete([&] { ++calls; });
  auto* seq = tw::NewSequence();
  seq->Append(nullptr)->Append(tw::DOScale(nullptr, 2.f, 1.f))->AppendCallback([&] { ++calls; });
  EXPECT_GE(capture.Count(rt::LogType::Warning, "null"), 4);
  Frames(3);
  EXPECT_EQ(calls, 1);  // only the sequence's own callback
  EXPECT_EQ(tw::ActiveCount(), 0);

  // An unknown ease is refused; the ease stays the default OutQuad.
  capture.Clear();
  float e = 0;
  TweenValue(e, 1.f, 1.f)->SetEase(static_cast<tw::Ease>(99));
  EXPECT_EQ(capture.Count(rt::LogType::Warning, "unknown ease"), 1);
  Frame(0.5);
  EXPECT_NEAR(e, 0.75f, 1e-4);

  // Zero time never spins: a zero-length endless loop completes once in one frame.
  float z = 0;
  int steps = 0, done = 0;
  TweenValue(z, 1.f, 0.f)->SetLoops(-1)->OnStepComplete([&] { ++steps; })->OnComplete([&] { ++done; });
  int seqCalls = 0;
  tw::NewSequence()->AppendInterval(0.f)->AppendCallback([&] { ++seqCalls; })->SetLoops(-1);
  Frame();
  EXPECT_FLOAT_EQ(z, 1.f);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(seqCalls, 1);
  Frames(3);
  EXPECT_EQ(seqCalls, 1);
  EXPECT_EQ(tw::ActiveCount(), 1);  // the ease tween above is still running
}

TEST_F(TweenTest, RotationShortestWayAndBeyond360) {
  auto* tr = rt::GameObject::Create("spin")->transform();
  tr->SetLocalEulerAngles({0, 0, 350});
  tw::DOLocalRotate(tr, {0, 0, 10}, 1.f)->SetEase(tw::Ease::Linear);
  Frame(0.5);
  EXPECT_NEAR(rt::Mathf::DeltaAngle(tr->localEulerAngles().z, 0.f), 0.f, 1e-2);  // through 0, not back through 180
  Frame(0.5);
  EXPECT_NEAR(rt::Mathf::DeltaAngle(tr->localEulerAngles().z, 10.f), 0.f, 1e-2);

  // 28 turns in 60 s at constant speed; the shortest way would not turn at all.
  auto* round = rt::GameObject::Create("round")->transform();
  auto* still = rt::GameObject::Create("still")->transform();
  tw::Tween* turns = tw::DOLocalRotate(round, {0, 0, 10080}, 60.f, tw::RotateMode::FastBeyond360)->SetEase(tw::Ease::Linear);
  tw::Tween* shortest = tw::DOLocalRotate(still, {0, 0, 10080}, 60.f)->SetEase(tw::Ease::Linear);
  const float quarterTurn = 60.f / 28.f / 4.f;
  turns->Goto(quarterTurn, true);
  shortest->Goto(quarterTurn, true);
  EXPECT_NEAR(round->localEulerAngles().z, 90.f, 0.05f);
  EXPECT_NEAR(rt::Mathf::DeltaAngle(still->localEulerAngles().z, 0.f), 0.f, 0.05f);
  turns->Goto(quarterTurn * 4 * 27 + quarterTurn * 2, true);  // half a turn into the 28th
  EXPECT_NEAR(round->localEulerAngles().z, 180.f, 0.1f);

  // World rotation and quaternions.
  auto* q = rt::GameObject::Create("q")->transform();
  tw::DORotateQuaternion(q, rt::Quaternion::Euler(0, 0, 90), 0.5f);
  tw::DORotate(tr, {0, 0, 45}, 0.5f);
  Frames(2, 0.25);
  EXPECT_TRUE(q->rotation() == rt::Quaternion::Euler(0, 0, 90));
  EXPECT_NEAR(tr->eulerAngles().z, 45.f, 1e-2);
}

TEST_F(TweenTest, ColourAndAlphaOfAColourSource) {
  auto* swatch = rt::GameObject::Create("s")->AddComponent<Swatch>();
  tw::DOFade(swatch, 0.f, 1.f)->SetEase(tw::Ease::Linear);
  Frame(0.25);
  swatch->color = Color(0, 1, 0, swatch->color.a);  // someone else tints it meanwhile
  Frame(0.25);
  EXPECT_TRUE(swatch->color == Color(0, 1, 0, 0.5f));  // the fade touches only the alpha
  tw::Kill(swatch);

  tw::DOColor(swatch, Color(1, 0, 0, 1), 1.f)->SetEase(tw::Ease::Linear);
  Frame(0.5);
  EXPECT_TRUE(swatch->color == Color(0.5f, 0.5f, 0, 0.75f));
  Frame(0.5);
  EXPECT_TRUE(swatch->color == Color::red());
}

TEST_F(TweenTest, GetterSetterKinds) {
  int i = 0;
  rt::Vector2 v2;
  Vector3 v3;
  Color c = Color::black();
  Color a = Color(0.2f, 0.3f, 0.4f, 1.f);
  std::string text;
  double number = 0;
  tw::ToInt([&] { return i; }, [&](int x) { i = x; }, 12345, 1.f)->SetEase(tw::Ease::Linear);
  tw::ToVector2([&] { return v2; }, [&](rt::Vector2 x) { v2 = x; }, {2, 4}, 1.f)->SetEase(tw::Ease::Linear);
  tw::ToVector3([&] { return v3; }, [&](Vector3 x) { v3 = x; }, {2, 4, 6}, 1.f)->SetEase(tw::Ease::Linear);
  tw::ToColor([&] { return c; }, [&](Color x) { c = x; }, Color::white(), 1.f)->SetEase(tw::Ease::Linear);
  tw::ToAlpha([&] { return a; }, [&](Color x) { a = x; }, 0.f, 1.f)->SetEase(tw::Ease::Linear);
  tw::ToStringNumber([&] { return number; }, [&](const std::string& s) { text = s; }, 1234567.0, 1.f,
                     {0, true})->SetEase(tw::Ease::Linear);
  EXPECT_TRUE(text.empty());  // nothing is written before the first update
  Frame(0.5);
  EXPECT_EQ(i, 6172);  // 6172.5 rounds half to even
  EXPECT_TRUE(v2 == rt::Vector2(1, 2));
  Near(v3, {1, 2, 3});
  EXPECT_TRUE(c == Color(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_TRUE(a == Color(0.2f, 0.3f, 0.4f, 0.5f));
  EXPECT_EQ(text, "617,284");  // 617283.5 shows rounded
  Frame(0.5);
  EXPECT_EQ(i, 12345);
  EXPECT_EQ(text, "1,234,567");

  struct Case {
    double value;
    tw::NumberFormat format;
    const char* text;
  } cases[] = {{0, {}, "0"},           {-0.001, {2, false}, "0.00"},         {999, {0, true}, "999"},
               {1000, {0, true}, "1,000"}, {-1234, {0, true}, "-1,234"}, {1234567.891, {2, true}, "1,234,567.89"},
               {12.5, {1, false}, "12.5"}};
  std::string out;
  for (const Case& k : cases) {
    tw::FormatNumber(k.value, k.format, out);
    EXPECT_EQ(out, k.text) << k.value;
  }
}

TEST_F(TweenTest, PathsThroughPoints) {
  auto* tr = rt::GameObject::Create("p")->transform();
  tw::DOPath(tr, {{1, 0, 0}, {1, 1, 0}}, 2.f)->SetEase(tw::Ease::Linear);
  Frame(1.0 / 3);
  Frame(1.0 / 6);
  Near(tr->position(), {0.5f, 0, 0});  // constant speed: a quarter of the length
  Frame(0.5);
  Near(tr->position(), {1, 0, 0});
  Frames(4, 0.25);
  Near(tr->position(), {1, 1, 0});

  // A curve through the points passes each of them; a closed path returns to its start.
  auto* c = rt::GameObject::Create("c")->transform();
  tw::Tween* curve = tw::DOPath(c, {{1, 1, 0}, {2, 0, 0}}, 1.f, {tw::PathType::CatmullRom, false, 10})
                         ->SetEase(tw::Ease::Linear)->SetAutoKill(false);
  curve->Goto(0.5f);
  Near(c->position(), {1, 1, 0}, 2e-2f);
  curve->Goto(1.f);
  Near(c->position(), {2, 0, 0});

  auto* sq = rt::GameObject::Create("square")->transform();
  tw::Tween* loop = tw::DOLocalPath(sq, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 4.f, {tw::PathType::Linear, true, 10})
                        ->SetEase(tw::Ease::Linear)->SetAutoKill(false);
  loop->Goto(1.f);
  Near(sq->localPosition(), {1, 0, 0});
  loop->Goto(4.f);
  Near(sq->localPosition(), {0, 0, 0});

  // Cubic Bezier: (control, control, end) per segment; symmetric here, so halfway is the middle.
  auto* b = rt::GameObject::Create("bezier")->transform();
  tw::Tween* bez = tw::DOPath(b, {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 1.f, {tw::PathType::CubicBezier, false, 10})
                       ->SetEase(tw::Ease::Linear)->SetAutoKill(false);
  bez->Goto(0.5f);
  Near(b->position(), {0.5f, 0.75f, 0}, 1e-2f);
  bez->Goto(1.f);
  Near(b->position(), {1, 0, 0});

  // Relative paths offset every point by the start.
  auto* r = rt::GameObject::Create("rel")->transform();
  r->SetPosition({5, 5, 0});
  tw::DOPath(r, {{0, 1, 0}}, 0.5f)->SetRelative();
  Frames(3, 0.25);
  Near(r->position(), {5, 6, 0});
}

TEST_F(TweenTest, JumpsShakesAndPunches) {
  auto* j = rt::GameObject::Create("j")->transform();
  tw::Tween* jump = tw::DOJump(j, {4, 0, 0}, 2.f, 2, 1.f)->SetEase(tw::Ease::Linear)->SetAutoKill(false);
  jump->Goto(0.25f);
  Near(j->position(), {1, 2, 0});  // top of the first hop
  jump->Goto(0.5f);
  Near(j->position(), {2, 0, 0});  // down between the hops
  jump->Goto(1.f);
  Near(j->position(), {4, 0, 0});

  // A shake is the same for the same seed, stays within its strength and ends where it began.
  auto record = [&](std::uint32_t seed) {
    auto* s = rt::GameObject::Create("s")->transform();
    s->SetPosition({1, 1, 0});
    tw::DOShakePosition(s, 1.f, {0.5f, 0.5f, 0}, 20, 90.f, true)->SetSeed(seed);
    std::vector<Vector3> path;
    for (int i = 0; i < 10; ++i) {
      Frame(0.1);
      path.push_back(s->position());
    }
    return path;
  };
  auto first = record(7), again = record(7), other = record(8);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_TRUE(first[i] == again[i]) << i;
    EXPECT_LE(std::fabs(first[i].x - 1.f), 0.5f + 1e-5f);
    EXPECT_LE(std::fabs(first[i].y - 1.f), 0.5f + 1e-5f);
  }
  EXPECT_FALSE(first[3] == other[3]);
  Near(first.back(), {1, 1, 0});

  auto* p = rt::GameObject::Create("p")->transform();
  float biggest = 0;
  tw::DOPunchScale(p, {0.5f, 0.5f, 0.5f}, 1.f, 10, 1.f)->SetEase(tw::Ease::Linear)->OnUpdate([&] {
    biggest = std::max(biggest, p->localScale().x);
  });
  auto* r = rt::GameObject::Create("r")->transform();
  r->SetLocalEulerAngles({0, 0, 30});
  tw::DOShakeRotation(r, 0.5f, {0, 0, 20});
  Frames(20, 0.1);
  EXPECT_NEAR(biggest, 1.5f, 0.05f);
  Near(p->localScale(), {1, 1, 1});
  EXPECT_NEAR(r->localEulerAngles().z, 30.f, 1e-3);
}

TEST_F(TweenTest, ControlByIdAndTarget) {
  float a = 0, b = 0, c = 0;
  int plays = 0;
  TweenValue(a, 1.f, 1.f)->SetEase(tw::Ease::Linear)->SetId(1000001)->OnPlay([&] { ++plays; });
  TweenValue(b, 1.f, 1.f)->SetEase(tw::Ease::Linear)->SetId("two");
  auto* go = rt::GameObject::Create("owner");
  TweenValue(c, 1.f, 5.f)->SetTarget(go);
  Frame(0.25);
  EXPECT_EQ(tw::PlayingCount(), 3);
  EXPECT_EQ(tw::Pause(1000001), 1);
  EXPECT_EQ(tw::PlayingCount(), 2);
  EXPECT_TRUE(tw::IsTweening(1000001));
  EXPECT_FALSE(tw::IsTweening(1000001, true));
  Frame(0.25);
  EXPECT_NEAR(a, 0.25f, 1e-5);
  EXPECT_NEAR(b, 0.5f, 1e-5);
  EXPECT_EQ(tw::Play(1000001), 1);
  Frame(0.25);
  EXPECT_NEAR(a, 0.5f, 1e-5);
  EXPECT_EQ(plays, 2);  // once at the start, once more after the pause
  EXPECT_EQ(tw::Restart("two"), 1);
  EXPECT_FLOAT_EQ(b, 0.f);
  Frame(0.25);
  EXPECT_NEAR(b, 0.25f, 1e-5);

  // An object id reaches the tweens made on it and those given it as target; other ids do not.
  EXPECT_FALSE(tw::IsTweening(go->GetInstanceID()));
  EXPECT_TRUE(tw::IsTweening(go));
  auto* tr = rt::GameObject::Create("t")->transform();
  tw::DOMove(tr, {1, 0, 0}, 1.f);
  tw::DOScale(tr, 2.f, 1.f);
  EXPECT_EQ(tw::Complete(tr), 2);
  Near(tr->position(), {1, 0, 0});
  Near(tr->localScale(), {2, 2, 2});
  EXPECT_EQ(tw::Kill(go), 1);
  EXPECT_EQ(tw::KillAll(), 2);
  EXPECT_EQ(tw::ActiveCount(), 0);
}

TEST_F(TweenTest, AutoKillOffTimeScaleAndRefs) {
  float v = 0;
  tw::Tween* kept = TweenValue(v, 1.f, 0.5f)->SetAutoKill(false);
  tw::TweenRef ref(kept);
  Frames(2, 0.25);
  EXPECT_TRUE(kept->IsComplete());
  EXPECT_TRUE(ref);
  kept->Restart();
  EXPECT_FLOAT_EQ(v, 0.f);
  Frames(2, 0.25);
  EXPECT_FLOAT_EQ(v, 1.f);
  kept->Kill();
  Frame();
  TweenValue(v, 2.f, 1.f);  // takes the recycled slot
  EXPECT_FALSE(ref);

  float scaled = 0, real = 0;
  rt::Time::SetTimeScale(0.f);
  TweenValue(scaled, 1.f, 1.f)->SetEase(tw::Ease::Linear);
  TweenValue(real, 1.f, 1.f)->SetEase(tw::Ease::Linear)->SetUpdate(true);
  Frame(0.5);
  EXPECT_FLOAT_EQ(scaled, 0.f);
  EXPECT_NEAR(real, 0.5f, 1e-5);
}

TEST_F(TweenTest, TweensArePooled) {
  tw::SetCapacity(64, 8);
  const auto reserved = tw::GetPoolStats();
  EXPECT_GE(reserved.tweenersMade, 64);
  EXPECT_GE(reserved.sequencesMade, 8);
  float v = 0;
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 20; ++i) TweenValue(v, 1.f, 0.01f);
    tw::NewSequence()->Append(TweenValue(v, 0.f, 0.01f));
    Frame();
  }
  const auto after = tw::GetPoolStats();
  EXPECT_EQ(after.tweenersMade, reserved.tweenersMade);
  EXPECT_EQ(after.sequencesMade, reserved.sequencesMade);
}

}  // namespace
