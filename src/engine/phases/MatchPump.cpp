/*
 * Turns the selected cells into timed hits. Next waits for a stable board, moves the selection
 * into link_ and resolves it, then goes to the puzzle phase. An empty link ends the turn here
 * instead, through the time-bomb phase if a move was played.
 */
#include "engine/phases/MatchPump.h"

#include <cmath>

#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/PieceDefinition.h"
#include "engine/phases/Phases.h"

using Data::PieceCode;

GamePump* MatchPump::Next() {
  GameManager* gm = GM();
  if (!gm->IsAllBoardStable()) return this;
  link_.clear();
  for (Board* b : gm->SelectedBoard())
    if (b && b->IsSelected) {
      link_.push_back(b);
      // Clearing the flag while collecting also drops repeats: a loop's first cell, listed again
      // at the end, is no longer selected.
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

void MatchPump::ResolveLink(const std::vector<Board*>& link) {
  if (link.empty()) return;
  GameManager* gm = GM();
  const int n = static_cast<int>(link.size());
  float s = gm->sequenceDelay;
  float r = 0.f;
  if (gm->RoundMatchBoards().empty()) {
    // The token comes just after the link's last hit.
    gm->CreateLineBreaker(link, gm->startDelay + kTokenAfterLastHit + s * static_cast<float>(n));
  } else {
    gm->CreateLineBreakerByRoundMatch(link);
    gm->RoundMatchBoards().clear();
    // With no step between hits, all cells of a loop are hit together, kLoopDelay after
    // startDelay.
    s = 0.f;
    r = kLoopDelay;
  }
  // Packages choose their pieces before the hits below, so each TargetBoard is already set when
  // its cell is hit.
  FeedPackages(link);
  for (int i = 0; i < n; ++i)
    link[static_cast<size_t>(i)]->Hit(true, true, r + s * static_cast<float>(i) + gm->startDelay, 10 * i);
  // Half as many sounds as cells, rounded up: a link of 5 asks for 3.
  gm->PlaySoundSequence("destroy_normal", static_cast<int>(std::ceil(n * 0.5)), s * 1.5f, 1.f);
  gm->SplashHit(link, r);
}

void MatchPump::FeedPackages(const std::vector<Board*>& link) {
  packages_.clear();
  for (Board* b : link)
    if (b->IsFilled() && b->PD()->Is(PieceCode::PackagePiece)) packages_.push_back(b);
  // By durability, smallest first; equal ones keep the link's order (an insertion sort: few and stable).
  for (size_t i = 1; i < packages_.size(); ++i)
    for (size_t j = i; j > 0 && packages_[j]->Piece()->Durability() < packages_[j - 1]->Piece()->Durability(); --j)
      std::swap(packages_[j], packages_[j - 1]);
  // Shared by all packages and never set back, so no piece is given twice. With durabilities 0 and
  // 2, the first package takes one normal piece and the second the next three; cells that don't
  // qualify are passed over for good.
  size_t p = 0;
  for (Board* package : packages_) {
    const int d = package->Piece()->Durability();
    if (d < 0) continue;
    int given = 0;
    while (p < link.size() && given < d + 1) {
      Board* c = link[p++];
      if (c->Panel() && c->Panel()->IsDestroyablePiece() && c->IsFilled() && c->PD()->Is(PieceCode::NormalPiece)) {
        c->Piece()->TargetBoard = package;
        ++given;
      }
    }
  }
}
