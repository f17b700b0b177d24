// The piece and panel records: views by skin, destroy and its refusals, falls, and the panel's hit with
// its durability steps and conversion.
#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "engine/Block.h"
#include "runtime/draw/SpriteRenderer.h"

namespace puzzletest {
namespace {

using LogType = rt::LogType;

// Every piece test starts from the board that LayBasicBoard lays, so a test adds only the pieces
// it is about. Effects and callbacks take game time: a check right after a call sees the record's
// state, and a check after Run sees what the elapsed time did to the view.
class PieceRecordTest : public PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    LayBasicBoard();
  }
  // Gives an empty name both for a cell without a piece and for a piece without a view, so a
  // failed expectation prints a mismatch instead of dereferencing null.
  static std::string ViewName(Board* b) {
    rt::GameObject* v = b->Piece() ? b->Piece()->GO() : nullptr;
    return v ? v->name() : "";
  }
};

// The durability picks the skin: 1 shows Block_Yellow and 0 shows Block_Red. A piece at 0 still
// stands, so this one, laid with 1, takes two hits.
TEST_F(PieceRecordTest, ABlockerLosesOneLayerPerDestroyAndShowsTheSkinOfWhatIsLeft) {
  RecordingPiece* doughnut = AddPieceKind("MagicBubblePiece");
  doughnut->effect = 0.1f;
  Board* b = Cell(2, 2);
  b->ResetPiece(doughnut, 1, 1);
  EXPECT_EQ(ViewName(b), "Block_Yellow");
  b->Hit();
  EXPECT_TRUE(b->IsFilled());  // one layer thinner, still there
  // The durability drops within Hit itself; the new skin is looked for only after the 0.2 s below,
  // which outlast the 0.1 s effect.
  EXPECT_EQ(b->Piece()->Durability(), 0);
  Run(0.2);
  EXPECT_EQ(ViewName(b), "Block_Red");  // re-skinned by its remaining durability
  EXPECT_EQ(b->State(), Board::STATE::STABLE);
  b->Hit();
  EXPECT_FALSE(b->IsFilled());
  Run(0.2);
  // Neither skin may remain in use, neither the yellow one replaced half way nor the red one of
  // the removed piece.
  EXPECT_EQ(InUse("Block_Red"), 0);
  EXPECT_EQ(InUse("Block_Yellow"), 0);
}

TEST_F(PieceRecordTest, AMergeEffectWaitsShortForANormalPieceAndFadesAnyOtherKind) {
  Board* normal = LayNormal(1, 1);
  GamePiece* gp = normal->Piece();
  rt::GameObject* view = gp->GO();
  bool done = false;
  // The fifth argument asks for the merge effect. The checks at 0.15 s and 0.25 s bracket the 0.2
  // s after which a normal piece reports back.
  gp->Destroy(true, true, 0, false, true, [&] { done = true; });
  Run(0.15);
  EXPECT_FALSE(done);
  EXPECT_FLOAT_EQ(view->GetComponent<rt::SpriteRenderer>()->color.a, 1.f);  // 0.2 s: no fade
  Run(0.1);
  EXPECT_TRUE(done);

  RecordingPiece* other = AddPieceKind();
  Board* b = Cell(5, 5);
  b->ResetPiece(other, 0, -1);
  view = b->Piece()->GO();
  done = false;
  b->Piece()->Destroy(false, true, 0, false, true, [&] { done = true; });
  Run(0.25);
  EXPECT_FLOAT_EQ(view->GetComponent<rt::SpriteRenderer>()->color.a, 1.f);  // the fade starts at 0.3 s
  // Now 0.45 s in: the fade is under way, so alpha lies strictly between 0 and 1 and the callback
  // is still held back. It has run by 0.65 s.
  Run(0.2);
  const float alpha = view->GetComponent<rt::SpriteRenderer>()->color.a;
  EXPECT_LT(alpha, 1.f);
  EXPECT_GT(alpha, 0.f);
  EXPECT_FALSE(done);
  Run(0.2);
  EXPECT_TRUE(done);
  EXPECT_EQ(log.size(), 2u);  // create and destroy; the kind's own effect is not played
}

// A PackagePiece at 1 refuses every hit, and at -1 it still refuses a match but goes to any other
// hit. A JamJarPiece refuses at 0 and goes at -1, even by a match.
TEST_F(PieceRecordTest, PackagesAndJamJarsRefuseWhileTheyHoldAndCompleteAtOnce) {
  const struct {
    const char* kind;
    int durability;
    bool byMatch;
    bool destroyed;
  } rows[] = {
      {"PackagePiece", 1, false, false}, {"PackagePiece", 1, true, false}, {"PackagePiece", -1, true, false},
      {"PackagePiece", -1, false, true}, {"JamJarPiece", 0, false, false},  {"JamJarPiece", -1, true, true},
  };
  for (const auto& r : rows) {
    RecordingPiece* kind = AddPieceKind(r.kind);
    Board* b = Cell(4, 4);
    // A refused piece stays on the cell, so the cell is emptied and given a fresh panel before the
    // next row uses it.
    b->ResetBoard();
    b->ResetPanel(Basic(), -1, {});
    b->ResetPiece(kind, 0, -1);
    // Set on the record directly, because a durability of -1 passed to ResetPiece means "keep the
    // present one".
    b->Piece()->SetDurability(r.durability);
    bool done = false;
    const int score = b->Piece()->Destroy(r.byMatch, true, 30, false, false, [&] { done = true; });
    EXPECT_EQ(b->IsFilled(), !r.destroyed) << r.kind << " " << r.durability << " " << r.byMatch;
    EXPECT_EQ(score, r.destroyed ? 30 : 0);
    // Only a refusal must have called back before Destroy returns. A piece that is destroyed may
    // do so later, within the 0.1 s run below.
    if (!r.destroyed) {
      EXPECT_TRUE(done);  // a refusal never keeps its caller waiting
    }
    Run(0.1);
    EXPECT_TRUE(done);
  }
}

TEST_F(PieceRecordTest, TheScoreIsShownOnlyWhenThereIsOne) {
  RecordingPiece* kind = AddPieceKind();
  Board* b = Cell(0, 0);
  b->ResetPiece(kind, 0, -1);
  EXPECT_EQ(b->Piece()->Destroy(false, true, 0, false, false, {}), 0);
  EXPECT_EQ(InUse("BlockPoint"), 0);
  kind->score = 40;
  b->ResetPiece(kind, 0, -1);
  // The kind's own score and the score passed in add up: 40 + 5 = 45. The earlier call had 0 + 0
  // and so showed no BlockPoint.
  EXPECT_EQ(b->Piece()->Destroy(false, true, 5, false, false, {}), 45);
  EXPECT_EQ(InUse("BlockPoint"), 1);
  EXPECT_EQ(gm->Score(), 45);
}

TEST_F(PieceRecordTest, ATokenOnTheCellIsQueuedWhenItsPieceGoes) {
  Board* b = LayNormal(3, 3);
  b->ResetBreaker(LineBreaker::TYPE::Horizontal);
  // Kept before the hit, since the cell no longer holds the token afterwards and the queue is
  // checked for this same object.
  LineBreaker* token = b->Breaker();
  b->Hit();
  EXPECT_FALSE(b->HasLineBreaker());
  // Fatal on failure, because front() on an empty queue is undefined.
  ASSERT_EQ(gm->PerformPowerWaitingQueue().size(), 1u);
  EXPECT_EQ(gm->PerformPowerWaitingQueue().front(), token);
  EXPECT_EQ(token->Owner(), b);  // it fires where it was queued

  Board* c = LayNormal(4, 3);
  c->ResetBreaker(LineBreaker::TYPE::Vertical);
  c->Hit(false, 0.f);  // performPower false: the token stays
  EXPECT_TRUE(c->HasLineBreaker());
  EXPECT_EQ(gm->PerformPowerWaitingQueue().size(), 1u);
}

// Of the values given here only -1 means "none given": the 4 survives a reset that changes the
// colour, while 0 is a real durability and replaces it. SetDurability has a floor of -1, so -9 is
// stored as -1.
TEST_F(PieceRecordTest, ResetKeepsTheDurabilityWhenGivenNone) {
  RecordingPiece* kind = AddPieceKind();
  Board* b = Cell(6, 2);
  b->ResetPiece(kind, 0, 4);
  b->ResetPiece(kind, 1, -1);
  EXPECT_EQ(b->Piece()->Durability(), 4);
  b->ResetPiece(kind, 1, 0);
  EXPECT_EQ(b->Piece()->Durability(), 0);
  b->Piece()->SetDurability(-9);
  EXPECT_EQ(b->Piece()->Durability(), -1);
}

// Setting a time on a normal piece is ignored without an error and reads back as 0; the same call
// on a TimeBombPiece keeps its 9.
TEST_F(PieceRecordTest, OnlyATimeBombShowsACountdown) {
  Board* b = LayNormal(2, 4);
  b->Piece()->SetFallBackTime(7);
  EXPECT_EQ(b->Piece()->FallBackTime(), 0);
  RecordingPiece* bomb = AddPieceKind("TimeBombPiece");
  b->ResetPiece(bomb, 0, -1);
  b->Piece()->SetFallBackTime(9);
  EXPECT_EQ(b->Piece()->FallBackTime(), 9);
}

TEST_F(PieceRecordTest, AFallAcceleratesAndOnlyTheLastStraightStepLands) {
  gm->useJellyBounce = true;
  Run(1.0 / 60);  // a frame's time feeds the speed
  Board* top = LayNormal(4, 8);
  GamePiece* gp = top->Piece();
  rt::GameObject* view = gp->GO();
  // The fall stretches and squashes the view, so its resting scale is noted first as the measure
  // for all later scale checks.
  const rt::Vector3 org = gp->orgScale;
  // The drop phase hands the record down one cell per step.
  Board* mid = Cell(4, 7);
  Board* low = Cell(4, 6);
  int steps = 0;
  mid->SetPiece(gp);
  top->SetPiece(nullptr);
  // The first argument marks the last step of a fall, the second a step from the side. The record
  // already sits in the lower cell when Drop is called, so the view travels from the old cell to
  // the one that now holds it.
  gp->Drop(false, false, [&] { ++steps; });
  EXPECT_EQ(gp->State(), GamePiece::STATE::DROP);
  EXPECT_GT(view->transform()->localScale().y, org.y * 0.999f);  // stretched (or at rest) while falling
  Run(0.2);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(view->transform()->localScale(), org);  // a middle step ends without a squash
  // A middle step hands its speed on: the velocity stays above startVelocity here and returns to
  // it only after the final landing below.
  const float speedAfterOne = gp->velocity;
  EXPECT_GT(speedAfterOne, gm->startVelocity);

  low->SetPiece(gp);
  mid->SetPiece(nullptr);
  gp->Drop(true, true, [&] { ++steps; });  // from the side: never squashes
  Run(0.2);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(view->transform()->localScale(), org);
  EXPECT_EQ(view->transform()->position(), low->Position());

  Board* bottom = Cell(4, 5);
  bottom->SetPiece(gp);
  low->SetPiece(nullptr);
  gp->Drop(true, false, [&] { ++steps; });
  // Short on purpose: the step has finished and called back, but the squash is still visible.
  // Another 0.3 s bring the view back to its original scale.
  Run(0.15);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(gp->State(), GamePiece::STATE::STABLE);
  EXPECT_FLOAT_EQ(gp->velocity, gm->startVelocity);
  EXPECT_GT(view->transform()->localScale().x, org.x);  // the landing squash
  Run(0.3);
  EXPECT_EQ(view->transform()->localScale(), org);
  EXPECT_EQ(view->transform()->position(), bottom->Position());
}

// The second Bounce starts again from a scale of 0.1 while the first is still running. The end
// scale must be orgScale and not whatever size the interrupted pop had reached.
TEST_F(PieceRecordTest, APopEndsAtTheOriginalScaleAndDimmingIsASwitch) {
  Board* b = LayNormal(7, 1);
  GamePiece* gp = b->Piece();
  gp->Bounce();
  gp->Bounce();  // a second pop completes the first
  EXPECT_FLOAT_EQ(gp->GO()->transform()->localScale().x, 0.1f);
  Run(0.4);
  EXPECT_EQ(gp->GO()->transform()->localScale(), gp->orgScale);
  // Asking for colour 3 dims this piece to half brightness, and -1 lifts the dimming again. Both
  // changes are given 0.2 s to finish before the exact colour is compared.
  gp->HighLightSameColor(3);
  Run(0.2);
  EXPECT_EQ(gp->GO()->GetComponent<rt::SpriteRenderer>()->color, (rt::Color{0.5f, 0.5f, 0.5f, 1}));
  gp->HighLightSameColor(-1);
  Run(0.2);
  EXPECT_EQ(gp->GO()->GetComponent<rt::SpriteRenderer>()->color, rt::Color::white());
}

TEST_F(PieceRecordTest, OnlyAShinableViewBlinks) {
  rt::LogCapture capture;
  Board* b = LayNormal(0, 5);
  b->Piece()->ShineAndBlink();
  // The refusal is reported as a logged exception carrying the name of the view, and the test
  // continues after it.
  EXPECT_EQ(capture.Count(LogType::Exception, "GamePiece.ShineAndBlink_Can_not_shine_-_Block_Red"), 1);
  b->Piece()->View()->isShinable = true;
  b->Piece()->ShineAndBlink();
  Run(0.15);
  // Caught in mid-blink, where red lies strictly between the dark value 0.5 and full brightness.
  const float r = b->Piece()->GO()->GetComponent<rt::SpriteRenderer>()->color.r;
  EXPECT_GT(r, 0.5f);
  EXPECT_LT(r, 1.f);
}

TEST_F(PieceRecordTest, TheTextNamesCellKindAndColour) {
  Board* b = LayNormal(3, 6, 2);
  EXPECT_EQ(b->Piece()->ToString(), "GP[Point:[3,6], PD:NormalPiece, Color:2]");
  // A record without a board has no cell to name, so its point is printed as question marks and
  // its kind as Unknown; ToString must not need either of them.
  GamePiece loose(nullptr);
  EXPECT_EQ(loose.ToString(), "GP[Point:(?,?), PD:Unknown, Color:0]");
}

// Unlike the piece tests, this fixture lays no board; each test resets the panel of the one cell
// it uses. Most kinds come from Layered, whose three skins make 0, 1 and 2 the durabilities a
// record can be reset to.
class PanelRecordTest : public PuzzleTest {
 protected:
  // A kind with three skins (the blocker panel's templates) and the given answers.
  RecordingPanel* Layered(const PanelAnswers& answers) {
    RecordingPanel* k = AddPanelKind(answers);
    k->hasNoSkin = false;
    k->skin = {"BlockerPanel1", "BlockerPanel2", "BlockerPanel3"};
    return k;
  }
  // Reads the BACK layer only and gives an empty name when the panel has no view there.
  static std::string SkinName(Board* b) {
    rt::GameObject* back = b->Panel()->Item(BoardPanel::TYPE::BACK);
    return back ? back->name() : "";
  }
  // The answers are given by position, so they depend on the field order of PanelAnswers. A test
  // that needs one answer changed copies this set and alters that field, as the stubborn kind
  // does.
  static constexpr PanelAnswers kReducible{true, false, true, false, false, false, true, false, false, true};
};

// With three skins the valid range is 0 to 2, so 7 becomes 2 and -1 becomes 0. The clamp applies
// on a reset; a hit can still take the durability to -1, as the conversion test shows.
TEST_F(PanelRecordTest, ADurabilityOutsideTheSkinsIsClampedIntoThem) {
  RecordingPanel* k = Layered(kReducible);
  Board* b = Cell(2, 2);
  b->ResetPanel(k, 7, {});
  EXPECT_EQ(b->Panel()->Durability(), 2);
  EXPECT_EQ(SkinName(b), "BlockerPanel3");
  b->ResetPanel(k, -1, {});
  EXPECT_EQ(b->Panel()->Durability(), 0);
  EXPECT_EQ(SkinName(b), "BlockerPanel1");
}

// Without skins there is no range to clamp to, so -1 and 12 both stay as given. The DEFAULT tile
// depends on hasDefaultPanel alone and appears although BACK and FRONT are empty.
TEST_F(PanelRecordTest, AKindWithoutSkinKeepsAnyDurabilityAndMayStillHaveTheTile) {
  RecordingPanel* k = AddPanelKind(kReducible);
  k->hasDefaultPanel = true;
  Board* b = Cell(1, 2);
  b->ResetPanel(k, -1, {});
  EXPECT_EQ(b->Panel()->Durability(), -1);
  b->ResetPanel(k, 12, {});
  EXPECT_EQ(b->Panel()->Durability(), 12);
  EXPECT_EQ(b->Panel()->Item(BoardPanel::TYPE::BACK), nullptr);
  EXPECT_EQ(b->Panel()->Item(BoardPanel::TYPE::FRONT), nullptr);
  ASSERT_NE(b->Panel()->Item(BoardPanel::TYPE::DEFAULT), nullptr);
  EXPECT_EQ(b->Panel()->Item(BoardPanel::TYPE::DEFAULT)->name(), "DefaultPanel");
}

TEST_F(PanelRecordTest, TheLastReducingHitConvertsToAnOrdinaryCellAndScoresWhenNotByMatch) {
  RecordingPanel* k = Layered(kReducible);
  k->effect = 0.3f;
  k->destroyScore = 70;
  Board* b = Cell(4, 4);
  b->ResetPanel(k, 0, {});
  // Laying the panel has already logged its creation; clearing leaves only what the hit causes.
  log.clear();
  bool hit = false;
  // The durability goes from 0 to -1 at once and the score is returned at once. The callback and
  // the conversion are looked for after the 0.3 s effect, hence the run of 0.4 s.
  EXPECT_EQ(b->Panel()->Destroy(false, false, false, 2, [&](bool h) { hit = h; }), 70);
  EXPECT_EQ(log, (std::vector<std::string>{"panel.ShowHitEffect(2)", "panel.OnHit"}));
  EXPECT_EQ(b->Panel()->Durability(), -1);
  EXPECT_EQ(b->PND(), k);  // converted only after the effect
  Run(0.4);
  EXPECT_TRUE(hit);
  EXPECT_EQ(b->PND(), Basic());
  EXPECT_EQ(log.back(), "panel.OnPanelDestroy");
  EXPECT_EQ(gm->Score(), 70);

  b->ResetPanel(k, 1, {});  // by a match: the caller adds the returned score, the record shows none
  // A hit that only takes a layer off, here from 1 to 0, returns the full 70 as well, and the
  // panel keeps its kind.
  EXPECT_EQ(b->Panel()->Destroy(true, false, false, -1, {}), 70);
  Run(0.4);
  EXPECT_EQ(b->Panel()->Durability(), 0);
  EXPECT_EQ(SkinName(b), "BlockerPanel1");
  EXPECT_EQ(gm->Score(), 70);
}

TEST_F(PanelRecordTest, ForceHitsAKindThatIsNotDestroyableAndAStandingCupcakeRefuses) {
  PanelAnswers stubborn = kReducible;
  stubborn.destroyable = false;
  RecordingPanel* k = Layered(stubborn);
  Board* b = Cell(3, 3);
  b->ResetPanel(k, 2, {});
  log.clear();
  // Starts as the opposite of the expected answer, so the check also proves that the callback ran.
  bool result = true;
  EXPECT_EQ(b->Panel()->Destroy(false, false, false, -1, [&](bool h) { result = h; }), 0);
  EXPECT_FALSE(result);
  EXPECT_TRUE(log.empty());
  // With the second and third arguments set, the kind's own refusal no longer counts: the hit
  // effect and the handler run and one layer goes, from 2 to 1.
  b->Panel()->Destroy(false, true, true, -1, [&](bool h) { result = h; });
  EXPECT_TRUE(result);
  EXPECT_EQ(log, (std::vector<std::string>{"panel.ShowHitEffect(-1)", "panel.OnHit(special)"}));
  EXPECT_EQ(b->Panel()->Durability(), 1);

  RecordingPanel* cupcake = Layered(kReducible);
  // The answers are the same as those of a kind that does give way at durability 0, so the
  // registered name alone makes this one refuse, even with the second argument set.
  cupcake->RegisterAs("CupcakePanel");
  b->ResetPanel(cupcake, 0, {});
  log.clear();
  result = true;
  b->Panel()->Destroy(false, true, false, -1, [&](bool h) { result = h; });
  EXPECT_FALSE(result);
  EXPECT_TRUE(log.empty());
}

// Resetting to the same kind is still a change: the old panel is told of its end before the new
// one is told of its creation. ResetBoard ends the panel without creating another.
TEST_F(PanelRecordTest, EveryChangeOfKindIsBracketedByTheHandlers) {
  RecordingPanel* a = AddPanelKind(kReducible);
  Board* b = Cell(5, 1);
  b->ResetPanel(a, 0, {});
  b->ResetPanel(a, 0, {});
  EXPECT_EQ(log, (std::vector<std::string>{"panel.OnPanelCreate", "panel.OnPanelDestroy", "panel.OnPanelCreate"}));
  log.clear();
  b->ResetBoard();
  EXPECT_EQ(log, (std::vector<std::string>{"panel.OnPanelDestroy"}));
}

TEST_F(PanelRecordTest, LayerViewsAreFittedPlacedAndReportTheirCell) {
  RecordingPanel* front = Layered(kReducible);
  front->isFront = true;
  front->hasDefaultPanel = true;
  Board* b = Cell(6, 3);
  b->ResetPanel(front, 0, {});
  rt::GameObject* skin = b->Panel()->Item(BoardPanel::TYPE::FRONT);
  rt::GameObject* tile = b->Panel()->Item(BoardPanel::TYPE::DEFAULT);
  // Both views are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(skin && tile);
  EXPECT_FLOAT_EQ(skin->transform()->localPosition().z, -2.f);
  EXPECT_GT(tile->transform()->localPosition().z, 1.f);  // pushed behind the cell
  EXPECT_EQ(skin->GetComponent<PanelTracker>()->PT, Point(6, 3));
  EXPECT_EQ(tile->GetComponent<PanelTracker>()->PT, Point(6, 3));
  // The skin is scaled to the cell by its larger side, so the greater of width and height equals
  // the cell size.
  const rt::Vector3 size = QKVUtils::findObjectBounds(skin).size();
  EXPECT_NEAR(std::max(size.x, size.y), gm->Size(), 1e-3f);
}

}  // namespace
}  // namespace puzzletest
