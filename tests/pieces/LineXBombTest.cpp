// The line, X and bomb specials: their scores and destroy effects in play, and the powers and
// combinations that nothing fires yet (rays, blasts, bands, the shapes that make them, the pairs).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SpecialsFixture.h"
#include "engine/BlockCrash.h"
#include "pieces/effects/SpecialEffectJewel.h"
#include "runtime/tween/Tweens.h"

namespace puzzletest {
namespace {

using Data::PieceCode;
using Data::SjCombineType;

int Count(const GameManager* gm, SjCombineType t) { return gm->SpecialMatchCounts[static_cast<size_t>(t)]; }

class LineXBombTest : public SpecialsTest {};

// ---- In play ----

TEST_F(LineXBombTest, EveryKindScoresItsDestroyScoreAndTheShadedFloorUnderIt) {
  const std::vector<PieceDefinition*> kinds = {Kind<VerticalPiece>(), Kind<HorizontalPiece>(), Kind<XPiece>(),
                                               Kind<BombPiece>(),     Kind<SpecialFive>(),     Kind<GhostPiece>()};
  for (PieceDefinition* kind : kinds) {
    SCOPED_TRACE(std::string(kind->ClassName()));
    ASSERT_GT(kind->destroyScore, 0);
    Board* b = Lay(kind, 4, 4, 1);
    b->SetShadedDurability(1);
    const std::int64_t before = gm->Score();
    EXPECT_EQ(b->Hit(), kind->destroyScore + gm->shadedScore);
    EXPECT_EQ(b->ShadedDurability(), 0);
    EXPECT_EQ(gm->Score() - before, kind->destroyScore + gm->shadedScore);
    Run(0.5);
    b->SetShadedDurability(-1);
    Lay(kind, 4, 4, 1);
    EXPECT_EQ(b->Hit(), kind->destroyScore);
    Run(2.5);
  }
  // Destroyed in play, none of them fired a power: no other cell was touched, nothing was counted.
  for (Board* b : gm->Boards()) EXPECT_EQ(b->DestroyCount(), 0) << b->ToString();
  for (int count : gm->SpecialMatchCounts) EXPECT_EQ(count, 0);
}

// How long the view of a destroyed special stays, and which effect it shows.
struct EffectCase {
  const char* kind;
  float effectTime;
  float viewStays;
  bool burst;
};

TEST_F(LineXBombTest, TheViewStaysAsLongAsTheKindsEffect) {
  const EffectCase cases[] = {
      {"VerticalPiece", 0.3f, 0.3f, true},
      {"HorizontalPiece", 0.5f, 0.2f, true},  // a fixed 0.2 s whatever effectTime says
      {"XPiece", 0.3f, 0.3f, true},
      {"BombPiece", 0.3f, 0.3f, false},  // shows nothing, still waits
      {"SpecialFive", 0.3f, 0.3f, true},
      {"GhostPiece", 0.3f, 0.f, false},  // the ghost picture instead; the view goes at once
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.kind);
    auto* kind = dynamic_cast<PieceDefinition*>(gm->FindType(c.kind));
    ASSERT_NE(kind, nullptr);
    kind->effectTime = c.effectTime;
    Board* b = Lay(kind, 2, 2, 0);
    rt::GameObject* view = b->Piece()->GO();
    Start();
    b->Hit();
    EXPECT_EQ(InUse("BlockCrash"), c.burst ? 1 : 0);
    if (c.viewStays > 0.f) {
      RunFine(c.viewStays - 0.02);
      EXPECT_TRUE(QVPool::IsOccupied(view));
    }
    RunFine(0.04);
    EXPECT_FALSE(QVPool::IsOccupied(view));
    Run(1.1);
  }
}

TEST_F(LineXBombTest, ADestroyedBombPushesTheViewsRoundItBeforeItScores) {
  FillBoard(0);
  Board* bomb = Lay(Kind<BombPiece>(), 4, 4, 0);
  auto view = [this](int x, int y) { return Cell(x, y)->Piece()->GO(); };
  auto pushed = [](rt::GameObject* v) {
    for (int offset = 0; offset < 8; ++offset)
      if (rt::tw::IsTweening(QKVUtils::ViewTweenId(v, offset))) return true;
    return false;
  };
  rt::GameObject* next = view(5, 4);  // one cell away
  rt::GameObject* third = view(7, 4);  // three cells away, inside the radius of 5 units
  rt::GameObject* fourth = view(8, 4);  // four cells away, outside it
  const rt::Vector3 home = next->transform()->position();
  bool pushedFirst = false;
  const int id = QKVRelay::OnChangeScore.Add([&](std::int64_t) { pushedFirst = pushed(next); });
  bomb->Hit();
  QKVRelay::OnChangeScore.Remove(id);
  EXPECT_TRUE(pushedFirst);
  EXPECT_TRUE(pushed(third));
  EXPECT_FALSE(pushed(fourth));
  // Out by force 1 × ((5 − d) / 5)² of the offset at 0.2 × 0.5 × (1 − that) + 0.1 s, home by 0.5 s after.
  const float d = gm->Size();
  const float strength = ((5.f - d) / 5.f) * ((5.f - d) / 5.f);
  RunFine(0.1f * (1.f - strength) + 0.1f);
  EXPECT_NEAR(next->transform()->position().x - home.x, strength * d, 0.03f);
  RunFine(0.5 - (0.1 * (1.0 - strength) + 0.1));
  EXPECT_GT(next->transform()->position().x - home.x, 0.05f);  // still on its way back
  RunFine(0.06);
  EXPECT_NEAR(next->transform()->position().x, home.x, 1e-3f);
}

// ---- Rays ----

TEST_F(LineXBombTest, AVerticalRayHitsOutwardOneCellAfterAnotherAndStopsAtAStone) {
  for (int y = 0; y < 9; ++y) LayNormal(4, y, 2);
  Lay(dynamic_cast<PieceDefinition*>(gm->FindType("StonePiece")), 4, 3);
  Start();
  Kind<VerticalPiece>()->PerformVerticalPower(Cell(4, 0));
  for (int y = 3; y < 9; ++y) EXPECT_EQ(Cell(4, y)->DestroyCount(), 0) << y;  // the stone and beyond
  RunFine(0.5);
  EXPECT_NEAR(DestroyedAt(4, 1), 0.10f, kTolerance);
  EXPECT_NEAR(DestroyedAt(4, 2), 0.15f, kTolerance);
  EXPECT_EQ(destroyedAt.size(), 2u);
  EXPECT_TRUE(Cell(4, 0)->IsFilled());  // its own cell is not hit by its power
  EXPECT_EQ(Count(gm, SjCombineType::L), 1);
}

TEST_F(LineXBombTest, SpiralSnowEndsARayAfterItsOwnHit) {
  RecordingPiece* spiral = AddPieceKind("SpiralSnowPiece");
  for (int x = 0; x < 9; ++x) LayNormal(x, 6, 1);
  Lay(spiral, 6, 6);
  Start();
  Kind<HorizontalPiece>()->PerformHorizontalPower(Cell(4, 6));
  RunFine(0.6);
  EXPECT_NEAR(DestroyedAt(5, 6), 0.10f, kTolerance);
  EXPECT_NEAR(DestroyedAt(6, 6), 0.15f, kTolerance);
  EXPECT_LT(DestroyedAt(7, 6), 0.f);
  EXPECT_NEAR(DestroyedAt(0, 6), 0.25f, kTolerance);  // the LEFT ray runs to the edge
}

TEST_F(LineXBombTest, AnXSpecialInTheCornerHasOnlyTheUpRightRay) {
  FillBoard(3);
  Lay(Kind<XPiece>(), 0, 0, 3);
  Start();
  Kind<XPiece>()->PerformPower(Cell(0, 0)->Piece());
  RunFine(0.6);
  ASSERT_EQ(destroyedAt.size(), 8u);
  for (int i = 1; i <= 8; ++i) EXPECT_NEAR(DestroyedAt(i, i), 0.15f + 0.05f * static_cast<float>(i - 1), kTolerance) << i;
  for (int count : gm->SpecialMatchCounts) EXPECT_EQ(count, 0);  // an X counts nothing
}

// ---- Blasts and bands ----

TEST_F(LineXBombTest, ABombInTheCornerHitsItsThreeNeighboursAtOnce) {
  FillBoard(0);
  Lay(Kind<BombPiece>(), 0, 0, 0);
  Start();
  Kind<BombPiece>()->PerformPower(Cell(0, 0)->Piece());
  RunFine(0.3);
  ASSERT_EQ(destroyedAt.size(), 3u);
  for (auto [x, y] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) EXPECT_NEAR(DestroyedAt(x, y), 0.15f, kTolerance);
  EXPECT_EQ(Count(gm, SjCombineType::B), 1);
}

TEST_F(LineXBombTest, TwoBombsHitTheFiveByFiveSquareAndShowTheirScoreAtTheCentre) {
  FillBoard(1);
  Board* to = Lay(Kind<BombPiece>(), 4, 4, 1);
  Board* from = Lay(Kind<BombPiece>(), 5, 4, 2);
  std::vector<std::string> scores;
  RelayWatch watch(scores);
  watch.Watch(QKVRelay::OnChangeScore, "score");
  Start();
  EXPECT_FLOAT_EQ(Kind<BombPiece>()->PerformCombinationPower(from, to, to->Piece(), from->Piece()), 0.15f);
  EXPECT_EQ(Count(gm, SjCombineType::B), 2);
  EXPECT_EQ(Count(gm, SjCombineType::BB), 1);
  int square = 0;
  for (Board* b : gm->Boards()) {
    const int d = std::max(std::abs(b->X() - 4), std::abs(b->Y() - 4));
    if (d >= 1 && d <= 2) {
      ++square;
      EXPECT_GE(b->DestroyCount(), 1) << b->ToString();  // the partner's cell too
    } else if (b != to) {
      EXPECT_EQ(b->DestroyCount(), 0) << b->ToString();
    }
  }
  EXPECT_EQ(square, 24);
  RunFine(0.3);
  EXPECT_EQ(destroyedAt.size(), 23u);  // the partner left without its handler
  for (auto& [cell, at] : destroyedAt) EXPECT_NEAR(at, 0.15f, kTolerance) << cell->ToString();
  EXPECT_FALSE(to->IsFilled());
  EXPECT_FALSE(from->IsFilled());
  // The 23 destroyed pieces each, and the pair's two destroy scores at once.
  ASSERT_FALSE(scores.empty());
  EXPECT_EQ(gm->Score(), 23 * Normal()->destroyScore + 2 * Kind<BombPiece>()->destroyScore);
}

TEST_F(LineXBombTest, ABandPassesOverItsFirstCellYetAStoneThereEndsIt) {
  for (int x = 0; x < 9; ++x) LayNormal(x, 4, 0);
  Lay(dynamic_cast<PieceDefinition*>(gm->FindType("StonePiece")), 5, 4);
  Start();
  Kind<BombPiece>()->PerformHorizontalPower(Cell(4, 4));
  RunFine(0.6);
  EXPECT_LT(DestroyedAt(3, 4), 0.f);  // the skipped first cell of the LEFT ray
  EXPECT_NEAR(DestroyedAt(2, 4), 0.20f, kTolerance);
  EXPECT_NEAR(DestroyedAt(0, 4), 0.30f, kTolerance);
  for (int x = 6; x < 9; ++x) EXPECT_LT(DestroyedAt(x, 4), 0.f) << x;
}

TEST_F(LineXBombTest, ALineBombHitsTheThreeByThreeAndSixBands) {
  FillBoard(0);
  Board* to = Lay(Kind<BombPiece>(), 4, 4, 0);
  Board* from = Lay(Kind<HorizontalPiece>(), 4, 5, 0);
  Kind<BombPiece>()->PerformCombinationPower(from, to, to->Piece(), from->Piece());
  EXPECT_EQ(Count(gm, SjCombineType::B), 1);
  EXPECT_EQ(Count(gm, SjCombineType::L), 1);
  EXPECT_EQ(Count(gm, SjCombineType::LB), 1);
  // Rows 3 to 5 and columns 3 to 5 are hit through; the corners of the board stay.
  for (Board* b : gm->Boards()) {
    const bool inBands = (b->Y() >= 3 && b->Y() <= 5) || (b->X() >= 3 && b->X() <= 5);
    if (b != to) {
      EXPECT_EQ(b->DestroyCount() > 0, inBands) << b->ToString();
    }
  }
}

// ---- Beams ----

// The beams shown on each beam effect in use, as bit masks (0x03 horizontal, 0x0c vertical, 0xf0 the
// diagonals), in ascending order.
std::vector<unsigned> BeamsInUse() {
  std::vector<unsigned> masks;
  for (rt::GameObject* go : QVPool::GetUsingItems("SpecialEffectJewel")) {
    auto* fx = go->GetComponent<SpecialEffectJewel>();
    if (!QVPool::IsOccupied(go) || !fx) continue;
    unsigned mask = 0;
    for (int i = 0; i < SpecialEffectJewel::kBeams; ++i)
      if (fx->lines[static_cast<size_t>(i)] && fx->lines[static_cast<size_t>(i)]->activeSelf()) mask |= 1u << i;
    masks.push_back(mask);
  }
  std::sort(masks.begin(), masks.end());
  return masks;
}

TEST_F(LineXBombTest, EachFiringDrawsItsBeamsOnEffectsOfItsOwn) {
  struct Case {
    const char* what;
    std::function<void()> fire;
    std::vector<unsigned> beams;
  };
  auto pair = [this](PieceDefinition* lead, PieceDefinition* partner) {
    return [this, lead, partner] {
      Board* to = Lay(lead, 4, 4, 0);
      Board* from = Lay(partner, 5, 4, 0);
      lead->PerformCombinationPower(from, to, to->Piece(), from->Piece());
    };
  };
  const Case cases[] = {
      {"vertical", [this] { Kind<VerticalPiece>()->PerformVerticalPower(Cell(4, 4)); }, {0x0c}},
      {"horizontal", [this] { Kind<HorizontalPiece>()->PerformPower(Lay(Kind<HorizontalPiece>(), 4, 4)->Piece()); }, {0x03}},
      {"X", [this] { Kind<XPiece>()->PerformPower(Lay(Kind<XPiece>(), 4, 4)->Piece()); }, {0xf0}},
      {"bomb", [this] { Kind<BombPiece>()->PerformPower(Lay(Kind<BombPiece>(), 4, 4)->Piece()); }, {0x00}},
      {"two lines", pair(Kind<VerticalPiece>(), Kind<HorizontalPiece>()), {0x03, 0x0c}},
      {"X and line", pair(Kind<XPiece>(), Kind<HorizontalPiece>()), {0xf3}},  // one effect, both shows
      {"X and X", pair(Kind<XPiece>(), Kind<XPiece>()), {0xff}},
      {"X and bomb", pair(Kind<XPiece>(), Kind<BombPiece>()), {0xf0, 0xf0, 0xf0}},  // a centre each
      {"line and bomb", pair(Kind<BombPiece>(), Kind<VerticalPiece>()), {0x00, 0x03, 0x03, 0x03, 0x0c, 0x0c, 0x0c}},
  };
  for (const Case& c : cases) {
    LayBasicBoard();
    FillBoard(0);
    c.fire();
    EXPECT_EQ(BeamsInUse(), c.beams) << c.what;
    Run(2.1);
    EXPECT_TRUE(BeamsInUse().empty()) << c.what;  // each effect gave itself back
  }
}

// ---- Making specials ----

TEST_F(LineXBombTest, TheXShapeNeedsARunReachingPastTheOtherOnBothSides) {
  struct Shape {
    std::vector<std::pair<int, int>> x, y;
    bool made;
  };
  const Shape shapes[] = {
      {{{2, 4}, {3, 4}, {4, 4}}, {{3, 5}, {3, 6}}, true},  // row 4, columns 2 to 4; the column run starts at 3
      {{{3, 4}, {4, 4}, {5, 4}}, {{3, 4}, {3, 5}, {3, 6}}, false},
      {{{3, 4}, {4, 4}}, {{5, 3}, {5, 5}}, true},  // the column run crosses row 4
      {{{1, 4}, {2, 4}, {3, 4}, {4, 4}}, {{3, 5}, {3, 3}}, false},  // 4 cells: never
      {{{2, 4}, {4, 4}}, {{3, 5}}, false},  // a run of 1
  };
  for (const Shape& s : shapes) {
    LayBasicBoard();
    FillBoard(2);
    std::vector<Board*> x, y;
    for (auto [cx, cy] : s.x) x.push_back(Cell(cx, cy));
    for (auto [cx, cy] : s.y) y.push_back(Cell(cx, cy));
    Board* bd = Cell(3, 4);
    int score = -1;
    EXPECT_EQ(Kind<XPiece>()->Match(bd, x, y, score), s.made);
    if (s.made) {
      EXPECT_TRUE(bd->PD()->Is(PieceCode::XPiece));
      EXPECT_EQ(bd->ColorIndex(), 2);
      EXPECT_EQ(score, Kind<XPiece>()->createScore + Normal()->destroyScore);
    } else {
      EXPECT_EQ(score, 0);
      EXPECT_TRUE(bd->PD()->Is(PieceCode::NormalPiece));
    }
    Run(0.5);
  }
}

TEST_F(LineXBombTest, LineSpecialsReadTheirOwnRunAndOnlyTheHorizontalOneSwapsAMysteryPiece) {
  RecordingPiece* mystery = AddPieceKind("MysteryPiece");
  for (PieceDefinition* kind : {static_cast<PieceDefinition*>(Kind<VerticalPiece>()), static_cast<PieceDefinition*>(Kind<HorizontalPiece>())}) {
    SCOPED_TRACE(std::string(kind->ClassName()));
    const bool vertical = kind->Is(PieceCode::VerticalPiece);
    LayBasicBoard();
    FillBoard(4);
    Board* bd = Lay(mystery, 4, 4, 1);
    std::vector<Board*> row{Cell(3, 4), Cell(5, 4), Cell(6, 4)}, column{Cell(4, 3), Cell(4, 5), Cell(4, 6)};
    std::vector<Board*> two{Cell(3, 4), Cell(5, 4)};
    int score = -1;
    // Its own run too short fails, whatever the other holds.
    EXPECT_FALSE(kind->Match(bd, vertical ? two : row, vertical ? column : two, score));
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(kind->Match(bd, row, column, score));
    if (vertical) {
      EXPECT_EQ(bd, Cell(4, 4));  // stays on the mystery cell
    } else {
      EXPECT_NE(bd, Cell(4, 4));  // moved to a normal piece of the runs
    }
    EXPECT_EQ(bd->PD(), kind);
    Run(0.5);
  }
}

TEST_F(LineXBombTest, ABombNeedsBothRunsOfTwo) {
  FillBoard(3);
  Board* bd = Cell(4, 4);
  std::vector<Board*> x{Cell(3, 4), Cell(5, 4)}, y{Cell(4, 5)};
  int score = -1;
  EXPECT_FALSE(Kind<BombPiece>()->Match(bd, x, y, score));
  EXPECT_EQ(score, 0);
  y.push_back(Cell(4, 6));
  EXPECT_TRUE(Kind<BombPiece>()->Match(bd, x, y, score));
  EXPECT_TRUE(bd->PD()->Is(PieceCode::BombPiece));
  EXPECT_EQ(bd->ColorIndex(), 3);
}

// ---- Pairs ----

TEST_F(LineXBombTest, WhoTakesWhomIsNotSymmetric) {
  struct Pair {
    const char* lead;
    const char* partner;
    bool takes;
  };
  const Pair pairs[] = {
      {"VerticalPiece", "HorizontalPiece", true}, {"HorizontalPiece", "HorizontalPiece", true},
      {"VerticalPiece", "XPiece", false},         {"XPiece", "VerticalPiece", true},
      {"HorizontalPiece", "BombPiece", false},    {"BombPiece", "HorizontalPiece", true},
      {"BombPiece", "XPiece", false},             {"XPiece", "BombPiece", true},
      {"XPiece", "XPiece", true},                 {"BombPiece", "BombPiece", true},
      {"XPiece", "SpecialFive", false},           {"VerticalPiece", "SpecialFive", false},
      {"SpecialFive", "BombPiece", true},         {"SpecialFive", "SpecialFive", true},
      {"SpecialFive", "NormalPiece", true},       {"SpecialFive", "GhostPiece", false},
      {"GhostPiece", "NormalPiece", true},        {"GhostPiece", "SpecialFive", false},
      {"NormalPiece", "NormalPiece", false},
  };
  for (const Pair& p : pairs) {
    auto* lead = dynamic_cast<PieceDefinition*>(gm->FindType(p.lead));
    auto* partner = dynamic_cast<PieceDefinition*>(gm->FindType(p.partner));
    Board* a = Lay(lead, 1, 1);
    Board* b = Lay(partner, 2, 1);
    EXPECT_EQ(lead->IsCombinable(a->Piece(), b->Piece()), p.takes) << p.lead << " with " << p.partner;
  }
}

TEST_F(LineXBombTest, TwoLineSpecialsFireACrossAndCountTwoLinesAndOnePair) {
  FillBoard(0);
  Board* to = Lay(Kind<VerticalPiece>(), 4, 4, 0);
  Board* from = Lay(Kind<HorizontalPiece>(), 5, 4, 1);
  level->specialJewels = {1, 2, 0, 0, 0, 0, 0, 0, 0};
  std::vector<std::string> goal;
  RelayWatch watch(goal);
  watch.Watch(QKVRelay::OnCollectSpecialJewel, "special");
  Start();
  EXPECT_FLOAT_EQ(Kind<VerticalPiece>()->PerformCombinationPower(from, to, to->Piece(), from->Piece()), 0.1f);
  EXPECT_EQ(Count(gm, SjCombineType::L), 2);
  EXPECT_EQ(Count(gm, SjCombineType::LL), 1);
  // The goal hears of each event while the level still asks for one: the second line is one too many.
  EXPECT_EQ(goal, (std::vector<std::string>{"special 0 0", "special 1 1"}));
  RunFine(0.6);
  // Column 4 and row 4 through `to`: 8 + 8 cells less the partner, which left without its handler.
  EXPECT_EQ(destroyedAt.size(), 15u);
  EXPECT_NEAR(DestroyedAt(4, 8), 0.25f, kTolerance);
  EXPECT_NEAR(DestroyedAt(0, 4), 0.25f, kTolerance);
  EXPECT_FALSE(to->IsFilled());
  EXPECT_EQ(gm->Score(), 15 * Normal()->destroyScore + Kind<VerticalPiece>()->destroyScore +
                             Kind<HorizontalPiece>()->destroyScore);
}

TEST_F(LineXBombTest, AnXWithABombAtTheTopRowFiresFromItsCellAndTheOneBelow) {
  FillBoard(2);
  Board* to = Lay(Kind<XPiece>(), 4, 8, 2);
  Board* from = Lay(Kind<BombPiece>(), 3, 8, 2);
  EXPECT_FLOAT_EQ(Kind<XPiece>()->PerformCombinationPower(from, to, to->Piece(), from->Piece()), 0.15f);
  // Diagonals from (4, 8) and (4, 7) only.
  EXPECT_GT(Cell(0, 4)->DestroyCount(), 0);  // from (4, 8)
  EXPECT_GT(Cell(0, 3)->DestroyCount(), 0);  // from (4, 7)
  EXPECT_GT(Cell(5, 6)->DestroyCount(), 0);  // from (4, 7)
  EXPECT_EQ(Cell(4, 6)->DestroyCount(), 0);  // no straight rays
  EXPECT_EQ(Cell(1, 6)->DestroyCount(), 0);
  for (int count : gm->SpecialMatchCounts) EXPECT_EQ(count, 0);
  // A partner of no kind it takes starts nothing, and the answer is the same.
  LayNormal(6, 6);
  EXPECT_FLOAT_EQ(Kind<XPiece>()->PerformCombinationPower(Cell(6, 6), Cell(5, 5), Cell(5, 5)->Piece(), Cell(6, 6)->Piece()),
                  0.15f);
}

}  // namespace
}  // namespace puzzletest
