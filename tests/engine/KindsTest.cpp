// The kind registry, the inert bases and the stand-ins for kinds not built yet.
#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "pieces/KindTable.h"
#include "pieces/PlaceholderKinds.h"

namespace puzzletest {
namespace {

using LogType = rt::LogType;

// A class whose short name is a registered kind's but which is not that kind.
class NormalPiece : public PieceDefinition {
  // Inside this namespace the plain name NormalPiece means this class and hides the game's own,
  // which is why the tests write ::NormalPiece for the real kind.
  RT_COMPONENT(NormalPiece, PieceDefinition, "Tests.NormalPiece")
};

// A piece kind that replaces nothing.
class InertPiece : public PieceDefinition {
  RT_COMPONENT(InertPiece, PieceDefinition, "Tests.InertPiece")
};

class KindsTest : public PuzzleTest {};

TEST_F(KindsTest, KindsAreRegisteredInTheLevelDatasCodeOrder) {
  // The sizes are asserted before the loops because these index the registry by the name tables'
  // length; a shorter registry would be read past its end.
  ASSERT_EQ(gm->PieceTypes().size(), Data::kPieceClassNames.size());
  ASSERT_EQ(gm->PanelTypes().size(), Data::kPanelClassNames.size());
  for (size_t i = 0; i < Data::kPieceClassNames.size(); ++i) {
    EXPECT_EQ(gm->PieceTypes()[i]->ClassName(), Data::kPieceClassNames[i]);
    EXPECT_EQ(gm->PieceTypes()[i]->KindCode(), static_cast<int>(i));
    EXPECT_EQ(gm->FindType(Data::kPieceClassNames[i]), gm->PieceTypes()[i]);
  }
  for (size_t i = 0; i < Data::kPanelClassNames.size(); ++i) {
    EXPECT_EQ(gm->PanelTypes()[i]->ClassName(), Data::kPanelClassNames[i]);
    EXPECT_EQ(gm->PanelTypeAt(static_cast<int>(i)), gm->PanelTypes()[i]);
  }
  // Built kinds are themselves; the rest stand in.
  EXPECT_NE(dynamic_cast<::NormalPiece*>(gm->PieceTypes()[0]), nullptr);
  // The check runs both ways: a kind is a placeholder exactly when KindTable says it is not built.
  // Building a kind therefore needs no change here, as long as its table entry changes with it.
  for (size_t i = 0; i < Data::kPieceClassNames.size(); ++i)
    EXPECT_EQ(dynamic_cast<PlaceholderPiece*>(gm->PieceTypes()[i]) == nullptr, KindTable::IsBuilt(Data::kPieceClassNames[i]))
        << Data::kPieceClassNames[i];
  for (size_t i = 0; i < Data::kPanelClassNames.size(); ++i)
    EXPECT_EQ(dynamic_cast<PlaceholderPanel*>(gm->PanelTypes()[i]) == nullptr, KindTable::IsBuilt(Data::kPanelClassNames[i]))
        << Data::kPanelClassNames[i];
  EXPECT_TRUE(KindTable::IsBuilt("BlockerPanel"));
  EXPECT_FALSE(KindTable::IsBuilt("NoSuchPanel"));
}

TEST_F(KindsTest, LookupsByClassAnswerTheOneInstanceOrNone) {
  LayBasicBoard();
  // Definitions are compared by address: cells of one kind share a single instance, so a setting
  // changed on it reaches each of those cells.
  EXPECT_EQ(gm->GetPanelType<BasicPanel>(), Cell(0, 0)->PND());
  EXPECT_EQ(Cell(0, 0)->PND(), Cell(8, 8)->PND());
  EXPECT_NE(gm->GetPieceType<::NormalPiece>(), nullptr);
  // Registered under that name, but another class: none.
  EXPECT_EQ(gm->GetPieceType<NormalPiece>(), nullptr);
  // The capture starts after the name clash above, so its count covers the unregistered lookup
  // alone.
  rt::LogCapture capture;
  EXPECT_EQ(gm->GetPieceType<InertPiece>(), nullptr);  // never registered: asserted, none
  EXPECT_EQ(capture.Count(LogType::Exception, "[ASSERT]_"), 1);
}

TEST_F(KindsTest, AKindThatReplacesNothingIsInert) {
  LayBasicBoard();
  auto* inert = gm->pieceManager->AddComponent<InertPiece>();
  inert->skin = {"Block_Blue"};
  inert->isDestroyable = true;
  Board* b = Cell(2, 2);
  b->ResetPiece(inert, 0, -1);
  QKVRelay::FireOnClickPiece(b->PT);
  EXPECT_EQ(b->Hit(), 0);  // scores nothing
  EXPECT_FALSE(b->IsFilled());
  EXPECT_EQ(InUse("BlockCrash"), 0);  // no effect
  // The cell is already empty, but its object goes back to the pool only when a frame runs, even
  // with a wait of zero.
  EXPECT_EQ(InUse("Block_Blue"), 1);
  Run(1.0 / 60);  // a wait of zero seconds
  EXPECT_EQ(InUse("Block_Blue"), 0);
  EXPECT_FALSE(inert->IsChanceOfSpawn());
  EXPECT_FALSE(inert->IsChanceOfSpawn(Point(1, 1)));
  EXPECT_EQ(inert->GetSpawnableDefinition(Point(1, 1)), nullptr);
  EXPECT_FALSE(inert->IsCombinable(nullptr, nullptr));
  EXPECT_TRUE(inert->IsSwitchableHorizontal(nullptr));
  EXPECT_TRUE(inert->IsSwitchableVertical(nullptr));
  Board* bd = b;
  std::vector<Board*> x{b}, y;
  // The score starts at 7 so that the 0 expected afterwards proves Match writes it, instead of
  // leaving the caller's value alone.
  int score = 7;
  EXPECT_FALSE(inert->Match(bd, x, y, score));
  EXPECT_EQ(score, 0);
}

TEST_F(KindsTest, AColourIsDrawnByTheWeightsAndKeptInsideTheSkins) {
  // A fixed seed repeats the same draws on each run, so the counts below cannot fail by chance now
  // and then.
  QVCommon::QVTool::SetUseSeed(true);
  QVCommon::QVTool::SetSeed(77);
  gm->probability = {0, 0, 50, 0, 50, 0};
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 200; ++i) ++seen[static_cast<size_t>(gm->GetRandomColorIndex(-1))];
  EXPECT_EQ(seen[0] + seen[1] + seen[3] + seen[5], 0);  // weight 0 is never drawn
  // Equal weights make about 100 of the 200 draws likely for each colour; 50 is a loose lower
  // bound.
  EXPECT_GT(seen[2], 50);
  EXPECT_GT(seen[4], 50);
  // The argument is a colour to avoid, and -1 avoids none. With weight on 2 and 4 only, avoiding 2
  // leaves 4.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(gm->GetRandomColorIndex(2), 4);
  gm->probability = {0, 0, 0, 100, 0, 0};
  EXPECT_EQ(gm->GetRandomColorIndex(3), 3);  // the only colour: no endless redraw
  // With no weight at all there is nothing to draw from, and the answer falls back to colour 0.
  gm->probability = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(gm->GetRandomColorIndex(-1), 0);

  auto* single = gm->pieceManager->AddComponent<InertPiece>();
  single->skin = {"Block_Red"};
  // The weights can only give colour 5. A kind with one skin has no such index and gets 0, while
  // the normal piece has a skin for it and keeps 5.
  gm->probability = {0, 0, 0, 0, 0, 100};
  EXPECT_EQ(single->GetColorIndex(), 0);
  EXPECT_EQ(Normal()->GetColorIndex(), 5);
}

TEST_F(KindsTest, FrogAndMysterySwapsTradeRolesWithTheFirstNormalPiece) {
  LayBasicBoard();
  RecordingPiece* frog = AddPieceKind("FrogPiece");
  Board* f = Cell(1, 1);
  f->ResetPiece(frog, 0, -1);
  Board* other = Cell(2, 1);
  other->ResetPiece(AddPieceKind("StonePiece"), 0, -1);
  std::vector<Board*> x{other}, y;
  Board* bd = f;
  // The only linked cell holds a stone, so there is no normal piece to trade with: the call
  // answers false and leaves bd and the list as they were.
  EXPECT_FALSE(PieceDefinition::SwapFrogPiece(bd, &x, &y));
  EXPECT_EQ(bd, f);
  EXPECT_EQ(x, (std::vector<Board*>{other}));

  Board* normal = LayNormal(1, 2);
  y = {normal};
  // bd is passed by reference and the lists by pointer, so the caller's own variables change: bd
  // becomes the normal cell, and the frog's cell takes its place in y. The pieces stay on their
  // cells.
  EXPECT_TRUE(PieceDefinition::SwapFrogPiece(bd, &x, &y));
  EXPECT_EQ(bd, normal);
  EXPECT_EQ(y, (std::vector<Board*>{f}));
  bd = normal;
  EXPECT_FALSE(PieceDefinition::SwapMysteryPiece(bd, &x, &y));  // not a mystery piece
  // After the trade the frog's cell is listed in y alone, so the search finds it there and finds
  // nothing once y is null. A null list is allowed and simply skipped.
  EXPECT_EQ(PieceDefinition::FindFrogBoard(normal, &x, &y), f);
  EXPECT_EQ(PieceDefinition::FindFrogBoard(normal, &x, nullptr), nullptr);
}

TEST_F(KindsTest, MergeTrailsStartFromOrdinaryLinkedPiecesOnly) {
  LayBasicBoard();
  Board* a = LayNormal(0, 0);
  Board* b = LayNormal(1, 0);
  Board* caged = LayNormal(2, 0);
  caged->ResetPanel(gm->PanelTypeAt(static_cast<int>(Data::PanelCode::CagePanel)), 0, {});
  Board* special = Cell(3, 0);
  special->ResetPiece(AddPieceKind("BombPiece"), 0, -1);
  std::vector<Board*> link{a, b, caged, special};
  PieceDefinition::MakeMergeEffect(a, &link, nullptr);
  // Two of the four cells count: a, although it is also the target, and b. The caged cell holds a
  // normal piece but its panel rules it out, and the bomb is not an ordinary piece.
  EXPECT_EQ(InUse("BlockTraceEffect"), 2);
  EXPECT_TRUE(PieceDefinition::IsSpecialPiece(special));
  // One caged cell in either list is enough, and the other list may be null.
  EXPECT_TRUE(PieceDefinition::IsCageOrLockedPanel(nullptr, &link));
}

TEST_F(KindsTest, APanelKindThatReplacesOnlyThePredicatesHasNoBehaviour) {
  LayBasicBoard();
  PanelDefinition* blocker = gm->GetPanelType<BlockerPanel>();
  // Even well-formed JSON gives no value, since reading panel info is left to the kinds that
  // replace this method.
  EXPECT_FALSE(blocker->ConvertToPanelInfo(R"({"Index":3})").has_value());
  Board* b = LayNormal(4, 4);
  b->ResetPanel(blocker, 2, {});
  // The panel takes the hit in place of the piece: its durability goes from 2 to 1 and the piece
  // stays. No frame is run before the checks, so the new skin must be there when Hit() returns.
  b->Hit();  // a direct hit: no handler, the record re-skins at once
  EXPECT_EQ(b->Panel()->Durability(), 1);
  EXPECT_EQ(b->Panel()->Item(BoardPanel::TYPE::FRONT)->name(), "BlockerPanel2");
  EXPECT_TRUE(b->IsFilled());  // shielded
}

TEST_F(KindsTest, AStandInLaysOutPlaysAndSaysSoOnce) {
  LayBasicBoard();
  rt::LogCapture capture;
  // Stand-ins made here: the registry's own go as the kinds are built.
  auto* ball = gm->pieceManager->AddComponent<PlaceholderPiece>();
  ball->StandIn("YetiBallPiece");
  Cell(1, 1)->ResetPiece(ball, 2, -1);
  Cell(2, 1)->ResetPiece(ball, 3, -1);
  EXPECT_EQ(capture.Count(LogType::Warning, "YetiBallPiece is not built yet"), 1);
  EXPECT_TRUE(Cell(1, 1)->IsFilled());
  EXPECT_EQ(Cell(1, 1)->Piece()->GO()->name(), PlaceholderPiece::kSkin);
  EXPECT_FALSE(Cell(1, 1)->IsMatchable());  // the plain piece kind: it neither links, falls nor breaks
  Cell(1, 1)->Hit();
  EXPECT_TRUE(Cell(1, 1)->IsFilled());

  // A panel stand-in answers as its kind: nothing fills a cave and hits leave it standing.
  auto* cave = gm->panelManager->AddComponent<PlaceholderPanel>();
  cave->StandIn("CavePanel");
  Board* s = Cell(5, 5);
  // The cave is laid with durability 1, so a single hit that counted would be enough to wear it
  // down; the direct and the splash hit below must both leave it in place.
  s->ResetPanel(cave, 1, {});
  EXPECT_EQ(capture.Count(LogType::Warning, "CavePanel is not built yet"), 1);
  EXPECT_FALSE(s->IsFillable());
  s->Hit();
  s->SplashHit();
  EXPECT_EQ(s->PND(), cave);
}

}  // namespace
}  // namespace puzzletest
