/*
 * Spreads at most one caramel per visit, then moves on to the conveyor phase. moveCount_ holds the
 * phase while the animation runs, and moved_ marks that this visit has already spread, so the call
 * after landing leaves instead of drawing again.
 */
#include "engine/phases/SnowmanPump.h"

#include <algorithm>

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"
#include "framework/sound/QVSoundHelper.h"
#include "framework/util/QVTool.h"
#include "pieces/blockers/LayerPanels.h"

using Data::PanelCode;

namespace {
bool IsCaramel(const Board* b) { return b && b->PND() && b->PND()->Is(PanelCode::SnowmanPanel); }
}  // namespace

void SnowmanPump::ResetPump() {
  // Callbacks of animations begun before the reset carry the old epoch and no longer touch
  // moveCount_, which would otherwise fall below 0.
  ++epoch_;
  moveCount_ = 0;
  moved_ = false;
  SnowmanPanel::ResetDestroyedCount();
}

std::vector<Board*> SnowmanPump::Candidates() const {
  std::vector<Board*> out;
  Candidates(out);
  return out;
}

void SnowmanPump::Candidates(std::vector<Board*>& out) const {
  out.clear();
  GameManager* gm = GM();
  std::vector<Board*>& sides = scratch_;
  for (Board* caramel : gm->Boards()) {
    if (!IsCaramel(caramel)) continue;
    sides.clear();
    gm->GetProliferatableBoards(caramel, sides);
    // A cell beside two caramels is offered twice but kept once, so each cell has the same chance
    // in the draw.
    for (Board* b : sides)
      if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
  }
}

GamePump* SnowmanPump::Next() {
  GameManager* gm = GM();
  if (moveCount_ > 0) return this;
  if (moved_) {
    moved_ = false;
    return gm->conveyorPump;
  }
  if (SnowmanPanel::DestroyedCount > 0) {
    SnowmanPanel::ResetDestroyedCount();
    return gm->conveyorPump;
  }
  std::vector<Board*>& candidates = candidates_;
  Candidates(candidates);
  bool started = false;
  if (!candidates.empty()) {
    // The upper bound is exclusive: 3 candidates give an index of 0 to 2.
    Board* target = candidates[static_cast<size_t>(QVCommon::QVTool::Rand(0, static_cast<int>(candidates.size())))];
    Board* source = target;
    // A target may touch several caramels; the first in this order becomes the source. IsCaramel
    // also rejects a null neighbour.
    for (Board* n : {target->Top(), target->Bottom(), target->Left(), target->Right()})
      if (IsCaramel(n)) {
        source = n;
        break;
      }
    ++moveCount_;
    const unsigned epoch = epoch_;
    gm->AnimateToIncrease(source, target, [this, epoch] {
      if (epoch == epoch_) --moveCount_;
    });
    QVSoundHelper::Play("increase_caramel", false, 1.f);
    started = true;
  }
  SnowmanPanel::ResetDestroyedCount();
  if (!started) return gm->conveyorPump;
  moved_ = true;
  return this;
}
