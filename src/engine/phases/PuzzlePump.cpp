/*
 * Builds a list of pictures at reset, each an anchor cell paired with the cells it covers, then
 * removes and scores entries as their cover clears.
 */
#include "engine/phases/PuzzlePump.h"

#include <algorithm>

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

void PuzzlePump::ResetPump() {
  puzzles.clear();
  GameManager* gm = GM();
  for (Board* b : gm->Boards())
    if (b->PuzzleInfo()) puzzles.emplace_back(b, gm->GetBoardsBelongedToPuzzle(b));
}

GamePump* PuzzlePump::Next() {
  GameManager* gm = GM();
  // Returning this keeps the phase current, so the test repeats on the next call.
  if (gm->RocketBombAnimatingCount > 0 || !gm->IsFinishAllBoardWaitDestroy() || !gm->IsAllBoardMoved()) return this;
  GainPuzzle();
  return gm->candyJarPump;
}

void PuzzlePump::GainPuzzle() {
  GameManager* gm = GM();
  for (size_t i = 0; i < puzzles.size();) {
    const auto& covered = puzzles[i].second;
    // A durability of 0 still counts as shaded; only negative values pass.
    const bool uncovered =
        std::all_of(covered.begin(), covered.end(), [](const Board* b) { return b->ShadedDurability() < 0; });
    if (!uncovered) {
      ++i;
      continue;
    }
    Board* anchor = puzzles[i].first;
    // The erase moves the next entry into slot i, so i advances only past entries that stay.
    puzzles.erase(puzzles.begin() + static_cast<std::ptrdiff_t>(i));
    gm->IncreaseScore(kPictureScore, anchor->Position(), 6);
    gm->AnimateGainPuzzle(anchor);
  }
}
