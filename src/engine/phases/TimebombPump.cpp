/*
 * Clears ExplodedBomb, sets it again at the first filled cell whose time bomb has run out, and
 * passes straight on to the snowman phase.
 */
#include "engine/phases/TimebombPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* TimebombPump::Next() {
  GameManager* gm = GM();
  gm->ExplodedBomb = false;
  for (Board* b : gm->Boards())
    if (b->IsFilled() && b->PD()->Is(Data::PieceCode::TimeBombPiece) && b->Piece()->FallBackTime() <= 0) {
      gm->ExplodedBomb = true;
      break;
    }
  return gm->snowmanPump;
}
