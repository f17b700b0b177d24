#include "engine/phases/MatchPump.h"

#include "engine/GameManager.h"
#include "engine/phases/Phases.h"

GamePump* MatchPump::Next() {
  GameManager* gm = GM();
  if (!gm->IsAllBoardStable()) return this;
  link_.clear();
  for (Board* b : gm->SelectedBoard())
    if (b && b->IsSelected) {
      link_.push_back(b);
      b->IsSelected = false;
    }
  ResolveLink(link_);
  if (!link_.empty()) return gm->puzzlePump;
  if (gm->PlayMoved) {
    gm->PlayMoved = false;
    return gm->timebombPump;
  }
  return GetNextPhaseOfEnd();
}

void MatchPump::ResolveLink(const std::vector<Board*>&) {}
