/*
 * Copies a level in play into plain values: the counters, and one entry per cell, row by row. The
 * level snapshot builds a cell snapshot for each position, and the lookup by coordinates relies on
 * the same row order. Panel and piece definitions are kept as pointers, so a snapshot refers to
 * them without owning them.
 */
#include "engine/StateInfo.h"

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GamePiece.h"
#include "engine/GameManager.h"
#include "engine/PieceDefinition.h"
#include "framework/util/QVTool.h"

BoardStateInfo::BoardStateInfo(const Board& board) {
  ShadedDurability = board.ShadedDurability();
  if (BoardPanel* panel = board.Panel()) {
    PND = panel->PND;
    PanelDurability = panel->Durability();
    PanelInfo = panel->info;
  }
  // The piece is read only past this point; an unfilled cell keeps the defaults, with PD null.
  if (!board.IsFilled()) return;
  GamePiece* piece = board.Piece();
  PD = piece->PD();
  PieceColor = board.ColorIndex();
  FallBackTime = piece->FallBackTime();
  if (PD->Is(Data::PieceCode::ChameleonPiece))
    if (rt::GameObject* view = piece->GO())
      if (auto* next = view->GetComponent<IPieceNextColor>()) ChameleonColor = next->NextIndex();
}

GameStateInfo::GameStateInfo(const GameManager& gm) {
  Seed = QVCommon::QVTool::Seed();
  Move = gm.Moves();
  Score = gm.Score();
  PlayTime = gm.PlayTime;
  PenguinMatchCount = gm.PenguinMatchCount;
  FairyMatchCount = gm.FairyMatchCount;
  MagicBubbleDestroyCount = gm.MagicBubbleDestroyCount;
  IcePopCollectCount = gm.IcePopCollectCount;
  IcecreamConeCollectCount = gm.IcecreamConeCollectCount;
  jewelMatchCounts_.assign(gm.JewelMatchCounts.begin(), gm.JewelMatchCounts.end());
  specialJewelCollectCounts_.assign(gm.SpecialMatchCounts.begin(), gm.SpecialMatchCounts.end());
  boardStateInfos_.reserve(GameManager::kCellCount);
  for (int y = 0; y < GameManager::HEIGHT; ++y)
    for (int x = 0; x < GameManager::WIDTH; ++x) {
      const Board* b = gm.Item(x, y);
      // A position without a cell still gets an entry, otherwise the later indices would shift.
      boardStateInfos_.push_back(b ? BoardStateInfo(*b) : BoardStateInfo());
    }
}

const BoardStateInfo& GameStateInfo::operator()(int x, int y) const {
  // Static, so the returned reference outlives the call.
  static const BoardStateInfo kEmpty;
  if (x < 0 || x >= GameManager::WIDTH || y < 0 || y >= GameManager::HEIGHT) return kEmpty;
  // Cell (2, 1) is entry 2 + 9 · 1 = 11.
  const size_t i = static_cast<size_t>(x + GameManager::WIDTH * y);
  return i < boardStateInfos_.size() ? boardStateInfos_[i] : kEmpty;
}
