// The line-breaker token: what each kind hits and when, what stops a ray, the package bonus, the fall,
// and that a queued token fires where it was queued.
#include <string>
#include <vector>

#include "engine/MatchResolution.h"
#include "engine/MoveFixture.h"
#include "pieces/specials/LineBreaker.h"
#include "pieces/effects/LineBreakerEffect.h"
#include "pieces/effects/SpecialEffectJewel.h"
#include "runtime/tween/Tweens.h"

namespace puzzletest {
namespace {

using TYPE = LineBreaker::TYPE;

class LineBreakerTest : public MoveTest {
 protected:
  void SetUp() override {
    MoveTest::SetUp();
    FillBoard();
  }
  // A token on the cell, queued the way a trigger queues it, and fired at once.
  LineBreaker* Fire(Point pt, TYPE type) {
    Board* b = gm->Item(pt);
    b->ResetBreaker(type, false);
    LineBreaker* token = b->Breaker();
    token->WaitingDestroy(0.f);
    b->RemoveBreaker();
    token->PerformPower();
    return token;
  }
};

TEST_F(LineBreakerTest, AHorizontalTokenOnTheEdgeHitsItsCellThenTheRowOneCellEvery50ms) {
  const std::int64_t before = gm->Score();
  Fire({0, 4}, TYPE::Horizontal);
  Advance(LineBreaker::kFireDelay);
  HitClock clock;  // from the beams on
  Advance(0.6);
  EXPECT_NEAR(clock.At({0, 4}), 0.10, 0.006);
  for (int x = 1; x <= 8; ++x) EXPECT_NEAR(clock.At({x, 4}), 0.10 + 0.05 * x, 0.006) << x;
  EXPECT_EQ(clock.Count(), 9);
  // Each hit scores the piece's 20 and the ray's 50.
  EXPECT_EQ(gm->Score() - before, 9 * (20 + LineBreaker::kRayScore));
  EXPECT_EQ(Plays("linebreaker"), 1);
}

TEST_F(LineBreakerTest, AnAllTokenHitsItsEightRaysNearestFirst) {
  HitClock clock;
  Fire({4, 4}, TYPE::All);
  Advance(0.6);
  EXPECT_EQ(clock.Count(), 33);
  EXPECT_NEAR(clock.Last() - LineBreaker::kFireDelay, 0.30, 0.006);  // index 3 of every ray
  EXPECT_NEAR(clock.At({0, 0}) - LineBreaker::kFireDelay, 0.30, 0.006);
  EXPECT_NEAR(clock.At({5, 5}) - LineBreaker::kFireDelay, 0.15, 0.006);
  EXPECT_FALSE(clock.Hit({5, 6}));
}

TEST_F(LineBreakerTest, RaysByKind) {
  struct Row {
    TYPE type;
    std::vector<Point> hit;
    std::vector<Point> spared;
  };
  const std::vector<Row> rows = {
      {TYPE::Vertical, {{4, 0}, {4, 8}}, {{3, 4}, {5, 5}}},
      {TYPE::DiagonalLeft, {{0, 8}, {8, 0}}, {{8, 8}, {4, 5}}},
      {TYPE::DiagonalRight, {{8, 8}, {0, 0}}, {{0, 8}, {5, 4}}},
      {TYPE::Cross, {{0, 4}, {8, 4}, {4, 0}, {4, 8}}, {{5, 5}}},
      {TYPE::X, {{0, 0}, {8, 8}, {0, 8}, {8, 0}}, {{4, 5}}},
  };
  for (const Row& row : rows) {
    FillBoard();
    HitClock clock;
    Fire({4, 4}, row.type);
    Advance(0.6);
    EXPECT_TRUE(clock.Hit({4, 4})) << static_cast<int>(row.type);
    for (Point p : row.hit) EXPECT_TRUE(clock.Hit(p)) << static_cast<int>(row.type) << " " << p.ToString();
    for (Point p : row.spared) EXPECT_FALSE(clock.Hit(p)) << static_cast<int>(row.type) << " " << p.ToString();
  }
}

TEST_F(LineBreakerTest, ACageEndsARayAfterTakingItsHitAndNoPieceKindDoes) {
  Board* cage = Cell(4, 7);
  cage->ResetPanel(gm->PanelTypeAt(static_cast<int>(Data::PanelCode::CagePanel)), 0, {});
  cage->ResetPiece(Normal(), 0, -1);
  Board* stone = Cell(4, 1);
  stone->ResetPiece(gm->PieceTypeAt(static_cast<int>(Data::PieceCode::StonePiece)), 0, -1);
  HitClock clock;
  Fire({4, 4}, TYPE::Vertical);
  Advance(0.6);
  EXPECT_TRUE(clock.Hit({4, 6}));
  EXPECT_FALSE(clock.Hit({4, 8}));  // beyond the cage
  EXPECT_TRUE(clock.Hit({4, 0}));   // beyond the stone
}

TEST_F(LineBreakerTest, APackageOnARayEarns100AtTheMomentOfItsHit) {
  Board* package = Cell(6, 4);
  package->ResetPiece(gm->PieceTypeAt(static_cast<int>(Data::PieceCode::PackagePiece)), 0, 2);
  std::vector<std::pair<double, std::int64_t>> gains;
  std::int64_t last = gm->Score();
  const double start = rt::Time::timeAsDouble();
  const int id = QKVRelay::OnChangeScore.Add([&](std::int64_t s) {
    gains.emplace_back(rt::Time::timeAsDouble() - start, s - last);
    last = s;
  });
  Fire({4, 4}, TYPE::Horizontal);
  Advance(0.6);
  QKVRelay::OnChangeScore.Remove(id);
  int hundreds = 0;
  for (const auto& [t, gain] : gains)
    if (gain == LineBreaker::kPackageScore) {
      ++hundreds;
      EXPECT_NEAR(t, LineBreaker::kFireDelay + 0.10 + 0.05 * 2, 0.006);
    }
  EXPECT_EQ(hundreds, 1);
}

TEST_F(LineBreakerTest, SticksOfAHorizontalTokenFallOnTheFarSideOfEveryRayCellAndOnItsOwnRight) {
  for (Board* b : gm->Boards()) b->ResetStickBlocker(0, 0);  // a stick on every top and right edge
  Fire({4, 4}, TYPE::Horizontal);
  Advance(0.6);
  EXPECT_EQ(Cell(4, 4)->BlockerVDurability(), -1);  // own right
  EXPECT_EQ(Cell(3, 4)->BlockerVDurability(), 0);   // between the token and its left neighbour
  EXPECT_EQ(Cell(2, 4)->BlockerVDurability(), -1);  // the far (left) side of (3, 4)
  EXPECT_EQ(Cell(7, 4)->BlockerVDurability(), -1);  // right of (7, 4)
  EXPECT_EQ(Cell(4, 4)->BlockerHDurability(), 0);   // a horizontal token leaves the tops alone
}

TEST_F(LineBreakerTest, ANoneTokenFiresNoRayButPlaysItsSoundAndDoesNotHoldItsCellForEver) {
  HitClock clock;
  Fire({4, 4}, TYPE::None);
  EXPECT_EQ(Cell(4, 4)->State(), Board::STATE::WAIT_DESTROY);
  Advance(0.5);
  EXPECT_EQ(clock.Count(), 0);
  // No power: no beam and no "linebreaker" sound, which belong to the kinds that fire rays.
  EXPECT_TRUE(Starts("linebreaker").empty());
  EXPECT_EQ(InUse("SpecialEffectJewel"), 0);
  // Five plays 1.3 sequence delays apart, at 0.3 of the volume.
  const std::vector<double> starts = Starts("destroy_normal");
  ASSERT_EQ(starts.size(), 5u);
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], 0.065 * static_cast<double>(i), 0.006) << i;
  EXPECT_NEAR(sounds.front().volume, 0.3f, 1e-3f);
  EXPECT_EQ(Cell(4, 4)->State(), Board::STATE::STABLE);
}

TEST_F(LineBreakerTest, AQueuedTokenFiresAtTheCellItWasQueuedAtEvenAfterTheCellGotAnotherPiece) {
  Board* b = Cell(2, 2);
  b->ResetBreaker(TYPE::Vertical, false);
  LineBreaker* token = b->Breaker();
  gm->PerformPowerWaitingQueue().push_back(token);
  token->WaitingDestroy(0.f);
  b->RemoveBreaker();
  b->ResetPiece(Normal(), 3, -1);
  HitClock clock;
  token->PerformPower();
  Advance(0.6);
  EXPECT_TRUE(clock.Hit({2, 8}));
  EXPECT_TRUE(clock.Hit({2, 0}));
  EXPECT_FALSE(clock.Hit({3, 2}));
}

TEST_F(LineBreakerTest, AFiringTokenIsNotHandedOutAgainBeforeItsBeamsAndThenIsRemoved) {
  LineBreaker* token = Fire({4, 4}, TYPE::Cross);
  EXPECT_TRUE(token->IsFiring());
  LineBreaker* other = gm->NewLineBreaker(Cell(1, 1), TYPE::X, false, false);
  EXPECT_NE(other, token);
  Advance(0.1);
  EXPECT_TRUE(token->IsRemoved());
  EXPECT_EQ(token->GO(), nullptr);
  EXPECT_EQ(InUse("SpecialEffectJewel"), 1);
  Advance(1.5);
  EXPECT_EQ(InUse("SpecialEffectJewel"), 0);
}

TEST_F(LineBreakerTest, AFiringTokenPushesTheTokensAroundItOutAndBackWithoutMovingThemNearer) {
  Cell(4, 5)->ResetBreaker(TYPE::Vertical, false);  // beside the row: not hit, only pushed
  rt::GameObject* neighbour = Cell(4, 5)->Breaker()->GO();
  const rt::Vector3 home = neighbour->transform()->position();
  Fire({4, 4}, TYPE::Horizontal);
  float farthest = 0.f;
  for (int i = 0; i < 40; ++i) {
    Frame(kStep);
    farthest = std::max(farthest, neighbour->transform()->position().y - home.y);
  }
  EXPECT_GT(farthest, 0.1f);  // pushed away from (4, 4), upwards
  Advance(0.5);
  EXPECT_NEAR(neighbour->transform()->position().x, home.x, 1e-4f);
  EXPECT_NEAR(neighbour->transform()->position().y, home.y, 1e-4f);
  EXPECT_FLOAT_EQ(neighbour->transform()->position().z, home.z);
}

TEST_F(LineBreakerTest, AStableTokenFallsWithItsPieceAndKeepsTheTopSpeedAfterwards) {
  Board* from = Cell(3, 6);
  from->ResetBreaker(TYPE::Vertical, false);
  LineBreaker* token = from->Breaker();
  EXPECT_FLOAT_EQ(token->velocity, gm->startVelocity);
  // Every step of a fall speeds it up by one frame of gravity; the speed is never set back.
  int arrived = 0;
  for (int step = 0; step < 12; ++step) {
    token->Drop(Cell(3, 5 - step % 2), [&arrived] { ++arrived; });
    Run(0.2);
  }
  EXPECT_EQ(arrived, 12);
  EXPECT_FLOAT_EQ(token->velocity, gm->maxVelocity);
  EXPECT_NEAR(token->Position().x, Cell(3, 4)->Position().x, 1e-4f);
  EXPECT_NEAR(token->Position().y, Cell(3, 4)->Position().y, 1e-4f);
  // Drawn in front of the piece.
  EXPECT_NEAR(token->GO()->transform()->localPosition().z, Cell(3, 4)->LocalPosition().z - 10.f, 1e-4f);
}

TEST_F(LineBreakerTest, RemovingATokenMidFallAnswersTheFallAndGivesEverythingBack) {
  Board* b = Cell(5, 5);
  b->ResetBreaker(TYPE::X, true);
  LineBreaker* token = b->Breaker();
  token->WaitingDestroy(0.f);
  EXPECT_NE(token->WaitingMarker(), nullptr);
  bool arrived = false;
  token->Drop(Cell(5, 4), [&arrived] { arrived = true; });
  token->Remove();
  EXPECT_TRUE(arrived);
  Frame();
  EXPECT_EQ(InUse("LineBreaker"), 0);
  EXPECT_EQ(InUse("SpecialBlockLink"), 0);
  // Without a view a fall asserts and still answers.
  rt::LogCapture capture;
  bool answered = false;
  token->Drop(Cell(5, 3), [&answered] { answered = true; });
  EXPECT_TRUE(answered);
  EXPECT_EQ(capture.Count(rt::LogType::Exception, "LineBreaker.Drop_GO_is_null."), 1);
  EXPECT_EQ(token->Position(), rt::Vector3::zero());
}

}  // namespace
}  // namespace puzzletest
