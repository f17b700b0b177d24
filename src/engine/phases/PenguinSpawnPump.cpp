/*
 * Replaces at most one piece per visit with a penguin and then takes the end-of-turn decision.
 * Next draws spawn cells at random until one qualifies, and Spawn swaps the piece, holds the cell
 * in SWAP and grows the view from nothing. spawnCount_ keeps the phase waiting during the growth,
 * and spawned_ tells the following call that the work is done. The generation number makes
 * completions from before a reset do nothing.
 */
#include "engine/phases/PenguinSpawnPump.h"

#include <algorithm>

#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/phases/Phases.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/creatures/PenguinPiece.h"
#include "runtime/tween/Tweens.h"

using Data::PanelCode;
using Data::PieceCode;
namespace tw = rt::tw;

void PenguinSpawnPump::ResetPump() {
  tw::Kill(PenguinJumpPump::TweenId(GM()));
  spawnCount_ = 0;
  spawned_ = false;
  ++generation_;
}

int PenguinSpawnPump::GetSpawnableCountOfPenguin() const {
  const GameManager* gm = GM();
  const Data::Level* level = gm->CurrentLevel();
  if (!level) return 0;
  // The draw runs from 0 to 99, so a chance of 30 passes for 0 to 29, 0 never passes and 100
  // always does.
  if (QVCommon::QVTool::Rand(0, 100) >= level->chanceToPenguinSpawn) return 0;
  const int room = std::max(0, level->maxPenguinOnScreen - Penguin::TotalCount);
  if (!level->isPenguinGame) return room;
  // With at most 3 on screen, 1 present, a goal of 5 and 3 matched, there is room for 2 but the
  // goal needs only 1, so the answer is 1.
  return std::min(room, std::max(0, level->numberOfPenguin - Penguin::TotalCount - gm->PenguinMatchCount));
}

// Cells holding a token, a penguin or a piece that can't fall are refused, as is any panel other
// than the basic one.
bool PenguinSpawnPump::IsSpawnable(const Board* bd) {
  return bd && bd->PND() && bd->PND()->Is(PanelCode::BasicPanel) && bd->IsFilled() &&
         !bd->PD()->Is(PieceCode::PenguinPiece) && !bd->HasLineBreaker() && bd->Piece()->IsFallable() && bd->IsStable();
}

int PenguinSpawnPump::ColorOfReplaced(const Board* bd) {
  PieceDefinition* old = bd->PD();
  return old->isMatchable ? bd->ColorIndex() : old->GetColorIndex();
}

GamePump* PenguinSpawnPump::Next() {
  GameManager* gm = GM();
  if (spawnCount_ > 0) return this;
  if (spawned_) {
    spawned_ = false;
    return GetNextPhaseOfEnd();
  }
  if (!gm->IsAllBoardStable()) return this;
  const std::vector<Point>& cells = gm->PenguinSpawnCells();
  if (!cells.empty() && GetSpawnableCountOfPenguin() > 0) {
    candidates_.assign(cells.begin(), cells.end());
    // Each drawn cell is removed from the list, so a refused one isn't tried again and the loop
    // ends when none is left.
    while (!candidates_.empty()) {
      const int i = QVCommon::QVTool::Rand(0, static_cast<int>(candidates_.size()));
      Board* bd = gm->Item(candidates_[static_cast<size_t>(i)]);
      candidates_.erase(candidates_.begin() + i);
      if (!IsSpawnable(bd)) continue;
      Spawn(bd);
      break;
    }
  }
  // Also taken when the penguin had no view: its finish has already run and brought the count back
  // to zero.
  if (spawnCount_ <= 0) return GetNextPhaseOfEnd();
  spawned_ = true;
  return this;
}

void PenguinSpawnPump::Spawn(Board* bd) {
  GameManager* gm = GM();
  PenguinPiece* penguin = gm->GetPieceType<PenguinPiece>();
  if (!penguin) return;
  // Read before the reset, after which the cell's definition is the penguin's.
  const PieceDefinition* replaced = bd->PD();
  bd->ResetPiece(penguin, ColorOfReplaced(bd), -1);
  // After the reset, which settles the cell's state from its counters.
  bd->SetState(Board::STATE::SWAP);
  UpdateMissionByPenguin(replaced);
  // Raised before finish can run, since without a view finish is called directly and lowers it
  // again.
  ++spawnCount_;
  const unsigned generation = generation_;
  // The cell by its place, so the completion is small enough for the callback type to keep in place.
  const int cell = bd->X() + bd->Y() * GameManager::WIDTH;
  auto finish = [this, cell, generation] {
    // A reset has already zeroed the count, so a late completion must neither lower it nor touch
    // the new board's cell.
    if (generation != generation_) return;
    --spawnCount_;
    if (Board* b = GM()->Item(cell % GameManager::WIDTH, cell / GameManager::WIDTH)) b->SetState(Board::STATE::STABLE);
  };
  rt::GameObject* view = bd->Piece() ? bd->Piece()->GO() : nullptr;
  if (!view) {
    finish();
    return;
  }
  rt::Transform* t = view->transform();
  // The view's own scale is saved before it is set to zero, because the growth has to end at that
  // size.
  const rt::Vector3 scale = t->localScale();
  t->SetLocalScale({0.f, 0.f, 0.f});
  tw::DOScale(t, scale, kGrowSeconds)->SetEase(tw::Ease::OutBack)->SetId(PenguinJumpPump::TweenId(gm))->OnComplete(finish);
}

// Called after the piece is replaced, so the counts sent to the display are those of the changed
// board.
void PenguinSpawnPump::UpdateMissionByPenguin(const PieceDefinition* replaced) const {
  const GameManager* gm = GM();
  const Data::Level* level = gm->CurrentLevel();
  if (!level || !replaced) return;
  if (replaced->Is(PieceCode::MagicBubblePiece) && level->isDoughnutGame)
    QKVRelay::FireOnCollectDoughnutForDisplay(gm->DoughnutCount());
  if (replaced->Is(PieceCode::TimeBombPiece) && level->isGetTimeBombGame)
    QKVRelay::FireOnCollectTimeBombForDisplay(gm->TimeBombCount());
}
