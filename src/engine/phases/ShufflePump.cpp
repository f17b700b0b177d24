/*
 * Starts one shuffle per visit; shuffled_ tells the call that begins it from the one that finds it
 * over.
 */
#include "engine/phases/ShufflePump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* ShufflePump::Next() {
  GameManager* gm = GM();
  if (gm->State() == QKV_GAMESTATE::SHUFFLE) return this;
  if (shuffled_) {
    shuffled_ = false;
    return gm->idlePump;
  }
  gm->Shuffle();
  shuffled_ = true;
  return this;
}
