/*
 * Pairs portal cells of one kind with those of the other and lets falling depend on the paired
 * cell. OnGameReady rebuilds the pair list from the boards, and both IsFallable methods look their
 * partner up there through PairOf. Until that event has run the list is empty and every portal
 * cell counts as unpaired.
 */
#include "pieces/belts/PortalPanels.h"

#include <string>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "framework/diagnostics/Debugger.h"

using Data::PanelCode;

PortalPanel::PortalPanel(PanelCode own, PanelCode other, const char* assertText)
    : ConstantPanel(own), own_(own), other_(other), assertText_(assertText) {
  hasNoSkin = true;
  hasDefaultPanel = true;
}

void PortalPanel::Awake() {
  ConstantPanel::Awake();
  QKVRelay::OnGameReady.Add([this] { OnGameReady(); }, this);
}

void PortalPanel::OnGameReady() {
  portalDict_.clear();
  GameManager* gm = GM();
  if (!gm) return;
  auto durability = [](const Board* b) { return b->Panel() ? b->Panel()->Durability() : -1; };
  for (Board* b : gm->Boards()) {
    if (!b->PND() || !b->PND()->Is(own_)) continue;
    // The search stops at the first match, so each cell gets at most one partner, though two cells
    // of equal durability can share one. An entrance of durability 2 passes over an exit of
    // durability 1 and takes the first exit of 2.
    for (Board* o : gm->Boards())
      if (o->PND() && o->PND()->Is(other_) && durability(o) == durability(b)) {
        portalDict_.emplace_back(b, o);
        break;
      }
  }
}

Board* PortalPanel::PairOf(const Board* board) const {
  for (const auto& [from, to] : portalDict_)
    if (from == board) return to;
  return nullptr;
}

Board* PortalPanel::GetOtherSide(Board* board) const {
  Board* other = PairOf(board);
  Pallomir::Diagnostics::Debugger::Assert(other != nullptr, assertText_);
  return other;
}

void PortalPanel::ReportUnpaired(const Board* board) const {
  PuzzleLog::ErrorOnce(std::string(ClassName()) + " : the portal at " + (board ? board->PT.ToString() : std::string("?")) +
                       " has no pair; it plays as an ordinary cell.");
}

PortalA::PortalA() : PortalPanel(PanelCode::PortalA, PanelCode::PortalB, "PortalA.GetOtherSide : Can not find portal board.") {}

bool PortalA::IsFallable(BoardPanel* bp) {
  Board* own = bp ? bp->Owner() : nullptr;
  // PairOf is used instead of GetOtherSide because a missing pair is an expected case here,
  // answered as a basic panel would, and must not assert.
  Board* other = PairOf(own);
  if (!other) {
    ReportUnpaired(own);
    return PanelAnswersOf(PanelCode::BasicPanel).fallable;
  }
  // The piece comes out below the exit, so that cell decides and not the one under the entrance.
  // An exit on the bottom row has no such cell and blocks the fall.
  Board* below = other->Bottom();
  return below && below->IsFillable();
}

PortalB::PortalB() : PortalPanel(PanelCode::PortalB, PanelCode::PortalA, "PortalB.GetOtherSide : Can not find portal board.") {}

bool PortalB::IsFallable(BoardPanel* bp) {
  Board* own = bp ? bp->Owner() : nullptr;
  Board* other = PairOf(own);
  if (!other) {
    ReportUnpaired(own);
    return PanelAnswersOf(PanelCode::BasicPanel).fallable;
  }
  Board* below = own->Bottom();
  if (!below || !below->IsFillable()) return false;
  if (other->PortalType == PORTAL_TYPE::IN) return false;
  if (!other->Panel() || !other->Panel()->IsStealable()) return false;
  // An empty partner counts as able to give; the piece is asked only when the cell is filled,
  // which also keeps Piece() from being used on an empty cell.
  return !other->IsFilled() || other->Piece()->IsFallable();
}
