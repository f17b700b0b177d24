#include "pieces/blockers/StonePiece.h"

#include "engine/GamePiece.h"

using Data::StoneDirection;

namespace {
bool IsStone(const GamePiece* gp) { return gp && gp->PD() && gp->PD()->Is(Data::PieceCode::StonePiece); }
}  // namespace

StonePiece::StonePiece() {
  destroyScore = 0;
  isFallable = false;
  isMatchable = false;
  isDestroyable = false;
  ignoreShuffle = true;
  // One look per direction code (the code is the colour index): the grooves show the open axes.
  skin = {"Stone0", "Stone1", "Stone2", "Stone3"};
  missionSkin = "Stone0";
}

bool StonePiece::IsSwitchableHorizontal(GamePiece* gp) {
  if (!IsStone(gp)) return true;
  return gp->ColorIndex == static_cast<int>(StoneDirection::Horizontal) || gp->ColorIndex == static_cast<int>(StoneDirection::Both);
}

bool StonePiece::IsSwitchableVertical(GamePiece* gp) {
  if (!IsStone(gp)) return true;
  return gp->ColorIndex == static_cast<int>(StoneDirection::Vertical) || gp->ColorIndex == static_cast<int>(StoneDirection::Both);
}
