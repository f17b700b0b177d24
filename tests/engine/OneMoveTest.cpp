// One whole move through the pointer input and the turn loop: the hits of the match phase with their
// delays and extra scores, the sound, the fall and the refill, the moves and the score, the tokens a
// long link and a loop leave, the packages a link feeds, the goal flights the bonus ribbon waits for,
// and a level reset in the middle of a move.
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/IBonusRibbon.h"
#include "pieces/specials/LineBreaker.h"

namespace puzzletest {
namespace {

using P = PUMP_STATE;
using TYPE = LineBreaker::TYPE;

// An overlay that keeps every flight in the air until the test lands it.
struct HoldingOverlay : IPlayOverlay {
  std::vector<GainItem> items;
  std::vector<Board*> packageTargets;
  std::vector<Action> landings;
  void AnimateGainMissionItem(const GainItem& item, Action onLand) override {
    items.push_back(item);
    Keep(item.object, std::move(onLand));
  }
  void AnimateGainPackageItem(rt::GameObject* object, Board* target, Action onLand) override {
    packageTargets.push_back(target);
    Keep(object, std::move(onLand));
  }
  void LandAll() {
    auto now = std::move(landings);
    landings.clear();
    for (Action& a : now) a();
  }
  void Keep(rt::GameObject* object, Action onLand) {
    if (object) QVPool::Abandon(object);
    landings.push_back(std::move(onLand));
  }
};

class OneMoveTest : public InputTest {
 protected:
  // Runs 5 ms steps until the match phase has taken the link (its cells are no longer selected).
  void UntilResolved(Point linked) {
    for (int i = 0; i < 400 && gm->Item(linked)->IsSelected; ++i) Tick();
    ASSERT_FALSE(gm->Item(linked)->IsSelected);
  }
  void Settle() { ASSERT_TRUE(RunUntil(P::IDLE, 1200)); }
};

TEST_F(OneMoveTest, AThreeLinkOfRedPiecesIsHitOneAfterAnotherThePiecesAboveFallAndNewOnesDropIn) {
  const std::vector<Point> link = {{1, 1}, {2, 1}, {3, 1}};
  Ready();
  for (Point p : link) gm->Item(p)->ResetPiece(Normal(), 0, -1);
  std::vector<GamePiece*> above, top;
  for (int x = 1; x <= 3; ++x) {
    above.push_back(Cell(x, 2)->Piece());
    top.push_back(Cell(x, 8)->Piece());
  }
  int stable = 0;
  const int id = QKVRelay::OnBoardStable.Add([&stable] { ++stable; });
  const std::int64_t score = gm->Score();
  Drag(link);
  EXPECT_EQ(gm->Moves(), 1);
  sounds.clear();
  UntilResolved(link.front());
  HitClock clock;
  Advance(0.3);
  for (size_t i = 0; i < link.size(); ++i) EXPECT_NEAR(clock.At(link[i]), 0.10 + 0.05 * static_cast<double>(i), 0.006) << i;
  // The kinds' 20 each and 0, 10, 20 for the places in the link.
  EXPECT_EQ(gm->Score() - score, 3 * Normal()->destroyScore + 0 + 10 + 20);
  const std::vector<double> destroy = Starts("destroy_normal");
  ASSERT_EQ(destroy.size(), 2u);
  EXPECT_NEAR(destroy[1], 0.075, 0.006);
  Settle();
  QKVRelay::OnBoardStable.Remove(id);
  for (int x = 1; x <= 3; ++x) {
    EXPECT_EQ(Cell(x, 1)->Piece(), above[static_cast<size_t>(x - 1)]) << x;  // fell one cell
    EXPECT_TRUE(Cell(x, 8)->IsFilled());
    EXPECT_NE(Cell(x, 8)->Piece(), top[static_cast<size_t>(x - 1)]);  // a new one dropped in
  }
  for (Board* b : gm->Boards()) EXPECT_TRUE(b->IsFilled() && b->IsStable()) << b->ToString();
  EXPECT_EQ(gm->Moves(), 1);
  EXPECT_EQ(stable, 1);
  EXPECT_TRUE(gm->SelectedBoard().empty());
  EXPECT_EQ(gm->GainFlightsInAir(), 0);
}

TEST_F(OneMoveTest, TheSplashHitsEachOrthogonalNeighbourOfTheLinkOnceAndNoDiagonal) {
  const std::vector<Point> link = {{3, 3}, {4, 3}, {4, 4}};
  Ready(link);
  RecordingPiece* soft = AddPieceKind();
  soft->isSplashHitable = true;
  for (Board* b : gm->Boards())
    if (std::find(link.begin(), link.end(), b->PT) == link.end()) b->ResetPiece(soft, 0, -1);
  Drag(link);
  UntilResolved(link.front());
  HitClock clock;
  Advance(0.4);
  const std::vector<std::pair<Point, double>> splashed = {
      {{3, 4}, 0.10}, {{3, 2}, 0.10}, {{2, 3}, 0.10}, {{4, 2}, 0.15}, {{5, 3}, 0.15}, {{4, 5}, 0.20}, {{5, 4}, 0.20}};
  for (const auto& [p, t] : splashed) EXPECT_NEAR(clock.At(p), t, 0.006) << p.ToString();
  EXPECT_EQ(clock.Count(), static_cast<int>(link.size() + splashed.size()));
  EXPECT_FALSE(clock.Hit({5, 5}));
  EXPECT_FALSE(clock.Hit({2, 2}));
}

TEST_F(OneMoveTest, ATenLinkLeavesAnAllTokenInItsLastCellJustAfterItsLastHit) {
  std::vector<Point> link;
  for (int x = 0; x < 9; ++x) link.push_back({x, 1});
  link.push_back({8, 2});
  Ready(link);
  Drag(link);
  UntilResolved(link.front());
  // The last hit comes at 0.55 s, the token at startDelay + 0.1 + 0.05 x 10 = 0.7 s.
  Advance(0.68);
  EXPECT_FALSE(Cell(8, 2)->HasLineBreaker());
  Advance(0.04);
  ASSERT_TRUE(Cell(8, 2)->HasLineBreaker());
  EXPECT_EQ(Cell(8, 2)->Breaker()->Type(), TYPE::All);
  EXPECT_EQ(Plays("create_linebreaker"), 1);
  Settle();
  // The token rests on the piece that fell into its cell, ready to travel with it.
  ASSERT_TRUE(Cell(8, 2)->HasLineBreaker());
  EXPECT_TRUE(Cell(8, 2)->Breaker()->IsStable());
  EXPECT_TRUE(Cell(8, 2)->IsFilled());
}

TEST_F(OneMoveTest, AClosedLoopIsHitAllAtOnceAndTheTokenItArmsFires) {
  const std::vector<Point> ring = {{3, 5}, {4, 5}, {5, 5}, {5, 4}, {5, 3}, {4, 3}, {3, 3}, {3, 4}};
  Ready(ring);
  std::vector<Point> path = ring;
  path.push_back(ring.front());
  const int fired = LineBreaker::FiredCount();
  Drag(path);
  EXPECT_EQ(gm->Moves(), 1);
  sounds.clear();
  UntilResolved(ring.front());
  HitClock clock;
  Advance(0.5);
  for (Point p : ring) EXPECT_NEAR(clock.At(p), 0.40, 0.006) << p.ToString();
  const std::vector<double> destroy = Starts("destroy_normal");
  ASSERT_GE(destroy.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(destroy[i], 0.0, 0.006);  // the loop's four, together
  Settle();
  EXPECT_EQ(LineBreaker::FiredCount(), fired + 1);  // the All token armed in (4, 4)
  EXPECT_TRUE(clock.Hit({0, 0}));                    // reached by its diagonal
  for (Board* b : gm->Boards()) EXPECT_FALSE(b->HasLineBreaker()) << b->ToString();
}

TEST_F(OneMoveTest, PackagesTakeTheLinksNormalPiecesLowestDurabilityFirst) {
  HoldingOverlay overlay;
  gm->playOverlayHandler = &overlay;
  const std::vector<Point> link = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}};
  Ready(link);
  RecordingPiece* package = AddPieceKind("PackagePiece");
  package->skin = Normal()->skin;
  Cell(2, 1)->ResetPiece(package, kLinkColor, 1);
  Cell(5, 1)->ResetPiece(package, kLinkColor, 0);
  Drag(link);
  UntilResolved(link.front());
  Advance(0.5);
  // (1, 1) to the durability-0 package, (3, 1) and (4, 1) to the other; (6, 1) and (7, 1) to none.
  EXPECT_EQ(overlay.packageTargets, (std::vector<Board*>{Cell(5, 1), Cell(2, 1), Cell(2, 1)}));
  log.clear();
  overlay.LandAll();
  Advance(0.2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "piece.OnHit"), 3);  // each package hit per arrival
  gm->playOverlayHandler = nullptr;
}

TEST_F(OneMoveTest, TheBonusRibbonWaitsUntilEveryGoalItemHasLanded) {
  level->numToGet = {2, 0, 0, 0, 0, 0};
  HoldingOverlay overlay;
  HeldRibbon ribbon;
  gm->playOverlayHandler = &overlay;
  gm->bonusRibbon = &ribbon;
  const std::vector<Point> link = {{1, 1}, {2, 1}, {3, 1}};
  Ready();
  for (Point p : link) gm->Item(p)->ResetPiece(Normal(), 0, -1);
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectJewelForDisplay, "display");
  Drag(link);
  ASSERT_TRUE(RunUntil(P::CLEAR, 1200));
  Frames(30);
  ASSERT_EQ(overlay.landings.size(), 2u);  // the third red is beyond the goal: no flight
  EXPECT_EQ(overlay.items[0].mode, GAME_MODE::JEWEL);
  EXPECT_TRUE(events.empty());  // no display event before a landing
  EXPECT_TRUE(gm->IsAnimateGain());
  overlay.landings[0]();
  Frames(10);
  EXPECT_EQ(events, (std::vector<std::string>{"display 0 1"}));
  EXPECT_EQ(ribbon.shown, 0);  // one item still flies
  overlay.landings[1]();
  Frames(10);
  EXPECT_EQ(ribbon.shown, 1);
  gm->playOverlayHandler = nullptr;
  gm->bonusRibbon = nullptr;
}

TEST_F(OneMoveTest, AResetInTheMiddleOfAMoveLeavesTheNextLevelUntouched) {
  std::vector<Point> link;
  for (int x = 0; x < 9; ++x) link.push_back({x, 1});
  link.push_back({8, 2});
  Ready(link);
  for (Point p : link) gm->Item(p)->ResetPiece(Normal(), 0, -1);  // red: the goal's items fly
  Cell(4, 6)->ResetBreaker(TYPE::Cross, false);
  LineBreaker* firing = Cell(4, 6)->Breaker();
  Cell(4, 6)->RemoveBreaker();
  Drag(link);
  UntilResolved(link.front());
  Advance(0.3);  // some hits done, the token not placed yet, the first flights in the air
  firing->PerformPower();
  ASSERT_GT(gm->GainFlightsInAir(), 0);
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectJewelForDisplay, "display");
  watch.Watch(QKVRelay::OnChangeScore, "score");
  SetUpLevel(gm, level.get(), kSeed);
  events.clear();
  Advance(1.5);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(gm->Score(), 0);
  EXPECT_EQ(gm->GainFlightsInAir(), 0);
  for (Board* b : gm->Boards()) {
    EXPECT_TRUE(b->IsFilled()) << b->ToString();
    EXPECT_FALSE(b->HasLineBreaker()) << b->ToString();
    EXPECT_EQ(b->State(), Board::STATE::STABLE) << b->ToString();
  }
  EXPECT_TRUE(firing->IsRemoved());
  EXPECT_EQ(gm->breakerGuide, nullptr);
  EXPECT_EQ(InUse("LineBreaker"), 0);
  EXPECT_EQ(InUse("LineRenderer"), 0);
  // The new level plays.
  gm->StartGame();
  ASSERT_TRUE(RunUntil(P::IDLE));
  Paint({{1, 1}, {2, 1}, {3, 1}});
  Frame();
  Drag({{1, 1}, {2, 1}, {3, 1}});
  EXPECT_EQ(gm->Moves(), 1);
}

}  // namespace
}  // namespace puzzletest
