// The event relay: firing order, changes while firing, owners, the star events and the tap order.
#include <cstdint>
#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "ShippedLevels.h"

namespace puzzletest {
namespace {

class RelayTest : public PuzzleTest {};

TEST_F(RelayTest, HandlersRunInTheOrderAddedAndChangesDuringAFiringAreSafe) {
  std::vector<std::string> calls;
  QKVEvent<void(int)> event;
  int later = 0;
  int self = 0;
  event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  self = event.Add([&](int v) {
    calls.push_back("self" + std::to_string(v));
    event.Remove(self);  // removes itself while it runs
    event.Remove(later);  // and a handler further on, which is then not called
    event.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });  // first runs next time
  });
  later = event.Add([&](int v) { calls.push_back("later" + std::to_string(v)); });
  event.Add([&](int v) { calls.push_back("z" + std::to_string(v)); });
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "self1", "z1", "a2", "z2", "added2"}));
  EXPECT_EQ(event.Count(), 3);
  EXPECT_FALSE(event.Remove(self));
  EXPECT_EQ(event.Add(nullptr), 0);
}

TEST_F(RelayTest, AHandlerWhoseOwnerIsDestroyedIsNeverCalledAgain) {
  int calls = 0;
  auto* owner = rt::GameObject::Create("listener");
  QKVRelay::OnShuffle.Add([&] { ++calls; }, owner);
  QKVRelay::FireOnShuffle();
  rt::DestroyImmediate(owner);
  QKVRelay::FireOnShuffle();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(QKVRelay::OnShuffle.HasHandlers());

  auto* other = rt::GameObject::Create("other");
  QKVRelay::OnGameStart.Add([&] { ++calls; }, other);
  QKVRelay::OnGameStart.Add([&] { ++calls; }, other);
  EXPECT_EQ(QKVRelay::OnGameStart.RemoveOwner(other), 2);
  QKVRelay::FireOnGameStart();
  EXPECT_EQ(calls, 1);
}

TEST_F(RelayTest, TheResetClearsEveryEvent) {
  QKVRelay::OnBoardStable.Add([] {});
  QKVRelay::OnGameOver.Add([](bool, int, int) { return 0; });
  QKVRelay::OnCollectJewel.Add([](int, int) {});
  rt::ResetAll();
  EXPECT_FALSE(QKVRelay::OnBoardStable.HasHandlers());
  EXPECT_FALSE(QKVRelay::OnGameOver.HasHandlers());
  EXPECT_FALSE(QKVRelay::OnCollectJewel.HasHandlers());
}

TEST_F(RelayTest, StarsFollowEveryScoreChangeFromTheHighestThresholdDown) {
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnChangeScore, "score");
  gm->SetScore(500);  // nobody listens to stars: no star event is even worked out
  watch.Watch(QKVRelay::OnAchieveStar, "star");
  for (std::int64_t s : {std::int64_t{900}, std::int64_t{1000}, std::int64_t{2500}, std::int64_t{3000}, std::int64_t{3100}})
    gm->SetScore(s);
  gm->SetScore(3100);  // no change, no event
  EXPECT_EQ(events, (std::vector<std::string>{"score 500", "score 900", "score 1000", "star 1", "score 2500", "star 2",
                                              "score 3000", "star 3", "score 3100", "star 3"}));
}

// The star events follow the thresholds the grade uses, so the bar never shows stars the level does not
// give: a missing threshold is the last one given, and one below the star before asks as much as it.
TEST_F(RelayTest, StarEventsUseTheCheckedThresholdsTheGradeUses) {
  struct Case {
    std::vector<int> thresholds;
    std::int64_t score;
    int star;  // 0: no star event
  };
  const std::vector<Case> cases = {
      {{100}, 50, 0},           {{100}, 5000, 3},          {{1000, 500, 200}, 300, 0}, {{1000, 500, 200}, 999, 0},
      {{1000, 500, 200}, 1000, 3}, {{100, 300, 200}, 250, 1}, {{100, 300, 200}, 300, 3}, {{100, 200, 300}, 250, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.thresholds) + " at " + std::to_string(c.score));
    level->scoreToReach = c.thresholds;
    SetUpLevel(gm, level.get(), 1);
    std::vector<std::string> events;
    RelayWatch watch(events);
    watch.Watch(QKVRelay::OnAchieveStar, "star");
    gm->SetScore(c.score);
    EXPECT_EQ(events, c.star ? std::vector<std::string>{"star " + std::to_string(c.star)} : std::vector<std::string>{});
    EXPECT_EQ(gm->GetStarGrade(), c.star);
  }
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnAchieveStar, "star");
  gm->SetCurrentLevel(nullptr);
  gm->SetScore(6000);
  EXPECT_TRUE(events.empty());
}

TEST_F(RelayTest, GameOverCarriesTheWholeScore) {
  std::int64_t received = 0;
  QKVRelay::OnGameOver.Add([&](bool, int, std::int64_t score) {
    received = score;
    return 0;
  });
  QKVRelay::FireOnGameOver(true, 3, std::int64_t{2147483647} + 6);
  EXPECT_EQ(received, std::int64_t{2147483653});
  QKVRelay::FireOnGameOver(true, 3, 1234);
  EXPECT_EQ(received, 1234);
}

TEST_F(RelayTest, ATapOnAFilledCellTellsThePieceKindThenThePanelKindThenBothEvents) {
  RecordingPiece* piece = AddPieceKind();
  RecordingPanel* panel = AddPanelKind(PanelAnswersOf(Data::PanelCode::BasicPanel));
  Board* b = Cell(3, 4);
  b->ResetPanel(panel, -1, {});
  b->ResetPiece(piece, 0, -1);
  log.clear();
  QKVRelay::OnClickPanel.Add([this](Point pt) { log.push_back("OnClickPanel " + pt.ToString()); });
  QKVRelay::OnClickPiece.Add([this](Point pt) { log.push_back("OnClickPiece " + pt.ToString()); });
  QKVRelay::FireOnClickPiece({3, 4});
  EXPECT_EQ(log, (std::vector<std::string>{"piece.OnPieceClick", "panel.OnPanelClicked", "OnClickPanel [3,4]",
                                           "OnClickPiece [3,4]"}));
  log.clear();
  Cell(5, 5)->ResetBoard();  // no panel, no piece: only the piece-tap event
  QKVRelay::FireOnClickPiece({5, 5});
  EXPECT_EQ(log, (std::vector<std::string>{"OnClickPiece [5,5]"}));
}

}  // namespace
}  // namespace puzzletest
