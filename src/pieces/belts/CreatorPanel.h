#pragma once
// Creator cells: spawners placed on the board. A creator never holds a piece; whenever a cell below it
// (or diagonally below it) takes a piece from it during the refill, a new piece is made for that cell,
// chosen by the creator's kind, and the creator's handle spins (Creator). What each kind makes:
//
//   CreatorBombPanel             a time bomb, else a normal piece
//   CreatorSpiralPanel           a spiral snow, else a normal piece
//   CreatorIcecreamPanel         an ice pop, else an ice-cream cone, else a normal piece
//   CreatorSpiralBombPanel       a time bomb, else a spiral snow, else a normal piece
//   CreatorIcecreamBombPanel     an ice pop or cone, else a time bomb, else a normal piece
//   CreatorIcecreamSpiralPanel   an ice pop or cone, else a spiral snow, else a normal piece
//   CreatorPanel, CreatorChameleonPanel
//                                the first kind, the last registered first, that offers a piece for the
//                                receiving cell (SpawningPiece::GetSpawnableDefinition), else a normal piece
//
// The variants ask their kinds' chance directly (SpawningPiece::IsChanceOfSpawn: no entry switch, no
// column). The refill makes the pieces (Board::StealPiece); a variant is also a CreatorPanel.
#include "pieces/blockers/ConstantPanels.h"

class CreatorPanel : public ConstantPanel {
  RT_COMPONENT(CreatorPanel, ConstantPanel, "Puzzle.CreatorPanel")

 public:
  CreatorPanel();

 protected:
  explicit CreatorPanel(Data::PanelCode code);
};

#define NIB_CREATOR_VARIANT(Name)                              \
  class Name : public CreatorPanel {                           \
    RT_COMPONENT(Name, CreatorPanel, "Puzzle." #Name)          \
                                                               \
   public:                                                     \
    Name() : CreatorPanel(Data::PanelCode::Name) {}            \
  };
NIB_CREATOR_VARIANT(CreatorBombPanel)
NIB_CREATOR_VARIANT(CreatorSpiralPanel)
NIB_CREATOR_VARIANT(CreatorIcecreamPanel)
NIB_CREATOR_VARIANT(CreatorSpiralBombPanel)
NIB_CREATOR_VARIANT(CreatorIcecreamBombPanel)
NIB_CREATOR_VARIANT(CreatorIcecreamSpiralPanel)
NIB_CREATOR_VARIANT(CreatorChameleonPanel)
#undef NIB_CREATOR_VARIANT
