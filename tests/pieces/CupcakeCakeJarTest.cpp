// Cupcake tins, cake quarters and candy jars: their stages and goals, the jar's colours and its
// explosion in rings, and the candy-jar phase that explodes one jar per pass.
#include <array>
#include <string>
#include <vector>

#include "LayersFixture.h"
#include "engine/ControllerFixture.h"
#include "engine/phases/Phases.h"
#include "leveldata/LevelTree.h"
#include "runtime/draw/Animator.h"

namespace puzzletest {
namespace {

class CupcakeTest : public LayersTest {
 protected:
  // The stage is read from the animator state of the panel's front view, so the tests check what
  // the player sees and not just the durability behind it. The cell must hold a panel with a front
  // item.
  std::string Stage(Board* b) const {
    rt::GameObject* view = b->Panel()->Item(BoardPanel::TYPE::FRONT);
    return view->GetComponent<rt::Animator>()->GetCurrentAnimatorStateInfo().name;
  }
};

// Two hits take the durability from kFresh to 0 and the third finishes the cupcake. The goal then
// reports what is left: 5 wanted less 1 collected gives 4.
TEST_F(CupcakeTest, AFreshCupcakeTakesThreeHitsShowsItsStagesRegrowsAndReportsTheGoal) {
  level->isCupcakeGame = true;
  level->numberOfCupcake = 5;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectCupcake, "cupcake");
  watch.Watch(QKVRelay::OnCollectCupcakeForDisplay, "display");
  Board* b = Lay(PanelKind<CupcakePanel>(), 4, 4, CupcakePanel::kFresh);
  b->Hit();
  EXPECT_EQ(Stage(b), "1st");
  EXPECT_EQ(Sounding("cupcake_hit"), 1);
  b->SplashHit(0.f, 2);  // a splash counts alike
  EXPECT_EQ(Stage(b), "2nd");
  EXPECT_EQ(b->Panel()->Durability(), 0);
  EXPECT_TRUE(events.empty());
  // Cleared by hand so that the check at the end proves it was the finishing hit that set it
  // again.
  b->IsNeedDropCheck = false;
  b->Hit();
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"cupcake 4", "display 4"}));
  EXPECT_EQ(gm->CupcakeMatchCount, 1);
  EXPECT_EQ(b->PND(), PanelKind<CupcakePanel>());  // regrown at once
  EXPECT_EQ(b->Panel()->Durability(), CupcakePanel::kFresh);
  EXPECT_EQ(Stage(b), "fresh");
  EXPECT_TRUE(b->IsNeedDropCheck);
}

// The count starts equal to the goal, 1 of 1, so the next finished cupcake is surplus. Laid at
// durability 0, it needs a single hit.
TEST_F(CupcakeTest, ACupcakeBeyondTheGoalBowsOutInFrontOfTheBoardAndReportsNothing) {
  level->isCupcakeGame = true;
  level->numberOfCupcake = 1;
  gm->CupcakeMatchCount = 1;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectCupcake, "cupcake");
  Board* b = Lay(PanelKind<CupcakePanel>(), 2, 6, 0);
  b->Hit();
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(InUse("Cupcake"), 1);
  rt::GameObject* shown = QVPool::GetUsingItems("Cupcake").front();
  EXPECT_EQ(shown->GetComponent<rt::Animator>()->GetCurrentAnimatorStateInfo().name, "3rd");
  // A smaller z lies nearer the viewer, so the departing cupcake is drawn over the board.
  EXPECT_LT(shown->transform()->position().z, b->Position().z);
  // These steps bracket the bow-out: the crash effect starts between 1.3 s and 1.45 s after the
  // hit, and the cupcake is back in the pool by 1.65 s.
  Run(1.3);
  EXPECT_EQ(InUse("BlockCrash"), 0);
  Run(0.15);
  EXPECT_EQ(InUse("BlockCrash"), 1);
  Run(0.2);
  EXPECT_EQ(InUse("Cupcake"), 0);
}

// isCupcakeGame is not set here, so finishing the cupcake must leave the match count at 0 while
// the panel still returns to kFresh.
TEST_F(CupcakeTest, OnALevelWithoutTheGoalAFinishedCupcakeOnlyRegrows) {
  Board* b = Lay(PanelKind<CupcakePanel>(), 2, 6, 0);
  b->Hit();
  EXPECT_EQ(gm->CupcakeMatchCount, 0);
  EXPECT_EQ(b->Panel()->Durability(), CupcakePanel::kFresh);
}

// ---- Cakes ----

class CakeTest : public LayersTest {
 protected:
  // A cake rooted at (3, 3): A (3, 3), B (4, 3), C (3, 4), D (4, 4).
  void LayCake(int durability) {
    Lay(PanelKind<CakePanelA>(), 3, 3, durability);
    Lay(PanelKind<CakePanelB>(), 4, 3, durability);
    Lay(PanelKind<CakePanelC>(), 3, 4, durability);
    Lay(PanelKind<CakePanelD>(), 4, 4, durability);
  }
};

TEST_F(CakeTest, EveryQuarterFindsItsRootAndTheOtherThree) {
  LayCake(1);
  auto* d = PanelKind<CakePanelD>();
  BoardPanel* dp = Cell(4, 4)->Panel();
  EXPECT_EQ(d->GetRootCake(dp), Cell(3, 3));
  // The other quarters come in the order A, B, C, D with the asking one left out, so D gets A, B,
  // C.
  EXPECT_EQ(d->GetOtherCakes(dp), (std::vector<Board*>{Cell(3, 3), Cell(4, 3), Cell(3, 4)}));
  EXPECT_EQ(PanelKind<CakePanelB>()->GetCake(Cell(4, 3)->Panel(), CAKE_TYPE::C), Cell(3, 4));
  rt::LogCapture capture;
  // MAX names no quarter. The lookup logs an error and falls back to the cell of the panel it was
  // asked about.
  EXPECT_EQ(d->GetCake(dp, CAKE_TYPE::MAX), Cell(4, 4));
  EXPECT_EQ(capture.Count(LogType::Error, "CakePanel.GetCake : Type is wrong."), 1);
}

// From durability 1 one hit brings a quarter to 0. The first three show the plain crash; the
// fourth leaves no quarter above 0, and so shows the cake's own crash instead.
TEST_F(CakeTest, QuartersWearDownToZeroAndStayTheLastLayerOfTheCakeCrashesOnItsOwn) {
  LayCake(1);
  const std::initializer_list<const char*> crashes = {"SnowCrash", "CakePanelCrash"};
  std::vector<std::string> shown;
  for (Point p : {Point(3, 3), Point(4, 3), Point(3, 4), Point(4, 4)}) {
    Cell(p.X, p.Y)->Hit();
    for (const std::string& s : Shown(crashes)) shown.push_back(s);
    // A full second lets the effect of this quarter end, so that it is not counted again after the
    // next hit.
    Run(1.0);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"SnowCrash", "SnowCrash", "SnowCrash", "CakePanelCrash"}));
  for (Point p : {Point(3, 3), Point(4, 3), Point(3, 4), Point(4, 4)}) {
    Board* b = Cell(p.X, p.Y);
    EXPECT_EQ(b->Panel()->Durability(), 0) << p.ToString();
    EXPECT_FALSE(b->Panel()->IsDestroyable());
    b->Hit();  // a quarter at 0 ignores hits and stays
    Run(0.1);
    EXPECT_EQ(b->Panel()->Durability(), 0);
    // The cell still has a cake kind as its panel definition: a worn-out quarter is not replaced
    // by a basic panel.
    EXPECT_TRUE(dynamic_cast<CakePanel*>(b->PND()));
  }
  EXPECT_TRUE(Shown(crashes).empty());
}

// ---- Candy jars ----

class CandyJarTest : public LayersTest {
 protected:
  CandyJar* Jar(Board* b) const { return b->Panel()->Item(BoardPanel::TYPE::FRONT)->GetComponent<CandyJar>(); }
  static int CandiesShown(CandyJar* jar) {
    int n = 0;
    for (rt::GameObject* c : jar->colorObjs) n += c->activeSelf() ? 1 : 0;
    return n;
  }
  // One splash for each colour index from 0 to kSlots - 1. A slot already taken ignores its
  // colour, so this also completes a partly filled jar.
  void Fill(Board* b) {
    for (int c = 0; c < CandyJar::kSlots; ++c) b->SplashHit(0.f, c);
  }
  // Every cell a shaded floor, so a hit that lands lowers it and shows when it landed.
  void ShadeAll() {
    // A cell left at 2 was not hit, and one at 1 was hit exactly once, so a ring that landed twice
    // on a cell would show as well.
    for (Board* b : gm->Boards()) b->SetShadedDurability(2);
  }
};

TEST_F(CandyJarTest, AColourFillsItsSlotOnceAndNoColourAddsNothing) {
  Board* b = Lay(PanelKind<CandyJarPanel>(), 4, 4, 0);
  CandyJar* jar = Jar(b);
  b->SplashHit(0.f, 2);
  EXPECT_EQ(Sounding("candyjar_hit"), 1);
  b->SplashHit(0.f, 2);
  EXPECT_EQ(Sounding("candyjar_hit"), 1);
  EXPECT_EQ(CandiesShown(jar), 1);
  EXPECT_TRUE(jar->colorObjs[2]->activeSelf());
  b->Hit();  // a direct hit carries no colour
  rt::LogCapture capture;
  b->SplashHit(0.f, 9);  // no piece has that colour
  EXPECT_EQ(capture.Count(LogType::Error, "colour 9 is no piece colour"), 1);
  EXPECT_EQ(CandiesShown(jar), 1);
  EXPECT_EQ(b->Panel()->Durability(), 0);  // ordinary hits never wear a jar
  EXPECT_FALSE(PanelKind<CandyJarPanel>()->IsExplodable(b->Panel()));
  Fill(b);
  EXPECT_TRUE(PanelKind<CandyJarPanel>()->IsExplodable(b->Panel()));
}

// A ring is a square: its number is the larger of the column and row distances from the jar. From
// (4, 4) the corners (0, 0) and (8, 8) are both in ring 4, the last one on the board.
TEST_F(CandyJarTest, ACentreJarStopsAfterRingFourAndEndsThreeQuartersOfASecondAfterItsBurst) {
  ShadeAll();
  Board* b = Lay(PanelKind<CandyJarPanel>(), 4, 4, 0);
  // The effect is started directly, without the phase, so the jar need not be full. The returned
  // coroutine tells when the explosion is over.
  const rt::Coroutine explosion = PanelKind<CandyJarPanel>()->ShowRainbowEffect(b);
  EXPECT_EQ(Sounding("candyjar_full"), 1);
  // The burst comes about 1 s after the start, between the checks at 0.95 s and 1.05 s. The ring
  // times below count from it.
  Run(0.95);
  EXPECT_EQ(InUse("CandyJarCrash"), 0);
  Run(0.1);
  EXPECT_EQ(InUse("CandyJarCrash"), 1);
  // Ring k is hit 0.25 + 0.1 k seconds after the burst: ring 1 at 0.35 s, ring 4 at 0.65 s.
  Run(0.25);
  EXPECT_EQ(Cell(5, 4)->ShadedDurability(), 2);
  Run(0.1);
  EXPECT_EQ(Cell(5, 4)->ShadedDurability(), 1);
  Run(0.2);
  // 1.6 s after the start is 0.6 s after the burst, just before ring 4; the next step reaches 0.7
  // s, just after it.
  EXPECT_EQ(Cell(8, 8)->ShadedDurability(), 2);
  Run(0.1);
  EXPECT_EQ(Cell(8, 8)->ShadedDurability(), 1);
  EXPECT_EQ(Cell(0, 0)->ShadedDurability(), 1);
  EXPECT_TRUE(explosion.IsRunning());
  Run(0.1);  // 0.75 s after the burst
  EXPECT_FALSE(explosion.IsRunning());
  EXPECT_EQ(b->ShadedDurability(), 2);  // the jar's own cell is no ring
}

TEST_F(CandyJarTest, ACornerJarGoesEightRings) {
  ShadeAll();
  Board* b = Lay(PanelKind<CandyJarPanel>(), 0, 0, 0);
  PanelKind<CandyJarPanel>()->ShowRainbowEffect(b);
  Run(1.0 + 1.0);  // the full animation, then up to ring 7 (0.95 s)
  EXPECT_EQ(Cell(7, 7)->ShadedDurability(), 1);
  // (8, 0), (8, 8) and (0, 8) are all 8 away by the larger distance, so they share ring 8, which
  // is still 0.05 s off here.
  EXPECT_EQ(Cell(8, 0)->ShadedDurability(), 2);
  Run(0.1);  // ring 8 at 1.05 s
  EXPECT_EQ(Cell(8, 0)->ShadedDurability(), 1);
  EXPECT_EQ(Cell(8, 8)->ShadedDurability(), 1);
  EXPECT_EQ(Cell(0, 8)->ShadedDurability(), 1);
}

TEST_F(CandyJarTest, TwoReadyJarsExplodeOnePerPassAndThePhaseWaitsForEach) {
  level->isCandyJarGame = true;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectCandyJar, "jar");
  watch.Watch(QKVRelay::OnCollectCandyJarForDisplay, "display");
  Board* first = Lay(PanelKind<CandyJarPanel>(), 1, 1, 0);
  Board* second = Lay(PanelKind<CandyJarPanel>(), 7, 7, 0);
  Fill(first);
  Fill(second);
  CandyJarPump* phase = gm->candyJarPump;
  // The pump is reset before its first Next, as in the other tests that drive this phase. It is
  // not reset between the two passes below, so the jar left waiting carries over.
  phase->ResetPump();
  const std::int64_t score = gm->Score();
  // Next returning the phase itself means the game stays in it; returning dropPump hands over to
  // the drop.
  EXPECT_EQ(phase->Next(), phase);  // the first jar in cell order explodes
  EXPECT_EQ(phase->explodeJars, std::vector<Board*>{first});
  // The score is added in the call that starts the explosion, before any time has run.
  EXPECT_EQ(gm->Score() - score, PanelKind<CandyJarPanel>()->destroyScore);
  Run(0.9);
  EXPECT_EQ(phase->Next(), phase);  // waits for the explosion
  Run(0.2);
  EXPECT_EQ(first->PND(), Basic());
  // The second jar is full too, but the phase goes to the drop first and keeps that jar in its
  // list for a later pass.
  EXPECT_EQ(phase->Next(), gm->dropPump);
  EXPECT_EQ(phase->jars, std::vector<Board*>{second});
  Run(2.0);
  EXPECT_EQ(phase->Next(), phase);  // the next pass takes the other jar
  EXPECT_EQ(phase->explodeJars, std::vector<Board*>{second});
  Run(1.2);
  EXPECT_EQ(phase->Next(), gm->dropPump);
  EXPECT_EQ(phase->Next(), gm->dropPump);  // nothing ready: straight on
  Run(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"jar 1", "display 1", "jar 0", "display 0"}));
}

TEST_F(CandyJarTest, WithoutTheGoalAJarScoresAndExplodesButReportsNothing) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectCandyJar, "jar");
  Board* b = Lay(PanelKind<CandyJarPanel>(), 4, 4, 0);
  Fill(b);
  gm->candyJarPump->ResetPump();
  EXPECT_EQ(gm->candyJarPump->Next(), gm->candyJarPump);
  Run(1.2);
  EXPECT_EQ(gm->candyJarPump->Next(), gm->dropPump);
  EXPECT_EQ(b->PND(), Basic());
  EXPECT_TRUE(events.empty());
}

TEST_F(CandyJarTest, AnExplosionCutShortByANewLevelHitsNothingOfIt) {
  Board* b = Lay(PanelKind<CandyJarPanel>(), 4, 4, 0);
  Fill(b);
  gm->candyJarPump->ResetPump();
  gm->candyJarPump->Next();
  Run(0.5);
  // The burst is due at about 1 s, so at 0.5 s the explosion is still pending. The floors are
  // shaded after the reset, so that the marks belong to the new level.
  gm->Reset(level.get());  // the next level, laid while the jar is about to burst
  ShadeAll();
  // Long enough for the old explosion to have run its full course: from the centre its last ring
  // would land about 1.15 s after the reset.
  Run(2.5);
  EXPECT_EQ(InUse("CandyJarCrash"), 0);
  for (Board* cell : gm->Boards()) EXPECT_EQ(cell->ShadedDurability(), 2) << cell->ToString();
}

// Both levels use the same phase object. The old explosion starts at 0 s and the new one at 0.5 s,
// so a late end of the old one, at about 1 s, must not release the wait for the new.
TEST_F(CandyJarTest, TheEndOfAnExplosionOfTheLevelBeforeDoesNotEndTheNextOne) {
  Board* b = Lay(PanelKind<CandyJarPanel>(), 4, 4, 0);
  Fill(b);
  gm->candyJarPump->ResetPump();
  gm->candyJarPump->Next();
  Run(0.5);
  gm->Reset(level.get());
  Board* next = Lay(PanelKind<CandyJarPanel>(), 2, 2, 0);
  Fill(next);
  gm->candyJarPump->ResetPump();
  EXPECT_EQ(gm->candyJarPump->Next(), gm->candyJarPump);
  Run(0.6);  // the old jar would have ended by now, the new one ends 0.4 s later
  EXPECT_EQ(gm->candyJarPump->Next(), gm->candyJarPump);
  // Now 1.1 s after the second start, so the new jar's own explosion has ended and the phase may
  // move on.
  Run(0.5);
  EXPECT_EQ(gm->candyJarPump->Next(), gm->dropPump);
}

class CandyJarLevelTest : public ControllerTest {
 protected:
  CandyJar* JarAt(int x, int y) { return Cell(x, y)->Panel()->Item(BoardPanel::TYPE::FRONT)->GetComponent<CandyJar>(); }
};

TEST_F(CandyJarLevelTest, AJarNeedingAColourTheLevelNeverMakesStartsWithItUnlessTheLayoutHasIt) {
  // Colours 2 and 5 have probability 0. A jar has slots for colours 0 to 4, so 2 is the one it
  // could never collect.
  level->normalProbability = {100, 100, 0, 100, 100, 0};
  SetPanel(4, 4, Data::PanelCode::CandyJarPanel);
  SetPanel(1, 6, Data::PanelCode::CandyJarPanel);
  // The capture must exist before Lay, because the errors are logged while the level is being
  // laid.
  rt::LogCapture capture;
  Lay();
  const std::array<bool, CandyJar::kSlots> onlyTwo{false, false, true, false, false};
  for (CandyJar* jar : {JarAt(4, 4), JarAt(1, 6)}) {
    EXPECT_EQ(jar->_getColors, onlyTwo);
    EXPECT_TRUE(jar->colorObjs[2]->activeSelf());
    EXPECT_FALSE(jar->colorObjs[0]->activeSelf());
  }
  // One error for each of the two jars.
  EXPECT_EQ(capture.Count(LogType::Error, "needs colour 2, which the level never makes"), 2);
  // The missing colour is put in during set-up without the sound that a splash makes.
  for (const auto& voice : rt::Audio::Voices()) EXPECT_NE(voice.clip, "candyjar_hit");
  // The four colours the level makes still fill it.
  for (int c : {0, 1, 3, 4}) Cell(4, 4)->SplashHit(0.f, c);
  // Four splashes and the slot filled at the start make five, so the jar is ready without colour 2
  // ever reaching it.
  EXPECT_TRUE(gm->GetPanelType<CandyJarPanel>()->IsExplodable(Cell(4, 4)->Panel()));

  // One piece of that colour in the layout is enough for the jar to need it.
  At(level->colors, 8, 0) = 3;
  Lay();
  // The layout stores a colour as its index plus one, so the 3 written above becomes colour 2. The
  // check on the jar below means nothing unless this piece is there.
  ASSERT_EQ(Cell(8, 0)->ColorIndex(), 2);
  // An empty initialiser makes every slot false: the jar starts with nothing filled in.
  EXPECT_EQ(JarAt(4, 4)->_getColors, (std::array<bool, CandyJar::kSlots>{}));
}

// ---- Wobble ----

TEST_F(LayersTest, APuddingThatPlaysOnceSwellsAndSettlesBackToItsScale) {
  auto* go = rt::GameObject::Create("pudding");
  // The object is inactive while the component is added and playOnce is set, so the animation
  // begins with the flag already in place.
  go->SetActive(false);
  auto* pudding = go->AddComponent<PuddingAnimation>();
  pudding->playOnce = true;
  go->SetActive(true);
  Run(0.3);
  // At 0.3 s the pudding is wider and flatter than at rest; by 1.5 s both axes are back at 1.
  EXPECT_GT(go->transform()->localScale().x, 1.f);
  EXPECT_LT(go->transform()->localScale().y, 1.f);
  Run(1.2);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.f);
  EXPECT_FLOAT_EQ(go->transform()->localScale().y, 1.f);
  go->SetActive(false);  // and a wobbling one stops and takes its scale back when it goes
  pudding->playOnce = false;
  go->SetActive(true);
  Run(0.4);
  // Without playOnce it is switched off in mid-wobble, and must not keep the scale it had at that
  // moment.
  go->SetActive(false);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.f);
}

}  // namespace
}  // namespace puzzletest
