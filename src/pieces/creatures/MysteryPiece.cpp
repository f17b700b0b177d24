/*
 * Replaces a destroyed mystery piece with a panel or piece drawn at random from a fixed table. The
 * level's weights are cleaned up, outcomes of finished goals are set to 0, and one index is drawn
 * in proportion to what remains. The conversion then checks that index against the cell's panel,
 * redraws if a panel cannot go there, and applies the table entry to the board. Table, weights and
 * exclusions share the same index.
 */
#include "pieces/creatures/MysteryPiece.h"

#include <algorithm>
#include <string>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/PuzzleLog.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/CellEffects.h"
#include "pieces/specials/SpecialPiece.h"
#include "pieces/blockers/TimeBombPiece.h"

using Data::PanelCode;
using Data::PieceCode;

namespace {

// Panel and piece codes are both stored as plain ints, so the flag alone tells which list a code
// belongs to.
constexpr MysteryPiece::Outcome Panel(PanelCode code, int durability) { return {true, static_cast<int>(code), durability}; }
constexpr MysteryPiece::Outcome Piece(PieceCode code, int durability) { return {false, static_cast<int>(code), durability}; }

// The order is fixed: a level's weight at position i belongs to entry i, and ExcludedOutcomes
// names ranges by position. Moving an entry means changing both.
constexpr std::array<MysteryPiece::Outcome, MysteryPiece::kOutcomes> kOutcomeTable = {{
    Panel(PanelCode::SnowPanel, 0),
    Panel(PanelCode::SnowPanel, 1),
    Panel(PanelCode::SnowPanel, 2),
    Panel(PanelCode::SnowPanel, 3),
    Piece(PieceCode::MagicBubblePiece, 0),
    Piece(PieceCode::MagicBubblePiece, 1),
    Piece(PieceCode::MagicBubblePiece, 2),
    Piece(PieceCode::MagicBubblePiece, 3),
    Piece(PieceCode::TimeBombPiece, -1),
    Panel(PanelCode::SnowmanPanel, 0),
    Panel(PanelCode::ColorChangerPanel, 0),
    Panel(PanelCode::LockedPanel, 0),
    Panel(PanelCode::CagePanel, 0),
    Panel(PanelCode::CagePanel, 1),
    Piece(PieceCode::RocketBombPiece, -1),
    Piece(PieceCode::NormalPiece, -1),
}};

std::string LevelName(const Data::Level& level) { return "level " + (level.key.empty() ? std::string("(no key)") : level.key); }

}  // namespace

const MysteryPiece::Outcome& MysteryPiece::OutcomeOf(int index) {
  // An index out of range gives the nearest entry, so kNothing would read as entry 0, a panel.
  // IsPanelOutcome therefore checks the range first, and callers must rule out kNothing
  // themselves.
  return kOutcomeTable[static_cast<size_t>(std::clamp(index, 0, kOutcomes - 1))];
}

MysteryPiece::MysteryPiece() {
  destroyScore = 80;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  isSplashHitable = false;
  skin = {"Mystery_Red", "Mystery_Yellow", "Mystery_Green", "Mystery_Blue", "Mystery_Orange"};
  missionSkin = "Mystery_Red";
}

int MysteryPiece::OnPieceDestroy(GamePiece* gp, bool, int) {
  return destroyScore + SpecialPiece::LowerShaded(gp ? gp->Owner() : nullptr);
}

float MysteryPiece::ShowDestroyEffect(GamePiece* gp) {
  if (gp && gp->Owner()) CellEffects::PlayAt("SmokeEffect", gp->Owner(), true);
  return effectTime;
}

void MysteryPiece::OnPieceDestroyed(Board* bd, int) { ConvertMysteryAfterDestroyed(bd); }

std::array<bool, MysteryPiece::kOutcomes> MysteryPiece::ExcludedOutcomes() const {
  std::array<bool, kOutcomes> out{};
  const GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (!level) return out;
  // The goal icons count what is left of each goal on the board; a goal at 0 takes no more.
  const auto exclude = [&out](int from, int to) {
    // Both ends are included: (0, 3) covers the four snow entries and (8, 8) just the time bomb.
    for (int i = from; i <= to; ++i) out[static_cast<size_t>(i)] = true;
  };
  // A goal must belong to the level and have nothing left; in a level without that goal its
  // outcomes stay in the draw.
  if (level->isClearChocolateGame && gm->SnowmanCount() <= 0) exclude(9, 9);
  if (level->isSnowGame && gm->SnowCount() <= 0) exclude(0, 3);
  if (level->isDoughnutGame && gm->DoughnutCount() <= 0) exclude(4, 7);
  if (level->isGetTimeBombGame && gm->TimeBombCount() <= 0) exclude(8, 8);
  return out;
}

std::array<int, MysteryPiece::kOutcomes> MysteryPiece::Weights() const {
  std::array<int, kOutcomes> weights{};
  const GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (!level) return weights;
  const std::vector<int>& table = level->mysteryPieceConvertProbability;
  if (table.size() > static_cast<size_t>(kOutcomes))
    PuzzleLog::ErrorOnce(LevelName(*level) + ": mysteryPieceConvertProbability holds " + std::to_string(table.size()) +
                         " weights; only the first 16 are used.");
  bool outside = false, any = false;
  for (size_t i = 0; i < table.size() && i < weights.size(); ++i) {
    // A weight of -5 becomes 0 and 5000 becomes 1000, so the sum is at most 16 * 1000 = 16000. A
    // table shorter than 16 leaves the remaining weights at 0.
    const int w = std::clamp(table[i], 0, kMaxWeight);
    outside = outside || w != table[i];
    any = any || w > 0;
    weights[i] = w;
  }
  if (outside)
    PuzzleLog::ErrorOnce(LevelName(*level) + ": mysteryPieceConvertProbability holds a weight below 0 or above " +
                         std::to_string(kMaxWeight) + "; it is read as the nearest usable one.");
  if (!any)
    PuzzleLog::ErrorOnce(LevelName(*level) + ": mysteryPieceConvertProbability gives no outcome a weight; a mystery piece "
                         "leaves its cell empty for the refill.");
  // Applied after the checks above, so a table emptied only by finished goals is not logged as a
  // fault.
  const std::array<bool, kOutcomes> excluded = ExcludedOutcomes();
  for (size_t i = 0; i < weights.size(); ++i)
    if (excluded[i]) weights[i] = 0;
  return weights;
}

int MysteryPiece::GetMysteryConversionCaseIndex() const {
  const std::array<int, kOutcomes> weights = Weights();
  int sum = 0;
  for (int w : weights) sum += w;
  const int r = QVCommon::QVTool::Rand(0, sum);
  int running = 0;
  for (int i = 0; i < kOutcomes; ++i) {
    running += weights[static_cast<size_t>(i)];
    // With weights 3, 0, 2 the sum is 5: r of 0 to 2 gives index 0, and 3 or 4 gives index 2. The
    // strict comparison keeps a weight of 0 from being picked. When all weights are 0 the running
    // sum stays at 0 and the loop falls through to kNothing.
    if (running > r) return i;
  }
  return kNothing;
}

void MysteryPiece::ConvertMysteryAfterDestroyed(Board* bd) {
  Pallomir::Diagnostics::Debugger::Assert(bd != nullptr, "MysteryPiece.ConvertMysteryAfterDestroyed : Board is null.");
  GameManager* gm = GM();
  if (!bd || !gm) return;
  int index = GetMysteryConversionCaseIndex();
  const bool basic = bd->PND() && bd->PND()->Is(PanelCode::BasicPanel);
  if (!basic && IsPanelOutcome(index)) {
    // Only a piece fits this cell. With no weight left on a piece outcome the redraw could never end:
    // the cell is left empty, as for no outcome at all.
    const std::array<int, kOutcomes> weights = Weights();
    bool pieceLeft = false;
    for (int i = 0; i < kOutcomes; ++i) pieceLeft = pieceLeft || (!IsPanelOutcome(i) && weights[static_cast<size_t>(i)] > 0);
    // Redrawing keeps the piece outcomes in their relative proportions. The cap bounds the loop
    // when pieces hold a tiny share, such as 1 against several thousand for panels; a panel still
    // drawn at the end becomes kNothing.
    for (int tries = 0; pieceLeft && IsPanelOutcome(index) && tries < kMaxRedraws; ++tries) index = GetMysteryConversionCaseIndex();
    if (IsPanelOutcome(index)) index = kNothing;
  }
  // Asked for before the outcome is examined, so whatever random numbers it uses are spent even
  // when the cell gets a panel or nothing.
  const int color = gm->GetRandomColorIndex(-1);
  if (index == kNothing) return;
  const Outcome& outcome = OutcomeOf(index);
  // A panel outcome changes the panel and returns without placing a piece.
  if (outcome.panel) {
    bd->ResetPanel(gm->PanelTypeAt(outcome.code), outcome.durability, {});
    return;
  }
  PieceDefinition* kind = gm->PieceTypeAt(outcome.code);
  if (kind->IsBlockerPiece()) {
    // A blocker's skin is chosen by its durability.
    bd->ResetPiece(kind, outcome.durability, outcome.durability);
  } else {
    // Other kinds take the random colour, and the durability in their table entry is not used.
    bd->ResetPiece(kind, color, -1);
  }
  const Data::Level* level = gm->CurrentLevel();
  // A level value of 0 or less counts as unset and gives way to the time bomb's own default. The
  // result is set on whatever piece was placed, not just on a bomb.
  const int fallBack = level && level->defaultFallBackTime > 0 ? level->defaultFallBackTime : TimeBombPiece::kFallBackTime;
  if (GamePiece* gp = bd->Piece()) gp->SetFallBackTime(fallBack);
}
