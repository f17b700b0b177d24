// The jam jar: its stages and colour through a real move, links it may not start or make, and the
// beams of a full jar (their spacing, the cells they hit, none at all, a new level meanwhile).
#include <string>
#include <vector>

#include "engine/InputFixture.h"
#include "engine/MoveFixture.h"
#include "leveldata/LevelTree.h"
#include "pieces/creatures/JamJarPiece.h"
#include "pieces/creatures/PackagePiece.h"
#include "runtime/draw/Sprite.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

using Data::PieceCode;

class JamJarTest : public MoveTest {
 protected:
  void SetUp() override {
    MoveTest::SetUp();
    FillBoard(1);
    gm->SetState(QKV_GAMESTATE::PLAY);
  }
  JamJarPiece* Kind() const { return gm->GetPieceType<JamJarPiece>(); }
  Board* LayJar(int x, int y, int durability = -1, int color = 0) {
    Board* b = Cell(x, y);
    b->ResetPiece(Kind(), color, durability);
    return b;
  }
  static JamJar* View(Board* b) { return b->Piece()->GO()->GetComponent<JamJar>(); }
  // Six red pieces, and a red package and a red jar that the beams pass over.
  std::vector<Point> LayRedTargets() {
    const std::vector<Point> reds = {{2, 8}, {7, 8}, {0, 5}, {4, 5}, {8, 3}, {3, 0}};
    for (Point p : reds) gm->Item(p)->ResetPiece(Normal(), 0, -1);
    Cell(5, 6)->ResetPiece(gm->GetPieceType<PackagePiece>(), 0, 1);
    LayJar(6, 6, 1, 0);
    return reds;
  }
};

TEST_F(JamJarTest, ANewJarIsEmptyAndSplashableAndEachHitFillsItOneStage) {
  gm->LastColorIndex = 3;
  Board* b = LayJar(4, 4);
  EXPECT_EQ(b->Piece()->Durability(), 2);
  EXPECT_FALSE(b->Piece()->IsMatchable());
  EXPECT_TRUE(b->Piece()->IsSplashHitable());
  // A special power on the empty jar: the colour of the last link accepted, not the power's.
  b->Hit(0.f, true, 0);
  NoteSounds();
  EXPECT_EQ(Plays("jamjar_hit"), 1);
  EXPECT_EQ(b->Piece()->Durability(), 1);
  EXPECT_EQ(b->ColorIndex(), 3);
  EXPECT_TRUE(b->Piece()->IsMatchable());
  EXPECT_FALSE(b->Piece()->IsSplashHitable());
  EXPECT_EQ(View(b)->syrub->color, View(b)->syrupColors[3]);
  b->SplashHit();  // no longer splashed
  EXPECT_EQ(b->Piece()->Durability(), 1);
  gm->LastColorIndex = 1;
  b->Hit(false);
  EXPECT_EQ(b->Piece()->Durability(), 0);
  EXPECT_EQ(b->ColorIndex(), 3);  // the colour is set once
  EXPECT_TRUE(b->IsFilled());
}

TEST_F(JamJarTest, AtTheThirdHitSixBeamsLeaveASixthOfASecondApartAndAllSixCellsAreHitTogether) {
  const std::vector<Point> reds = LayRedTargets();
  Board* jar = LayJar(4, 2, 0, 0);
  HitClock clock;
  jar->Hit(false);
  EXPECT_FALSE(jar->IsFilled());
  EXPECT_EQ(Kind()->RunningJars(), 1);
  Advance(1.6);
  EXPECT_EQ(InUse("JamBeam"), 6);
  EXPECT_EQ(InUse("JamJar"), 2);  // the full jar's view lives on for its beams; the other jar
  const std::vector<double> beams = Starts("jamjar_beam");
  ASSERT_EQ(beams.size(), 6u);
  for (size_t i = 0; i < beams.size(); ++i) EXPECT_NEAR(beams[i], static_cast<double>(i) / 6.0, 0.02) << i;
  Advance(1.3);
  EXPECT_EQ(InUse("JamBeam"), 0);
  EXPECT_EQ(Plays("destroy_normal"), 1);
  for (Point p : reds) {
    ASSERT_TRUE(clock.Hit(p)) << p.ToString();
    EXPECT_NEAR(clock.At(p), 2.6, 0.03) << p.ToString();
  }
  EXPECT_EQ(clock.Count(), 7);  // the six and the jar itself
  EXPECT_TRUE(Cell(5, 6)->IsFilled());
  EXPECT_EQ(Cell(5, 6)->Piece()->Durability(), 1);  // the package was not aimed at
  Advance(0.3);
  EXPECT_EQ(Kind()->RunningJars(), 0);
  EXPECT_EQ(InUse("JamJar"), 1);
}

TEST_F(JamJarTest, TheBeamsAimAtMatchablePiecesOfTheColourTopRowFirst) {
  const std::vector<Point> reds = LayRedTargets();
  std::vector<Point> aimed;
  for (Board* b : Kind()->GetTargetBoards(0)) aimed.push_back(b->PT);
  EXPECT_EQ(aimed, reds);
  EXPECT_EQ(Kind()->GetTargetBoards(5).size(), 0u);
}

TEST_F(JamJarTest, AFullJarWithoutATargetShootsNothingAndStillClosesShrinksAndSounds) {
  Board* jar = LayJar(4, 4, 0, 4);  // no orange piece on the board
  rt::GameObject* view = jar->Piece()->GO();
  JamJar* jamJar = View(jar);
  jar->Hit(false);
  Advance(1.0);
  EXPECT_EQ(Plays("jamjar_beam"), 0);
  EXPECT_TRUE(jamJar->cover->gameObject()->activeSelf());
  EXPECT_EQ(jamJar->cover->sprite()->name, "jamjar_lid_orange");
  Advance(1.4);
  EXPECT_EQ(Plays("destroy_normal"), 1);
  EXPECT_LT(view->transform()->localScale().x, 0.05f);
  Advance(0.3);
  EXPECT_EQ(InUse("JamJar"), 0);
}

TEST_F(JamJarTest, ANewLevelStopsTheBeamsOfTheLastOneAndItsHitsNeverReachTheNewBoard) {
  LayRedTargets();
  LayJar(4, 2, 0, 0)->Hit(false);
  Advance(1.0);
  ASSERT_GT(InUse("JamBeam"), 0);
  gm->Reset(level.get());
  HitClock clock;
  Advance(3.0);
  EXPECT_EQ(clock.Count(), 0);
  EXPECT_EQ(Kind()->RunningJars(), 0);
  EXPECT_EQ(InUse("JamBeam"), 0);
  EXPECT_EQ(Plays("destroy_normal"), 0);
}

// ---- Through link input ----

class JamJarLinkTest : public InputTest {};

TEST_F(JamJarLinkTest, AJarNextToARedLinkTurnsRedAndLinksJarsOnlyOrFromAnEmptyJarAreRefused) {
  SetPiece(1, 1, PieceCode::JamJarPiece);
  const std::vector<Point> link = {{0, 0}, {1, 0}, {2, 0}};
  Ready(link);
  for (Point p : link) gm->Item(p)->ResetPiece(Normal(), 0, -1);  // red
  // An empty jar does not start a link.
  Drag({{1, 1}, {1, 2}, {2, 2}});
  EXPECT_EQ(gm->Moves(), 0);
  Drag(link);
  ASSERT_TRUE(RunUntil(PUMP_STATE::PENGUIN_SPAWN, 400));
  ASSERT_TRUE(RunUntil(PUMP_STATE::IDLE, 200));
  EXPECT_EQ(gm->Moves(), 1);
  const std::vector<Board*> jars = gm->GetBoards(PieceCode::JamJarPiece);
  ASSERT_EQ(jars.size(), 1u);
  EXPECT_EQ(jars[0]->Piece()->Durability(), 1);
  EXPECT_EQ(jars[0]->ColorIndex(), 0);
  EXPECT_TRUE(jars[0]->Piece()->IsMatchable());

  // Three filled red jars side by side: a link of jars only is no move.
  const std::vector<Point> jarRow = {{4, 5}, {5, 5}, {6, 5}};
  for (Point p : jarRow) gm->Item(p)->ResetPiece(gm->GetPieceType<JamJarPiece>(), 0, 1);
  Frame();
  Drag(jarRow);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(gm->Moves(), 1);
  for (Point p : jarRow) EXPECT_EQ(gm->Item(p)->Piece()->Durability(), 1) << p.ToString();
}

}  // namespace
}  // namespace puzzletest
