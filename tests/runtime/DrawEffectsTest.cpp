/*
 * Steps lines, particle systems and animators through a known number of frames, then checks their
 * state and, for some, the pixels. Frame and Frames can take the length of a step in seconds,
 * which lets a test work out what is alive or playing at a given time. Particle systems start by
 * themselves unless playOnAwake is off; the tests that time their bursts turn it off and call
 * Play. Animators start in their default state and move to others by name.
 */
#include <algorithm>
#include <vector>

#include "DrawFixture.h"
#include "runtime/Log.h"
#include "runtime/draw/Animator.h"
#include "runtime/draw/LineRenderer.h"
#include "runtime/draw/ParticleSystem.h"

namespace {

using rt::Color32;

TEST_F(DrawTest, LineRunsItsWidthAndColourFromStartToEnd) {
  MakeCamera(1.f);
  auto* line = rt::GameObject::Create("line")->AddComponent<rt::LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(0, {-1, 0, 0});
  line->SetPosition(1, {1, 0, 0});
  line->SetPosition(5, {9, 9, 9});  // out of range: ignored
  line->SetWidth(0.5f, 0.5f);
  line->SetColors(rt::Color::red(), rt::Color::blue());
  EXPECT_FLOAT_EQ(line->bounds().max().y, 0.25f);
  EXPECT_GE(line->bounds().max().x, 1.f);
  auto shot = Screenshot();
  // Pixel 2 is about 4 % along the line and pixel 61 about 96 %, so each is nearly pure in its
  // end's colour.
  Color32 left = shot->GetPixel(2, 32), right = shot->GetPixel(61, 32);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 40);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 40);
  // Row 44 is 12 pixels, or 0.375 units, above the line's middle; its edge is at 0.25.
  EXPECT_TRUE(Near(shot->GetPixel(32, 44), Color32(0, 0, 0, 255))) << "beyond half the width";
  // As a colour source it sets both ends.
  static_cast<rt::IColorSource*>(line)->SetColor(rt::Color::green());
  EXPECT_EQ(line->endColor, rt::Color::green());
  EXPECT_TRUE(Near(Screenshot()->GetPixel(61, 32), Color32(0, 255, 0, 255)));
}

rt::ParticleSystem* MakeSystem(const std::string& name, rt::Transform* parent = nullptr) {
  auto* ps = rt::GameObject::Create(name, parent)->AddComponent<rt::ParticleSystem>();
  return ps;
}

TEST_F(DrawTest, ParticlesReplayBySeedAndBurstEmitAndDie) {
  auto* a = MakeSystem("a");
  auto* b = MakeSystem("b");
  for (auto* ps : {a, b}) {
    ps->startSpeed = rt::MinMaxCurve(1.f, 3.f);
    ps->startLifetime = rt::MinMaxCurve(0.5f, 1.f);
    ps->rateOverTime = 30.f;
  }
  Frames(20);
  ASSERT_GT(a->particleCount(), 5);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  // Both systems have the same settings and the same default seed, so positions must agree
  // exactly, with no tolerance.
  for (int i = 0; i < a->particleCount(); ++i) EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);

  // Played again from the start, a system sprays as it did; with another seed, otherwise.
  const std::vector<rt::Particle> first = a->particles();
  b->randomSeed = 7;
  for (auto* ps : {a, b}) {
    ps->Stop(true, rt::ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play();
  }
  Frames(20);
  ASSERT_EQ(a->particleCount(), static_cast<int>(first.size()));
  for (int i = 0; i < a->particleCount(); ++i) EXPECT_EQ(a->particles()[i].position, first[static_cast<size_t>(i)].position);
  // Another seed may change the lifetimes too, so a different count is as good as a different
  // position; the shorter list bounds the comparison.
  bool differs = b->particleCount() != a->particleCount();
  for (int i = 0; i < std::min(a->particleCount(), b->particleCount()); ++i)
    differs = differs || b->particles()[i].position != first[static_cast<size_t>(i)].position;
  EXPECT_TRUE(differs);

  auto* burst = MakeSystem("burst");
  burst->playOnAwake = false;
  burst->loop = false;
  burst->duration = 1.f;
  burst->rateOverTime = 0.f;
  burst->startLifetime = 0.5f;
  // Each burst is a time and a count: 12 particles at 0 s and 3 at 0.5 s.
  burst->bursts = {{0.f, 12}, {0.5f, 3}};
  burst->Play();
  EXPECT_TRUE(burst->IsAlive());
  Frame(0.1);
  EXPECT_EQ(burst->particleCount(), 12);
  Frames(5, 0.1);
  // Six steps of 0.1 s are done: the 12 born at the start are past their 0.5 s, the 3 are still
  // young.
  EXPECT_EQ(burst->particleCount(), 3) << "the first burst died at 0.5 s, the second came then";
  Frames(10, 0.1);
  EXPECT_FALSE(burst->IsAlive());
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_EQ(burst->particleCount(), 0);
}

// A pooled burst is played again as soon as it stops emitting, and an object switched off keeps its
// particles where they were: either way new bursts meet live ones, and the list keeps its storage.
TEST_F(DrawTest, BurstsPlayedOverLiveParticlesKeepTheListsStorage) {
  auto* ps = MakeSystem("sparks");
  ps->playOnAwake = false;
  ps->loop = false;
  ps->duration = 0.2f;
  ps->rateOverTime = 0.f;
  ps->startLifetime = 0.45f;
  ps->bursts = {{0.f, 10}};
  Frame();
  ps->Play();
  // A list that had to grow would move to new storage, which the comparison with this address
  // would show.
  const rt::Particle* storage = ps->particles().data();
  int most = 0;
  // The third play begins before the first one's particles reach 0.45 s, so three times 10 are
  // alive at once.
  for (int play = 0; play < 3; ++play) {
    if (play > 0) ps->Play();
    for (int f = 0; f < 13; ++f) {  // past the duration: emission has stopped
      Frame();
      most = std::max(most, ps->particleCount());
    }
  }
  EXPECT_EQ(most, 30) << "three plays overlap within a lifetime";
  ps->gameObject()->SetActive(false);
  Frames(60);
  ps->gameObject()->SetActive(true);
  // playOnAwake is off, so switching on emits nothing by itself. This play brings 10; the other 20
  // counted below are the ones that waited.
  ps->Play();
  Frame();
  EXPECT_EQ(ps->particleCount(), 30) << "the switched-off object's particles waited";
  EXPECT_EQ(ps->particles().data(), storage);

  // A system that could spray without end takes no more than its cap.
  auto* hose = MakeSystem("hose");
  hose->playOnAwake = false;
  hose->rateOverTime = 1e9f;
  // None dies and the rate asks for far more than 50 in one frame, so the cap alone decides the
  // count.
  hose->startLifetime = 1e9f;
  hose->maxParticles = 50;
  hose->Play();
  // Room for the cap is taken when play begins, before the first particle.
  EXPECT_EQ(hose->particles().capacity(), 50u);
  Frame();
  EXPECT_EQ(hose->particleCount(), 50);
}

TEST_F(DrawTest, PlayStopClearAndIsAliveReachChildSystems) {
  auto* main = MakeSystem("main");
  auto* sub = MakeSystem("sub", main->transform());
  for (auto* ps : {main, sub}) {
    ps->playOnAwake = false;
    ps->rateOverTime = 50.f;
    ps->startLifetime = 1.f;
  }
  Frame();
  EXPECT_FALSE(main->IsAlive());
  main->Play();
  EXPECT_TRUE(sub->isPlaying());
  Frames(6);
  EXPECT_GT(sub->particleCount(), 0);
  // false stops main alone; the calls without an argument below take the child along.
  main->Stop(false);
  EXPECT_TRUE(main->IsAlive(true)) << "the child still emits";
  main->Stop();
  main->Clear();
  EXPECT_EQ(sub->particleCount(), 0);
  EXPECT_FALSE(main->IsAlive());

  // Particles are drawn, and their bounds follow them.
  MakeCamera(1.f);
  sub->startSpeed = 0.f;
  sub->startSize = 0.5f;
  sub->startColor = rt::Color::yellow();
  // No speed and no radius keep the particles on one spot, so the bounds are one particle of 0.5
  // wide, with a little room allowed.
  sub->shapeRadius = 0.f;
  sub->Play(false);
  Frames(3);
  EXPECT_LE(sub->bounds().size().x, 0.51f);
  Color32 c = Screenshot()->GetPixel(32, 32);
  EXPECT_GT(c.r, 120);
  EXPECT_GT(c.g, 120);
}

TEST_F(DrawTest, AnimatorPlaysNamedStatesOfPropertyCurves) {
  auto* go = rt::GameObject::Create("shine");
  auto* sprite = MakeSquare("glow", rt::Color::white(), {0, 0, 0}, 1.f, go->transform());
  auto clip = std::make_shared<rt::AnimationClip>();
  clip->name = "play";
  // An empty path is the animator's own object, "glow" its child. Linear takes start time, start
  // value, end time and end value.
  clip->SetCurve("", "localPosition.x", rt::AnimationCurve::Linear(0, 0, 1, 2));
  clip->SetCurve("", "localScale", rt::AnimationCurve::Linear(0, 1, 1, 3));
  clip->SetCurve("glow", "color.a", rt::AnimationCurve::Linear(0, 1, 1, 0));
  clip->SetCurve("glow", "active", rt::AnimationCurve::Steps({{0, 1}, {0.75f, 0}}));
  auto idle = std::make_shared<rt::AnimationClip>();
  idle->loop = true;
  idle->SetCurve("", "localEulerAngles.z", rt::AnimationCurve::Linear(0, 0, 1, 90));
  auto controller = std::make_shared<rt::AnimatorController>();
  // idle is added first and is the default state.
  controller->AddState("idle", idle);
  controller->AddState("play", clip);
  auto* animator = go->AddComponent<rt::Animator>();
  animator->runtimeAnimatorController = controller;
  Frame(0);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("idle")) << "the default state starts by itself";

  animator->Play("play");
  Frames(5, 0.1);
  // Half-way through the one-second clip: x is 0.5 × 2 = 1, scale 1 + 0.5 × 2 = 2, alpha 1 − 0.5 =
  // 0.5.
  EXPECT_NEAR(go->transform()->localPosition().x, 1.f, 1e-4f);
  EXPECT_NEAR(go->transform()->localScale().y, 2.f, 1e-4f);
  EXPECT_NEAR(sprite->color.a, 0.5f, 1e-4f);
  EXPECT_TRUE(sprite->gameObject()->activeSelf());
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-4f);
  Frames(10, 0.1);
  EXPECT_FALSE(sprite->gameObject()->activeSelf()) << "switched off at 0.75 s";
  EXPECT_NEAR(go->transform()->localPosition().x, 2.f, 1e-4f) << "holds the end of a clip that does not loop";

  rt::LogCapture log;
  animator->Play("nope");
  EXPECT_EQ(log.Count(rt::LogType::Error, "nope"), 1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("play"));

  animator->Play("idle");
  // 1.25 s wraps to 0.25 s of the one-second clip, and 0.25 × 90 = 22.5.
  animator->UpdateAnimation(1.25f);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 22.5f, 1e-3f) << "a looping clip wraps";

  animator->Play("play");
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("idle")) << "re-activation starts the default state";
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.f, 1e-6f);
}

}  // namespace
