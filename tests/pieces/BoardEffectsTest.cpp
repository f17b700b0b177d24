// The pooled effects over the board: the beams of the line powers and their frost variant, the
// particle player, the floating word, the shine.
#include <vector>

#include "engine/MoveFixture.h"
#include "pieces/effects/BoardEffects.h"
#include "pieces/effects/ParticlePlayer.h"
#include "pieces/blockers/LayerPanels.h"
#include "pieces/effects/SpecialEffect.h"
#include "pieces/effects/SpecialEffectJewel.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

// Takes pooled effects, starts them, advances the clock to just before and just after the expected
// moments, and checks what is visible and whether the object is back in the pool. Most effects
// recycle themselves on a timer, so nearly every test is a timeline whose Advance calls add up.
// Several tests take an effect again after its return, to check that nothing of the earlier use,
// neither beams, timer nor particles, reaches the next one.
class BoardEffectsTest : public MoveTest {
 protected:
  SpecialEffectJewel* Beams() { return QVPool::GetItem<SpecialEffectJewel>("SpecialEffectJewel"); }
  // Lists the indices of the active beams in ascending order. Beams come in pairs: 0 and 1
  // horizontal, 2 and 3 vertical, 4 and 5 diagonal left, 6 and 7 diagonal right.
  static std::vector<int> Shown(const SpecialEffectJewel* e) {
    std::vector<int> out;
    for (int i = 0; i < SpecialEffectJewel::kBeams; ++i)
      if (e->lines[static_cast<size_t>(i)]->activeSelf()) out.push_back(i);
    return out;
  }
};

TEST_F(BoardEffectsTest, EachLinePowerShowsItsBeamsAtTheFrontAndShootsThemOutward) {
  struct Row {
    // A pointer to the member function, so that one loop can run the same checks on each of the
    // seven shows.
    void (SpecialEffectJewel::*show)(const rt::Vector3&, int);
    std::vector<int> beams;
  };
  const std::vector<Row> rows = {
      {&SpecialEffectJewel::ShowEffectHorizontal, {0, 1}},
      {&SpecialEffectJewel::ShowEffectVertical, {2, 3}},
      {&SpecialEffectJewel::ShowEffectDiagonalLeft, {4, 5}},
      {&SpecialEffectJewel::ShowEffectDiagonalRight, {6, 7}},
      {&SpecialEffectJewel::ShowEffectCross, {0, 1, 2, 3}},
      {&SpecialEffectJewel::ShowEffectX, {4, 5, 6, 7}},
      {&SpecialEffectJewel::ShowEffectAll, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Row& row : rows) {
    SpecialEffectJewel* e = Beams();
    (e->*row.show)({1.f, 2.f, 3.f}, 4);
    // Only x and y come from the position passed in; z is replaced by -50, whatever the caller
    // gave.
    EXPECT_EQ(e->transform()->position(), (rt::Vector3{1.f, 2.f, -50.f}));
    EXPECT_TRUE(e->lineRoot->activeSelf());
    EXPECT_EQ(Shown(e), row.beams);
    EXPECT_TRUE(e->circle->isPlaying());
    Advance(SpecialEffectJewel::kBeamSeconds);
    const int first = row.beams.front();
    // The distance is read along local y for each row, so the same 20 units hold whichever way the
    // beams point. Only the first beam of the row is measured.
    EXPECT_NEAR(e->lines[static_cast<size_t>(first)]->transform()->localPosition().y, 20.f, 1e-3f);
  }
}

TEST_F(BoardEffectsTest, EveryShowGivesItselfBackAfterItsTimeAndTwoTokensGetTwoEffects) {
  SpecialEffectJewel* a = Beams();
  SpecialEffectJewel* b = Beams();
  ASSERT_NE(a, b);
  a->ShowEffectVertical({0, 0, 0}, 0);
  b->ShowEffectHorizontal({1, 0, 0}, 0);
  SpecialEffectJewel* square = Beams();
  square->ShowEffectSquare({0, 0, 0});
  EXPECT_FALSE(square->lineRoot->activeSelf());  // shows nothing of its own
  SpecialEffectJewel* block = Beams();
  block->ShowEffectBlock({0, 0, 0}, 0.5f, 1.f);
  // The clock runs to 1.45, 1.55, 2.05 and 3.05 s. All four effects are out at the first stop; the
  // two line shows are back by the second, the square by the third and the block by the last.
  Advance(1.45);
  EXPECT_EQ(InUse("SpecialEffectJewel"), 4);
  Advance(0.1);
  EXPECT_FALSE(QVPool::IsOccupied(a->gameObject()));
  EXPECT_FALSE(QVPool::IsOccupied(b->gameObject()));
  Advance(0.5);
  EXPECT_FALSE(QVPool::IsOccupied(square->gameObject()));
  Advance(1.0);
  EXPECT_FALSE(QVPool::IsOccupied(block->gameObject()));
  // Taken again, an effect is hidden with its beams home.
  Frame();
  SpecialEffectJewel* again = Beams();
  EXPECT_FALSE(again->lineRoot->activeSelf());
  EXPECT_TRUE(Shown(again).empty());
  // Beams end a show 20 units out, so they have to be put back at zero before the next one starts.
  for (rt::GameObject* beam : again->lines) EXPECT_EQ(beam->transform()->localPosition(), rt::Vector3::zero());
}

TEST_F(BoardEffectsTest, AnEffectGivenBackEarlyIsNotRecycledAgainByItsOldTimerOnceReused) {
  SpecialEffectJewel* e = Beams();
  e->ShowEffectCross({0, 0, 0}, 0);
  e->Recycle();
  Frames(2);
  SpecialEffectJewel* again = Beams();
  // The test means something only if the pool hands out the very same object, since the old timer
  // belongs to it.
  ASSERT_EQ(again, e);
  // The square show runs longer than 1.6 s, so the effect is still rightly in use when the first
  // show's timer would have ended. A return to the pool by then could only come from that old
  // timer.
  again->ShowEffectSquare({0, 0, 0});
  Advance(1.6);  // the first show's 1.5 s are over
  EXPECT_TRUE(QVPool::IsOccupied(again->gameObject()));
}

TEST_F(BoardEffectsTest, TheFrostVariantShowsItsPartsAndFadesItsBlockIn) {
  auto* e = QVPool::GetItem<SpecialEffect>("SpecialEffect");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->frostLine->activeSelf());
  e->ShowEffectVertical({0, 0, 0});
  EXPECT_TRUE(e->frostLine->activeSelf());
  // Frost lines are numbered like the jewel's beams, so a vertical show leaves 0 hidden and lights
  // 2.
  EXPECT_FALSE(e->frostLines[0]->activeSelf());
  EXPECT_TRUE(e->frostLines[2]->activeSelf());
  Advance(2.05);
  EXPECT_FALSE(QVPool::IsOccupied(e->gameObject()));
  Frame();
  // The block runs the frost panel's own effect: it fades in, stays, then hides and bursts its shards.
  auto* f = QVPool::GetItem<SpecialEffect>("SpecialEffect");
  f->ShowEffectBlock({0, 0, 0}, 0.2f, 0.5f);
  auto* frost = f->frostBlock->GetComponent<FrostBlock>();
  ASSERT_NE(frost, nullptr);
  ASSERT_NE(frost->sprite, nullptr);
  ASSERT_FALSE(frost->particles.empty());
  EXPECT_TRUE(f->frostBlock->activeSelf());
  // With a delay of 0.2 s and a stay of 0.5 s, the fade starts at 0.2 and is complete at 0.5. The
  // block then stands until 1.0, and the check at 1.05 finds the sprite off and the shards
  // playing.
  Advance(0.2);
  EXPECT_NEAR(frost->sprite->color.a, 0.f, 0.05f);
  Advance(0.3);
  EXPECT_NEAR(frost->sprite->color.a, 1.f, 0.02f);
  EXPECT_FALSE(frost->particles[0]->isPlaying());
  Advance(0.55);
  EXPECT_FALSE(frost->sprite->enabled());
  EXPECT_TRUE(frost->particles[0]->isPlaying());
  // Back in the pool after 0.2 + 2.5 s, with the block hidden.
  Advance(1.8);
  EXPECT_FALSE(QVPool::IsOccupied(f->gameObject()));
  EXPECT_FALSE(f->frostBlock->activeSelf());
}

TEST_F(BoardEffectsTest, AParticlePlayerRecyclesItselfAfterItsLongestSystem) {
  auto* player = QVPool::GetItem<ParticlePlayer>("SpecialBlockAppear");
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->particleSystems.size(), 2u);
  player->particleSystems[0]->duration = 1.f;
  player->particleSystems[0]->startLifetime = 0.5f;
  player->particleSystems[1]->duration = 2.f;
  player->particleSystems[1]->startLifetime = 0.2f;
  // Each system counts as duration plus start lifetime: 1 + 0.5 = 1.5 and 2 + 0.2 = 2.2. The
  // larger sum is returned and also sets the time of the return, between 2.15 and 2.25 s.
  EXPECT_FLOAT_EQ(player->Play(false), 2.2f);
  Advance(2.15);
  EXPECT_TRUE(QVPool::IsOccupied(player->gameObject()));
  Advance(0.1);
  EXPECT_FALSE(QVPool::IsOccupied(player->gameObject()));
  Frame();
  auto* empty = QVPool::GetItem<ParticlePlayer>("SpecialBlockAppear");
  // With no systems the length is 0 and the player goes back within Play itself, so no time is
  // advanced before the check.
  empty->particleSystems.clear();
  EXPECT_FLOAT_EQ(empty->Play(false), 0.f);
  EXPECT_FALSE(QVPool::IsOccupied(empty->gameObject()));
}

// A pooled player whose parent view went back to the pool mid-play keeps its particles frozen; handed
// out again, it must not show them beside its new burst.
TEST_F(BoardEffectsTest, AParticlePlayerHandedOutAgainShowsNoParticlesOfItsEarlierPlay) {
  rt::GameObject* firstView = rt::GameObject::Create("FirstView");
  auto* player = QVPool::GetItem<ParticlePlayer>("PackageGet", firstView->transform());
  ASSERT_NE(player, nullptr);
  player->Play(false);
  Frames(3);
  // Collects the age of every live particle as a fingerprint of the play. A particle left from an
  // earlier play would add an entry or an age that a fresh burst does not have.
  auto ages = [](const ParticlePlayer* p) {
    std::vector<float> out;
    for (const rt::ParticleSystem* ps : p->particleSystems)
      for (const rt::Particle& particle : ps->particles()) out.push_back(particle.age);
    return out;
  };
  const std::vector<float> fresh = ages(player);
  // Two empty lists would also compare equal, so the first burst must really have produced
  // particles.
  ASSERT_FALSE(fresh.empty());
  // Hiding the parent freezes the particles, yet the player must still return to the pool during
  // the 5 s that follow.
  firstView->SetActive(false);
  Advance(5.0);
  ASSERT_FALSE(QVPool::IsOccupied(player->gameObject()));
  rt::GameObject* secondView = rt::GameObject::Create("SecondView");
  auto* again = QVPool::GetItem<ParticlePlayer>("PackageGet", secondView->transform());
  ASSERT_EQ(again, player);
  again->Play(false);
  Frames(3);
  // Both plays are sampled after the same three frames, so the ages can be compared exactly.
  EXPECT_EQ(ages(again), fresh);
}

TEST_F(BoardEffectsTest, TheShuffleWordRisesTwoUnitsIsFullyShownFromPoint3ToPoint8AndGoesBack) {
  auto* word = QVPool::GetItem<WordEffect>("WordEffect");
  ASSERT_NE(word, nullptr);
  word->ShowWord(WORD_TYPE::SHUFFLE);
  EXPECT_EQ(word->image->sprite()->name, "shuffling");
  EXPECT_FLOAT_EQ(word->image->color.a, 0.f);
  Advance(0.3);
  EXPECT_NEAR(word->image->color.a, 1.f, 0.02f);
  Advance(0.5);
  EXPECT_NEAR(word->image->color.a, 1.f, 0.02f);
  // The stops fall at 0.3, 0.8, 1.08 and 1.13 s: the word has risen its full 2 units by the third
  // and is back in the pool by the fourth.
  Advance(0.28);
  EXPECT_NEAR(word->transform()->localPosition().y, 2.f, 0.01f);
  Advance(0.05);
  EXPECT_FALSE(QVPool::IsOccupied(word->gameObject()));
  EXPECT_EQ(Plays("move5_alert"), 1);
}

TEST_F(BoardEffectsTest, AWordOutsideTheListIsRefusedAndTheEffectGoesBack) {
  rt::LogCapture capture;
  auto* word = QVPool::GetItem<WordEffect>("WordEffect");
  word->ShowWord(static_cast<WORD_TYPE>(9));
  // No time passes between the call and this check, so the refused word must be given back inside
  // ShowWord.
  EXPECT_FALSE(QVPool::IsOccupied(word->gameObject()));
  EXPECT_EQ(capture.Count(rt::LogType::Error, "WordEffect.ShowWord : no word 9"), 1);
}

TEST_F(BoardEffectsTest, AShineTurnsOnceEveryDurationWhileActive) {
  rt::GameObject* go = rt::GameObject::Create("shine");
  go->transform()->SetParent(gm->transform());
  auto* shine = go->AddComponent<Shining>();
  shine->duration = 4.f;
  // The duration was changed after the component was added, so the turn is stopped and started
  // again to run at 4 s. One second is then a quarter turn, 360 / 4 = 90 degrees.
  shine->OnDisable();
  shine->OnEnable();
  Advance(1.0);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 90.f, 1.f);
  go->SetActive(false);
  Advance(1.0);
  // A second spent inactive adds nothing: the angle stays at 90 rather than reaching 180.
  EXPECT_NEAR(go->transform()->localEulerAngles().z, 90.f, 1.f);
}

}  // namespace
}  // namespace puzzletest
