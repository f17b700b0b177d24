// The hint finder (the longest chain, what starts, joins and ends one, the animation's time) and the
// shuffle (what it keeps, the colouring it ends on, when it gives the level up).
#include "ControllerFixture.h"
#include "engine/LinkRules.h"
#include "engine/LineHandler.h"

namespace puzzletest {
namespace {

using Data::PanelCode;
using Data::PieceCode;
using P = PUMP_STATE;
using State = QKV_GAMESTATE;

constexpr int kOrange = 4;
constexpr int kCoin = 5;

class HintsShuffleTest : public ControllerTest {
 protected:
  // Every cell a normal piece of one of four colours in a pattern where no two neighbours (diagonals
  // included) share a colour: no link anywhere.
  void NoLinkPattern() {
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) SetPiece(x, y, PieceCode::NormalPiece, 1 + x % 2 + 2 * (y % 2));
  }
  void Orange(std::initializer_list<Point> cells) {
    for (Point p : cells) SetPiece(p.X, p.Y, PieceCode::NormalPiece, kOrange + 1);
  }
  // Doughnuts (blockers: they take no part in links) on every cell but those given.
  void BlockersBut(std::initializer_list<Point> keep) {
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        if (std::find(keep.begin(), keep.end(), Point(x, y)) == keep.end()) SetPiece(x, y, PieceCode::MagicBubblePiece, 1);
  }
  std::vector<Point> HintCells() const {
    std::vector<Point> out;
    for (const Board* b : gm->Hints()->Hint()) out.push_back(b->PT);
    return out;
  }
  // Runs until the level leaves the shuffle (at most 5 s); the seconds it spent there.
  double ShuffleSeconds() {
    int frames = 0;
    while (gm->State() == State::SHUFFLE && frames < 300) {
      Frame();
      ++frames;
    }
    return frames / 60.0;
  }
};

TEST_F(HintsShuffleTest, TheHintIsTheLongestChainAndShowsForItsCellsAndASecond) {
  NoLinkPattern();
  Orange({{0, 4}, {1, 4}, {2, 4}});
  Orange({{2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}});
  Lay();
  HintHandler* hints = gm->Hints();
  hints->GetHintPieces();
  ASSERT_TRUE(hints->CanShowHint());
  EXPECT_EQ(HintCells(), (std::vector<Point>{{2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}}));
  ASSERT_EQ(hints->Candidates().size(), 2u);
  EXPECT_EQ(hints->Candidates()[1].pieceCount, 3);
  EXPECT_TRUE(hints->IsContain(Cell(1, 4)));
  EXPECT_FALSE(hints->IsContain(Cell(1, 3)));

  // The line is drawn through the chain cell by cell, 0.07 s apart, and faded out 1.35 s after the start.
  auto segments = [this] { return gm->lineHandler->Lines().size(); };
  hints->CoHint(0.07f);
  EXPECT_TRUE(hints->IsPlaying());
  Run(0.4);
  EXPECT_EQ(segments(), 4u);
  Run(0.9);
  EXPECT_TRUE(hints->IsPlaying());
  Run(0.1);
  EXPECT_FALSE(hints->IsPlaying());
  Run(0.3);
  EXPECT_EQ(segments(), 0u);
  EXPECT_TRUE(hints->CanShowHint());  // a shown hint is kept until it is dropped
  // Dropped while it shows: the line goes at once.
  hints->CoHint(0.07f);
  Run(0.5);
  ASSERT_EQ(segments(), 4u);
  hints->StopHint();
  EXPECT_EQ(segments(), 0u);
  EXPECT_FALSE(hints->IsPlaying());
  EXPECT_FALSE(hints->CanShowHint());
  EXPECT_FALSE(hints->IsFindedHint());
}

TEST_F(HintsShuffleTest, ChainsStartOnNormalPiecesTakeMatchingSpecialsAndStopAtSticks) {
  PieceDefinition* special = gm->PieceTypeAt(static_cast<int>(PieceCode::HorizontalPiece));
  special->isMatchable = true;
  rt::LogCapture quiet;  // the stand-in special says it is one
  struct Case {
    const char* name;
    bool stick;
    std::vector<Point> hint;
  };
  for (const Case& c : {Case{"open", false, {{0, 8}, {1, 8}, {2, 8}, {3, 8}}}, Case{"a stick between (1,8) and (2,8)", true, {{2, 2}, {3, 2}, {4, 2}}}}) {
    SCOPED_TRACE(c.name);
    level = nibtest::MakeLevel("test.level");
    NoLinkPattern();
    Orange({{0, 8}, {1, 8}, {2, 8}, {3, 8}});
    // Three specials alone are no hint; two normal pieces and a special are.
    for (int x : {6, 7, 8}) SetPiece(x, 5, PieceCode::HorizontalPiece, kOrange + 1);
    SetPiece(2, 2, PieceCode::HorizontalPiece, kOrange + 1);
    Orange({{3, 2}, {4, 2}});
    if (c.stick) At(level->blockerV, 1, 8) = 0;
    Lay();
    gm->Hints()->StopHint();
    gm->Hints()->GetHintPieces();
    EXPECT_EQ(HintCells().size(), c.hint.size());
    std::vector<Point> cells = HintCells();
    std::sort(cells.begin(), cells.end(), [](Point a, Point b) { return a.X < b.X; });
    EXPECT_EQ(cells, c.hint);
    for (const HintData& d : gm->Hints()->Candidates()) EXPECT_FALSE(d.IsContain(Cell(7, 5)));
  }
}

TEST_F(HintsShuffleTest, ABoardWithoutALinkIsShuffledIntoOneAndTheLevelPlaysOn) {
  NoLinkPattern();
  int shuffles = 0;
  QKVRelay::OnShuffle.Add([&] { ++shuffles; });
  Play();
  ASSERT_TRUE(RunUntil(P::SHUFFLE));
  Frame();
  EXPECT_EQ(gm->State(), State::SHUFFLE);
  EXPECT_EQ(shuffles, 1);
  EXPECT_NEAR(ShuffleSeconds(), 1.5, 0.1);
  EXPECT_EQ(gm->State(), State::PLAY);
  EXPECT_FALSE(gm->Hints()->CanShowHint());  // dropped: the idle phase searches the new board
  ASSERT_TRUE(RunUntil(P::IDLE));
  Frame();
  EXPECT_TRUE(gm->Hints()->CanShowHint());
  EXPECT_EQ(Phase(), P::IDLE);
  EXPECT_EQ(shuffles, 1);
}

TEST_F(HintsShuffleTest, ABoardOfCoinsAndBlockersEndsTheLevelAfterTheFlicker) {
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x)
      SetPiece(x, y, x % 2 == 0 && y % 2 == 0 ? PieceCode::NormalPiece : PieceCode::MagicBubblePiece,
               x % 2 == 0 && y % 2 == 0 ? kCoin + 1 : 1);
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnShuffle, "shuffle");
  watch.Watch(QKVRelay::OnGameOver, "over");
  rt::LogCapture quiet;
  Play();
  ASSERT_TRUE(RunUntil(P::SHUFFLE));
  Frame();
  EXPECT_NEAR(ShuffleSeconds(), 1.5, 0.1);
  EXPECT_EQ(gm->State(), State::OVER);
  EXPECT_EQ(gm->GameoverReason, GAMEOVER_REASON::NO_MORE_TO_MATCH);
  EXPECT_EQ(events, (std::vector<std::string>{"shuffle", "over 0 0 0"}));
  for (Board* b : gm->Boards()) {
    const bool coin = b->X() % 2 == 0 && b->Y() % 2 == 0;
    EXPECT_TRUE(b->PD()->Is(coin ? PieceCode::NormalPiece : PieceCode::MagicBubblePiece)) << b->ToString();
    if (coin) {
      EXPECT_EQ(b->ColorIndex(), kCoin);
    }
  }
}

TEST_F(HintsShuffleTest, TheShuffleKeepsCoinsAndKeptKindsAndEndsOnTheColouringThatOffersALink) {
  PieceDefinition* kept = gm->PieceTypeAt(static_cast<int>(PieceCode::VerticalPiece));
  kept->isMatchable = true;
  kept->ignoreShuffle = true;
  PieceDefinition* special = gm->PieceTypeAt(static_cast<int>(PieceCode::HorizontalPiece));
  special->isMatchable = true;
  rt::LogCapture quiet;
  for (int seed : {3, 11, 29}) {
    SCOPED_TRACE(seed);
    level = nibtest::MakeLevel("test.level");
    BlockersBut({{3, 4}, {4, 4}, {5, 4}, {0, 0}, {8, 8}});
    SetPiece(3, 4, PieceCode::HorizontalPiece, 1);
    SetPiece(4, 4, PieceCode::NormalPiece, 2);
    SetPiece(5, 4, PieceCode::NormalPiece, 3);
    SetPiece(0, 0, PieceCode::NormalPiece, kCoin + 1);
    SetPiece(8, 8, PieceCode::VerticalPiece, 2);
    SetUpLevel(gm, level.get(), seed);
    gm->StartGame();
    ASSERT_TRUE(RunUntil(P::SHUFFLE));
    Frame();
    ShuffleSeconds();
    ASSERT_EQ(gm->State(), State::PLAY);
    const int color = Cell(3, 4)->ColorIndex();
    for (int x : {3, 4, 5}) {
      EXPECT_TRUE(Cell(x, 4)->PD()->Is(PieceCode::NormalPiece));
      EXPECT_EQ(Cell(x, 4)->ColorIndex(), color);  // the one colouring that links them, not a flicker's
    }
    EXPECT_TRUE(Cell(0, 0)->PD()->Is(PieceCode::NormalPiece));
    EXPECT_EQ(Cell(0, 0)->ColorIndex(), kCoin);
    EXPECT_EQ(Cell(8, 8)->PD(), kept);
    EXPECT_EQ(Cell(8, 8)->ColorIndex(), 1);
  }
}

TEST_F(HintsShuffleTest, TheLastColouringTriedCountsWhenItOffersALink) {
  // One colour in play: the first colouring tried links the three pieces. With no further tries
  // allowed, that colouring is still the one kept; the level does not end.
  BlockersBut({{3, 4}, {4, 4}, {5, 4}});
  SetPiece(3, 4, PieceCode::NormalPiece, 1);
  SetPiece(4, 4, PieceCode::NormalPiece, 2);
  SetPiece(5, 4, PieceCode::NormalPiece, 1);
  level->normalProbability = {100, 0, 0, 0, 0, 0};
  rt::LogCapture quiet;
  gm->shuffleTries = 0;
  Play();
  ASSERT_TRUE(RunUntil(P::SHUFFLE));
  Frame();
  ShuffleSeconds();
  EXPECT_EQ(gm->State(), State::PLAY);
  for (int x : {3, 4, 5}) EXPECT_EQ(Cell(x, 4)->ColorIndex(), 0);
}

// Pieces leave the board without a move (a jam jar's beams, a hit outside the turn) and the refill
// breaks the hinted link: the idle phase searches the board as it is now. The old hint, whose cells are
// no link any more, is neither shown nor kept when the new search finds nothing: then the board shuffles.
TEST_F(HintsShuffleTest, AHintIsSearchedAgainWhenPiecesDropWithoutAMove) {
  NoLinkPattern();
  Orange({{1, 1}, {2, 1}, {3, 1}});
  level->normalProbability = {100, 100, 100, 100, 0, 0};  // the refill brings no orange
  int shuffles = 0;
  QKVRelay::OnShuffle.Add([&] { ++shuffles; });
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  Frame();
  ASSERT_EQ(HintCells(), (std::vector<Point>{{1, 1}, {2, 1}, {3, 1}}));
  Cell(2, 1)->RemovePiece();
  ASSERT_TRUE(RunUntil(P::PUZZLE, 10));
  ASSERT_TRUE(RunUntil(P::IDLE));
  Frames(3);
  if (gm->Hints()->CanShowHint()) {
    const std::vector<Board*> hint = gm->Hints()->Hint();
    EXPECT_TRUE(LinkRules::IsDrawable(hint)) << ::testing::PrintToString(HintCells());
    EXPECT_EQ(shuffles, 0);
  } else {
    EXPECT_TRUE(RunUntil(P::SHUFFLE, 30));
    EXPECT_EQ(shuffles, 1);
  }
}

TEST_F(HintsShuffleTest, ANewLevelForgetsTheHintOfTheLevelBefore) {
  Play();
  ASSERT_TRUE(RunUntil(P::IDLE));
  Frame();
  ASSERT_TRUE(gm->Hints()->CanShowHint());
  gm->Hints()->CoHint(0.07f);
  Lay();
  EXPECT_FALSE(gm->Hints()->CanShowHint());
  EXPECT_FALSE(gm->Hints()->IsPlaying());
}

TEST_F(HintsShuffleTest, TheOlderSwapSuggestionsFindTheSwapThatLinesUpThreeAndTheBoardDumpsAsText) {
  NoLinkPattern();
  // Moving (2, 1) down to (2, 0) lines up three orange on the bottom row.
  Orange({{0, 0}, {1, 0}, {2, 1}});
  SetPiece(6, 6, PieceCode::GhostPiece, 1);
  SetPanel(8, 8, PanelCode::EmptyPanel);
  SetPiece(8, 8, PieceCode::NormalPiece, 0);
  Lay();
  auto points = [](const std::vector<Board*>& cells) {
    std::vector<Point> out;
    for (const Board* b : cells) out.push_back(b->PT);
    return out;
  };
  EXPECT_EQ(points(gm->GetCandidatesOfMatch(Cell(2, 1))), (std::vector<Point>{{2, 0}}));
  EXPECT_EQ(points(gm->GetCandidatesOfMatch2(Cell(2, 1))), (std::vector<Point>{{1, 0}, {0, 0}, {2, 1}}));
  EXPECT_TRUE(gm->GetCandidatesOfMatch(Cell(4, 4)).empty());
  // The ghost combines with any matchable neighbour: top, bottom, left, right.
  EXPECT_EQ(points(gm->GetCandidatesOfMatch(Cell(6, 6))), (std::vector<Point>{{6, 7}, {6, 5}, {5, 6}, {7, 6}}));
  EXPECT_EQ(points(gm->GetCandidatesOfMatch2(Cell(6, 6))),
            (std::vector<Point>{{6, 6}, {6, 7}, {6, 6}, {6, 5}, {6, 6}, {5, 6}, {6, 6}, {7, 6}}));
  std::vector<Point> listed;
  for (const auto& [bd, candidates] : gm->GetSuggestablePieces()) listed.push_back(bd->PT);
  EXPECT_EQ(listed.front(), Point(2, 1));  // the first cell in index order with a candidate
  EXPECT_EQ(points(gm->GetSuggestablePieces2()), (std::vector<Point>{{1, 0}, {0, 0}, {2, 1}}));

  const std::string dump = gm->ToString();
  ASSERT_EQ(std::count(dump.begin(), dump.end(), '\n'), 9);
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "01010101" "9");  // the top row; the empty cell last
  EXPECT_EQ(dump.substr(dump.rfind('\n', dump.size() - 2) + 1), "440101010\n");  // the bottom row
}

}  // namespace
}  // namespace puzzletest
