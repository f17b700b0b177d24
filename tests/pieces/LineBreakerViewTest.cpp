// The token's view: the glows of each kind, the resting bob and spin, the preview's pulse, the pop,
// the waiting animations, and that a view given back stops everything and is taken again clean.
#include <vector>

#include "engine/MoveFixture.h"
#include "pieces/specials/LineBreaker.h"
#include "pieces/effects/LineBreakerEffect.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/tween/Tweens.h"

namespace puzzletest {
namespace {

using TYPE = LineBreaker::TYPE;

// Checks the token's view mostly apart from play: a LineBreakerEffect is taken from the pool, one
// of its animations is started, and its glows, scale and angle are sampled after set times. Small
// helpers read the lit glows, their rise and a signed angle. Other tests give the view back in the
// middle of an animation and make sure that no glow, offset or turn survives. The reuse test goes
// through a board cell and a real token, to be handed the same pooled object twice.
class LineBreakerViewTest : public MoveTest {
 protected:
  LineBreakerEffect* View() {
    auto* view = QVPool::GetItem<LineBreakerEffect>("LineBreaker", gm->transform());
    EXPECT_NE(view, nullptr);
    return view;
  }
  // Indices come out ascending, so they compare directly with the expected lists: 0 and 1 belong
  // to the vertical kind, 2 and 3 to the horizontal, 4 to 7 to the diagonals, and 8 to the All
  // kind.
  static std::vector<int> Lit(const LineBreakerEffect* v) {
    std::vector<int> out;
    for (int i = 0; i < LineBreakerEffect::kGlows; ++i)
      if (v->glow[static_cast<size_t>(i)]->activeSelf()) out.push_back(i);
    return out;
  }
  static float Rise(const LineBreakerEffect* v, int glow) { return v->glow[static_cast<size_t>(glow)]->transform()->localPosition().y; }
  static float Angle(const LineBreakerEffect* v) {
    float z = v->transform()->localEulerAngles().z;
    // Folds 0 to 360 into a signed angle, so a small clockwise turn reads as negative: 270 becomes
    // -90 and 350 becomes -10.
    return z > 180.f ? z - 360.f : z;
  }
  // The highest rise of a glow over `seconds`.
  float PeakRise(const LineBreakerEffect* v, int glow, double seconds) {
    // Starts at 0, so a glow that only moved down would report 0. The peak is sampled once per
    // frame, which is why callers allow a small tolerance.
    float peak = 0.f;
    for (double t = 0; t < seconds; t += kStep) {
      Frame(kStep);
      peak = std::max(peak, Rise(v, glow));
    }
    return peak;
  }
};

TEST_F(LineBreakerViewTest, EachKindLightsItsGlowsAndBobsThemByItsOffset) {
  struct Row {
    TYPE type;
    std::vector<int> lit;
    float offset;
  };
  const std::vector<Row> rows = {
      {TYPE::None, {}, 0.f},
      {TYPE::Horizontal, {2, 3}, 0.3f},
      {TYPE::Vertical, {0, 1}, 0.3f},
      {TYPE::DiagonalLeft, {4, 5}, 0.4f},
      {TYPE::DiagonalRight, {6, 7}, 0.4f},
      {TYPE::Cross, {0, 1, 2, 3}, 0.3f},
      {TYPE::X, {4, 5, 6, 7}, 0.4f},
      {TYPE::All, {8}, 0.f},
  };
  for (const Row& row : rows) {
    LineBreakerEffect* v = View();
    v->Init(row.type, false);
    EXPECT_EQ(Lit(v), row.lit) << static_cast<int>(row.type);
    // None has no first glow to measure, and the All kind turns instead of bobbing.
    if (!row.lit.empty() && row.type != TYPE::All) {
      EXPECT_NEAR(PeakRise(v, row.lit.front(), 1.0), row.offset, 0.01f) << static_cast<int>(row.type);
    }
    v->Remove();
  }
}

TEST_F(LineBreakerViewTest, AnAllTokenSpinsOneTurnEveryEightSeconds) {
  LineBreakerEffect* v = View();
  v->Init(TYPE::All, false);
  Advance(2.0);
  // Eight seconds a turn is 45 degrees a second, clockwise: -90 after 2 s.
  EXPECT_NEAR(Angle(v), -90.f, 1.f);
  Advance(4.0);
  // After 6 s the turn stands at -270, which Angle reads as +90; the absolute value keeps the
  // check free of the sign.
  EXPECT_NEAR(std::abs(Angle(v)), 90.f, 1.f);  // three quarters of a turn
}

TEST_F(LineBreakerViewTest, APreviewPulsesAndBobsSlowly) {
  LineBreakerEffect* v = View();
  v->FadeIn(TYPE::DiagonalRight);
  auto* sprite = v->glow[6]->GetComponent<rt::SpriteRenderer>();
  EXPECT_FLOAT_EQ(sprite->color.a, 0.f);
  // One guide period, 0.675 s, takes the alpha from 0 to 1, and the next takes it back to 0.
  Advance(LineBreakerEffect::kGuideSeconds);
  EXPECT_NEAR(sprite->color.a, 1.f, 0.02f);
  EXPECT_NEAR(Rise(v, 6), 0.4f, 0.01f);  // the top of the slower bob
  Advance(LineBreakerEffect::kGuideSeconds);
  EXPECT_NEAR(sprite->color.a, 0.f, 0.02f);
  EXPECT_FLOAT_EQ(LineBreakerEffect::kGuideSeconds, 0.45f * 1.5f);
}

TEST_F(LineBreakerViewTest, TheCreationPopComesFirstAndTheBobStartsAfterIt) {
  LineBreakerEffect* v = View();
  v->Init(TYPE::Cross, true);
  EXPECT_FLOAT_EQ(v->transform()->localScale().x, 2.5f);
  // The pop is still running at 0.35 s, so the glow has not risen; by 0.45 s the scale has settled
  // at 1.
  Advance(0.35);
  EXPECT_FLOAT_EQ(Rise(v, 0), 0.f);
  Advance(0.1);
  EXPECT_NEAR(v->transform()->localScale().x, 1.f, 1e-4f);
  EXPECT_NEAR(PeakRise(v, 0, 0.5), 0.3f, 0.01f);
}

TEST_F(LineBreakerViewTest, RemoveStopsEveryAnimationWhateverWasRunning) {
  struct Start {
    TYPE type;
    void (*start)(LineBreakerEffect*);
  };
  const std::vector<Start> starts = {
      {TYPE::Cross, [](LineBreakerEffect* v) { v->Init(TYPE::Cross, false); }},
      {TYPE::X, [](LineBreakerEffect* v) { v->FadeIn(TYPE::X); }},
      {TYPE::Vertical, [](LineBreakerEffect* v) { v->Init(TYPE::Vertical, false), v->AnimateShake(); }},
      {TYPE::All, [](LineBreakerEffect* v) { v->Init(TYPE::All, true), v->AnimateRotate2x(0.f); }},
      {TYPE::All, [](LineBreakerEffect* v) { v->Init(TYPE::All, false), v->AnimateRotate2x(0.4f); }},
  };
  for (const Start& s : starts) {
    LineBreakerEffect* v = View();
    s.start(v);
    // Outlasts the longest delay in the rows, 0.4 s, so the delayed turn is already moving when
    // Remove arrives.
    Advance(0.5);
    v->Remove();
    EXPECT_TRUE(Lit(v).empty());
    for (rt::GameObject* g : v->glow) EXPECT_EQ(g->transform()->localPosition(), rt::Vector3::zero());
    // The view is read again after it went back to the pool, to catch an animation that was only
    // reset and not stopped.
    Advance(0.5);  // nothing keeps moving it
    EXPECT_NEAR(Angle(v), 0.f, 1e-3f) << static_cast<int>(s.type);
    for (rt::GameObject* g : v->glow) EXPECT_EQ(g->transform()->localPosition(), rt::Vector3::zero());
  }
}

TEST_F(LineBreakerViewTest, AWaitingAllTokenTurnsOnceEveryTwoSecondsAfterItsDelay) {
  LineBreakerEffect* v = View();
  v->Init(TYPE::All, false);
  v->AnimateRotate2x(0.4f);
  Advance(0.4);
  // Init had started the slow spin, which would reach -18 degrees by now. An angle near 0 shows
  // that the waiting turn replaced it and holds still through its delay.
  EXPECT_NEAR(Angle(v), 0.f, 1.f);
  Advance(0.5);
  // One turn in 2 s is 180 degrees a second, so 0.5 s gives -90.
  EXPECT_NEAR(Angle(v), -90.f, 2.f);
}

TEST_F(LineBreakerViewTest, AWaitingTokenWobblesTenDegreesEachWay) {
  LineBreakerEffect* v = View();
  v->Init(TYPE::Horizontal, false);
  v->AnimateShake();
  float low = 0.f, high = 0.f;
  for (int i = 0; i < 80; ++i) {
    Frame(kStep);
    low = std::min(low, Angle(v));
    high = std::max(high, Angle(v));
  }
  EXPECT_NEAR(low, -10.f, 0.5f);
  EXPECT_NEAR(high, 10.f, 0.5f);
}

TEST_F(LineBreakerViewTest, AViewGivenBackWhileWaitingToTurnIsTakenAgainClean) {
  Board* b = Cell(4, 4);
  LayNormal(4, 4);
  b->ResetBreaker(TYPE::All, false);
  LineBreaker* token = b->Breaker();
  // Kept to prove below that the pool returned this same object.
  rt::GameObject* first = token->GO();
  token->WaitingDestroy(0.f);
  Advance(0.3);
  token->Remove();
  Frames(2);
  // The pool hands the same object out again; nothing of the old turn may move it.
  b->ResetBreaker(TYPE::Horizontal, false);
  // Fatal on purpose: with a different object the checks below would say nothing about leftovers
  // from the old turn.
  ASSERT_EQ(b->Breaker()->GO(), first);
  auto* v = first->GetComponent<LineBreakerEffect>();
  Advance(1.0);
  // A horizontal token bobs but does not turn, so any angle here would come from the earlier All
  // token.
  EXPECT_NEAR(Angle(v), 0.f, 1e-3f);
  EXPECT_EQ(Lit(v), (std::vector<int>{2, 3}));
  EXPECT_FLOAT_EQ(v->transform()->localScale().x, 1.f);
}

TEST_F(LineBreakerViewTest, ScaleOutShrinksTheViewToNothing) {
  LineBreakerEffect* v = View();
  v->Init(TYPE::Vertical, false);
  v->ScaleOut();
  Advance(0.41);
  EXPECT_NEAR(v->transform()->localScale().x, 0.f, 1e-4f);
}

}  // namespace
}  // namespace puzzletest
