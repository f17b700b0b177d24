// The lessons of set A at the later stages (131, 151, 161, 281, 321, 351, 1101), each played through as
// a player would on a level this test lays out as its script assumes: the kinds the lesson shows on the
// cells it shows, and every link's cells of one colour at the start or falling into place from above as
// the links before it clear. The lesson ends, its flag is stored, the overlay closes and the level goes
// on. ShippedLessonsTest plays the same lessons on the shipped levels of those stages; this one keeps
// each kind's part in its lesson visible on a board of nothing else.
#include "LessonPlayer.h"
#include "app/records/TutorialGate.h"
#include "engine/HintHandler.h"
#include "runtime/Prefs.h"

namespace tuttest {
namespace {

using Data::PanelCode;
using Data::PieceCode;

constexpr int kRed = 0, kYellow = 1, kGreen = 2, kBlue = 3;

struct LaidLesson {
  int stage;
  std::vector<Laid> cells;
  int fallBack = 0;  // a time bomb's countdown
};

Laid Piece(int x, int y, int colour, PieceCode code) { return {x, y, colour, static_cast<int>(code), 0}; }
Laid Panel(int x, int y, int colour, PanelCode code) { return {x, y, colour, 0, static_cast<int>(code)}; }

std::vector<LaidLesson> Lessons() {
  std::vector<LaidLesson> out;
  // Panels that change cookies: the diagonal, and three of its cookies alike.
  {
    LaidLesson l{131, {}};
    const int diagonal[] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8};
    for (int i = 0; i < 14; i += 2)
      l.cells.push_back(Panel(diagonal[i], diagonal[i + 1], diagonal[i] >= 3 && diagonal[i] <= 5 ? kRed : -1, PanelCode::ColorChangerPanel));
    out.push_back(l);
  }
  // The butterfly at the head of a column of its colour.
  out.push_back({151, {Piece(3, 1, kGreen, PieceCode::FairyPiece), {3, 2, kGreen}, {3, 3, kGreen}, {3, 4, kGreen}}});
  // Bombs with numbers, one of them at the end of a run of its colour.
  out.push_back({161,
                 {Piece(2, 6, kYellow, PieceCode::TimeBombPiece), Piece(2, 3, kRed, PieceCode::TimeBombPiece),
                  Piece(5, 6, kBlue, PieceCode::TimeBombPiece), Piece(5, 3, kGreen, PieceCode::TimeBombPiece), {5, 8, kYellow},
                  {4, 7, kYellow}, {3, 7, kYellow}},
                 12});
  // Hats, the one at (3,5) linked with cookies of its colour.
  out.push_back({281,
                 {Piece(3, 5, kBlue, PieceCode::MysteryPiece), Piece(4, 5, kRed, PieceCode::MysteryPiece),
                  Piece(3, 4, kGreen, PieceCode::MysteryPiece), Piece(4, 4, kYellow, PieceCode::MysteryPiece), {2, 7, kBlue},
                  {2, 6, kBlue}, {3, 6, kBlue}}});
  // Juice jars: blue beside the jar at (1,5), which the link splashes and turns blue; the second link
  // takes the jar with the blue cookies beside it, (2,5) refilled by the blue one above.
  out.push_back({321,
                 {Piece(1, 5, -1, PieceCode::JamJarPiece), Piece(5, 5, -1, PieceCode::JamJarPiece), {2, 7, kBlue},
                  {2, 6, kBlue}, {2, 5, kBlue}, {2, 8, kBlue}, {0, 7, kBlue}, {1, 7, kBlue}, {1, 6, kBlue}}});
  // Muffin tins: three links round them, each next one's cells falling into place.
  out.push_back({351,
                 {Panel(3, 5, -1, PanelCode::CupcakePanel), Panel(4, 5, -1, PanelCode::CupcakePanel),
                  Panel(3, 4, -1, PanelCode::CupcakePanel), Panel(4, 4, -1, PanelCode::CupcakePanel), {2, 6, kRed},
                  {3, 6, kRed}, {4, 7, kRed}, {5, 6, kRed}, {1, 6, kGreen}, {2, 7, kGreen}, {3, 7, kGreen},
                  {2, 8, kYellow}, {3, 8, kYellow}, {4, 6, kYellow}}});
  // The candy jar with a run above it and another beside it.
  out.push_back({1101,
                 {Panel(3, 5, -1, PanelCode::CandyJarPanel), {2, 6, kRed}, {3, 6, kRed}, {4, 6, kRed}, {4, 5, kGreen},
                  {4, 4, kGreen}, {3, 4, kGreen}}});
  return out;
}

class LaidLessonsTest : public TutorialTest, public ::testing::WithParamInterface<LaidLesson> {};

TEST_P(LaidLessonsTest, TheLessonPlaysThroughOnTheLevelLaidForIt) {
  const LaidLesson& lesson = GetParam();
  level = LayLevel(lesson.cells, 40);
  level->numToGet = {60, 60, 60, 60, 0, 0};
  level->normalProbability = {100, 100, 100, 100, 100, 0};
  if (lesson.fallBack > 0) {
    level->defaultFallBackTime = lesson.fallBack;
    for (const Laid& c : lesson.cells)
      if (c.piece == static_cast<int>(PieceCode::TimeBombPiece))
        level->fallBackTime[static_cast<size_t>(Data::ArrayIndex(c.x, c.y))] = lesson.fallBack;
  }
  Start(level.get());
  // The board holds what the lesson shows, where it shows it.
  for (const Laid& c : lesson.cells) {
    const Board* b = gm->Item(c.x, c.y);
    if (c.piece) {
      EXPECT_EQ(b->PD(), gm->PieceTypeAt(c.piece)) << c.x << "," << c.y;
    }
    if (c.panel) {
      EXPECT_EQ(b->PND(), gm->PanelTypeAt(c.panel)) << c.x << "," << c.y;
    }
  }
  const std::string id = TutorialGate::Get().GetAvailable(lesson.stage);
  ASSERT_EQ(id, "zkb_tutorial_" + std::to_string(lesson.stage));
  TutorialGate::Get().Activate(id);
  LessonPlayer player(*this);
  EXPECT_EQ(player.Play(*ScriptRegistry::Find(id)), "");
  EXPECT_EQ(rt::Prefs::GetInt(id, 0), 1);
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
  Settle();
  ASSERT_EQ(gm->State(), QKV_GAMESTATE::PLAY);
  std::vector<std::pair<int, int>> hint;
  for (const Board* b : gm->Hints()->Hint()) hint.emplace_back(b->PT.X, b->PT.Y);
  EXPECT_TRUE(Link(hint)) << "the level goes on";
}

INSTANTIATE_TEST_SUITE_P(BeyondTheShippedLevels, LaidLessonsTest, ::testing::ValuesIn(Lessons()),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

// The candy-jar lesson's link phases have direction 0: no hand, and still only the player's link ends them.
TEST_F(TutorialTest, TheCandyJarLessonsLinksShowNoHand) {
  level = LayLevel({Panel(3, 5, -1, PanelCode::CandyJarPanel), {2, 6, kRed}, {3, 6, kRed}, {4, 6, kRed}});
  level->normalProbability = {100, 100, 100, 100, 100, 0};
  Start(level.get());
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(1101));
  ASSERT_TRUE(WaitForPhase());
  TapOverlay(ShownButton("next"));
  ASSERT_TRUE(WaitForPhase());
  EXPECT_EQ(Overlay()->current->text, "You can collect them by matching next to it!");
  EXPECT_FALSE(Overlay()->hand->gameObject()->activeSelf());
  TapOverlay((*Overlay()->current->masks)[1].get());
  EXPECT_TRUE(Overlay()->current) << "a tap does not end a link phase";
  EXPECT_TRUE(Link({{2, 6}, {3, 6}, {4, 6}}));
}

}  // namespace
}  // namespace tuttest
