/*
 * Waits for a stable board, recolours the normal pieces that stand on colour-changer panels, and
 * goes on to the penguin phase. The count is raised and lowered around each change inside the
 * loop, so this phase does not itself wait for a change to finish on screen.
 */
#include "engine/phases/ColorChangerPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"
#include "pieces/blockers/ConstantPanels.h"

GamePump* ColorChangerPump::Next() {
  GameManager* gm = GM();
  if (transformCount > 0) return this;
  if (transformed) {
    transformed = false;
    return gm->penguinJumpPump;
  }
  if (!gm->IsAllBoardStable()) return this;
  for (Board* b : gm->Boards()) {
    PanelDefinition* pnd = b->PND();
    if (!pnd || !(dynamic_cast<ColorChangerPanel*>(pnd) || pnd->Is(Data::PanelCode::ColorChangerPanel))) continue;
    if (!GameManager::IsNormalKind(b->PD())) continue;
    b->SetState(Board::STATE::SWAP);
    ++transformCount;
    const int color = gm->GetRandomColorIndex(b->ColorIndex());
    b->ChangeColorPiece(b->PD(), color);
    --transformCount;
  }
  if (transformCount <= 0) return gm->penguinJumpPump;
  transformed = true;
  return this;
}
