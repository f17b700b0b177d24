// The stone, the frog and the package: the stone's direction codes, the frog's eating, readying and
// cancelling, and the package's counter through its hits.
#include <string>
#include <vector>

#include "LayersFixture.h"
#include "pieces/creatures/FrogPiece.h"
#include "pieces/creatures/PackagePiece.h"
#include "pieces/blockers/StonePiece.h"
#include "runtime/tk/TextMesh.h"

namespace puzzletest {
namespace {

// Lays stones, frogs and packages on a board, either by hand through ResetPiece or from level data
// through Reset, and checks how they answer, react to taps and take hits. The frog tests send taps
// through the relay and watch the readied frog and the notices the game manager gives. The package
// tests hit the cell or call the kind directly, then read the durability, the label, the sounds
// and the pooled effects. Level data must be written before Reset, which lays the pieces from it.
class CreaturesTest : public LayersTest {};

TEST_F(CreaturesTest, AStoneLetsRunsPassAlongTheAxesOfItsCode) {
  StonePiece* stone = PieceKind<StonePiece>();
  // The code works as two bits: 1 opens the horizontal axis, 2 the vertical one, and 3 is both.
  const struct {
    int code;
    bool horizontal, vertical;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const auto& c : cases) {
    Board* b = Cell(4, 4);
    b->ResetPiece(stone, c.code, -1);
    EXPECT_EQ(stone->IsSwitchableHorizontal(b->Piece()), c.horizontal) << c.code;
    EXPECT_EQ(stone->IsSwitchableVertical(b->Piece()), c.vertical) << c.code;
  }
  // Any other piece passes both ways.
  Board* other = LayNormal(0, 0, 2);
  // The stone kind is asked about a piece of another kind, so the answer has to depend on the
  // piece passed in.
  EXPECT_TRUE(stone->IsSwitchableHorizontal(other->Piece()));
  EXPECT_TRUE(stone->IsSwitchableVertical(other->Piece()));
}

TEST_F(CreaturesTest, ALevelsStoneTakesItsRawCodeAndNeitherFallsNorLinks) {
  level->pieces[static_cast<size_t>(Data::ArrayIndex(4, 4))] = static_cast<int>(Data::PieceCode::StonePiece);
  // A stone keeps this number as it is, 2 staying 2, whereas a package laid from a level turns
  // colour 2 into index 1.
  level->colors[static_cast<size_t>(Data::ArrayIndex(4, 4))] = 2;
  gm->Reset(level.get());
  Board* b = Cell(4, 4);
  ASSERT_TRUE(b->IsFilled());
  EXPECT_TRUE(b->PD()->Is(Data::PieceCode::StonePiece));
  EXPECT_EQ(b->ColorIndex(), 2);
  EXPECT_FALSE(b->Piece()->IsFallable());
  EXPECT_FALSE(b->Piece()->IsMatchable());
}

// ---- The frog ----

class FrogTest : public CreaturesTest {
 protected:
  // Puts the game into a state where a tap on a full frog is accepted; one test then takes
  // stability away again to see the tap ignored.
  void SetUp() override {
    CreaturesTest::SetUp();
    gm->SetState(QKV_GAMESTATE::PLAY);
    gm->SetCanMove(true);
    gm->SetIsStable(true);
    // Keeps each notice in order, so told shows both the values and how many were sent.
    GameManager::OnEnableFrogJump = [this](bool ready) { told.push_back(ready); };
  }
  Frog* LayFrog(int x, int y) {
    Cell(x, y)->ResetPiece(PieceKind<FrogPiece>(), 0, -1);
    return Cell(x, y)->Piece()->GO()->GetComponent<Frog>();
  }
  std::vector<bool> told;
};

TEST_F(FrogTest, AFrogThatHasEatenItsFillShowsItsFocusAndATapReadiesItAndASecondTapCancels) {
  Frog* frog = LayFrog(2, 2);
  Frog* other = LayFrog(6, 6);
  ASSERT_NE(frog, nullptr);
  EXPECT_EQ(frog->EatingCount(), 0);
  EXPECT_FALSE(frog->focusEffect->activeSelf());
  // One short of the 12 that makes the other frog ready further down.
  frog->SetEatingCount(11);
  EXPECT_FALSE(frog->IsReadyToJump());
  QKVRelay::FireOnClickPiece({2, 2});  // not full yet: nothing
  EXPECT_EQ(gm->ReadiedFrog(), nullptr);
  frog->AddEatingCount(3);
  // The count runs on past 12 to 11 + 3 = 14; it is not capped at the threshold.
  EXPECT_EQ(frog->EatingCount(), 14);
  EXPECT_TRUE(frog->IsReadyToJump());
  EXPECT_TRUE(frog->focusEffect->activeSelf());

  QKVRelay::FireOnClickPiece({2, 2});
  EXPECT_EQ(gm->ReadiedFrog(), Cell(2, 2));
  // Player moves are blocked while a frog is readied.
  EXPECT_FALSE(gm->CanMove());
  // A tap on another ready frog clears the ready one.
  other->SetEatingCount(12);
  QKVRelay::FireOnClickPiece({6, 6});
  // The second tap only cancels; the tapped frog does not become the readied one, although it is
  // full too.
  EXPECT_EQ(gm->ReadiedFrog(), nullptr);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  // The focus stays: readiness comes from the count, which a jump does not reset.
  EXPECT_TRUE(frog->focusEffect->activeSelf());
}

TEST_F(FrogTest, ATapWhileTheBoardIsNotStableDoesNothing) {
  // The count is already high enough, so only the unstable board can hold the tap back.
  LayFrog(3, 3)->SetEatingCount(12);
  gm->SetIsStable(false);
  QKVRelay::FireOnClickPiece({3, 3});
  EXPECT_EQ(gm->ReadiedFrog(), nullptr);
  EXPECT_TRUE(told.empty());
}

TEST_F(FrogTest, AFrogViewOwnedByAnotherKindAssertsAndStillStoresItsCount) {
  Board* b = LayNormal(1, 1, 0);
  rt::GameObject* view = QVPool::GetItem("Frog", nullptr);
  ASSERT_NE(view, nullptr);
  Frog* frog = view->GetComponent<Frog>();
  rt::LogCapture capture;
  // The owner is a normal piece, so the view's checks on its owner fail.
  frog->Owner = b->Piece();
  frog->SetEatingCount(20);
  EXPECT_EQ(frog->EatingCount(), 20);
  EXPECT_FALSE(frog->IsReadyToJump());
  // Failed assertions are logged as exceptions and do not break off the call, which is why the 20
  // was still stored.
  EXPECT_EQ(capture.Count(LogType::Exception, "Frog.EatingCount"), 2);
  frog->Owner = nullptr;
  EXPECT_FALSE(frog->IsReadyToJump());
  // The capture covers the whole test, yet holds one such entry for two calls: a null owner
  // asserts here, an owner of another kind just answers false.
  EXPECT_EQ(capture.Count(LogType::Exception, "Frog.IsReadyToJump"), 1);
  // The view was taken from the pool by hand, so no board cell gives it back.
  QVPool::Abandon(view);
}

// ---- The package ----

class PackageTest : public CreaturesTest {
 protected:
  Board* LayPackage(int x, int y, int durability, int color = 3) {
    Board* b = Cell(x, y);
    b->ResetPiece(PieceKind<PackagePiece>(), color, durability);
    return b;
  }
  // Gives "?" when the view has no Count child, so a missing label fails the comparison instead of
  // crashing.
  static std::string Label(Board* b) {
    rt::Transform* count = b->Piece()->GO()->transform()->Find("Count");
    return count ? count->gameObject()->GetComponent<rt::tk::TextMesh>()->text() : "?";
  }
};

TEST_F(PackageTest, APackageOfDurabilityTwoTakesThreeNonMatchHitsCountingDownItsLabel) {
  level->isPackageGame = true;
  std::vector<std::string> events;
  RelayWatch watch(events);
  watch.Watch(QKVRelay::OnCollectPackage, "packages");
  Board* b = LayPackage(4, 4, 2);
  LayPackage(0, 8, 0, 1);  // another one still to collect
  // The label shows durability plus one, the number of hits still needed.
  EXPECT_EQ(Label(b), "3");
  b->Hit(true);  // a match does not hit the box
  Run(0.2);
  EXPECT_EQ(b->Piece()->Durability(), 2);
  std::vector<std::string> labels;
  for (int hit = 0; hit < 3; ++hit) {
    // Fetched before the hit, because the third one empties the cell and its piece can no longer
    // be asked for the view.
    rt::GameObject* view = b->Piece()->GO();
    b->Hit(false);
    rt::Transform* count = view->transform()->Find("Count");
    labels.push_back(count->gameObject()->GetComponent<rt::tk::TextMesh>()->text());
    EXPECT_EQ(Sounding("package_hit"), hit + 1);
    EXPECT_EQ(Sounding("collect_package"), hit == 2 ? 1 : 0);
    EXPECT_EQ(b->IsFilled(), hit < 2) << hit;
    // No time passes between the hits, so the effects of earlier ones are still in use and add up.
    EXPECT_EQ(InUse("PackageGet"), hit + 1);
  }
  // The durability goes 2, 1, 0 and then the box is gone, so the last label reads 0.
  EXPECT_EQ(labels, (std::vector<std::string>{"2", "1", "0"}));
  EXPECT_EQ(events, std::vector<std::string>{"packages 1"});
  Run(0.6);
  EXPECT_EQ(gm->PackageCount(), 1);
}

TEST_F(PackageTest, ALevelsPackageShowsItsStrengthAsItsCounter) {
  const size_t at = static_cast<size_t>(Data::ArrayIndex(3, 3));
  level->pieces[at] = static_cast<int>(Data::PieceCode::PackagePiece);
  // Strength 3 becomes durability 2, and the label adds the one back to show 3.
  level->pieceStrengths[at] = 3;
  level->colors[at] = 2;
  gm->Reset(level.get());
  Board* b = Cell(3, 3);
  ASSERT_TRUE(b->IsFilled());
  EXPECT_EQ(b->Piece()->Durability(), 2);
  EXPECT_EQ(b->ColorIndex(), 1);
  EXPECT_EQ(Label(b), "3");
}

TEST_F(PackageTest, AUsedUpPackageOnlySoundsAndItsMatchHitsItOnceForARunOfTwo) {
  Board* b = LayPackage(2, 2, 0);
  // Below 0 the package counts as used up; the hit then goes straight to the kind, past the cell.
  b->Piece()->SetDurability(-1);
  b->PD()->OnHit(b->Piece());
  EXPECT_EQ(Sounding("package_hit"), 1);
  EXPECT_EQ(InUse("PackageGet"), 0);

  Board* box = LayPackage(5, 5, 1);
  std::vector<Board*> one{LayNormal(5, 6)}, none;
  std::vector<Board*> two{LayNormal(6, 5), LayNormal(7, 5)};
  int score = -1;
  Board* at = box;
  // A run of one is no match: the score is still written, from -1 to 0, and the box must stay at 1
  // for the last check to hold.
  EXPECT_FALSE(box->PD()->Match(at, one, none, score));
  EXPECT_EQ(score, 0);
  EXPECT_TRUE(box->PD()->Match(at, two, none, score));
  // Two matched cells cost the box one durability, 1 to 0, not one for each cell.
  EXPECT_EQ(box->Piece()->Durability(), 0);
}

}  // namespace
}  // namespace puzzletest
