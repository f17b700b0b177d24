#pragma once
// The cupcake tin: a board object that never holds a piece and bakes a cupcake in three hits (any hit:
// direct or splash, several in one turn each count). Durability 2 is a fresh tin, 1 and 0 the next two
// stages; the hit that finds 0 finishes the cupcake, which counts for the cupcake goal, and a fresh
// tin grows back at once. The tin's skin carries an animator whose states "1st" and "2nd" show the
// stages.
#include "pieces/blockers/ConstantPanels.h"

class CupcakePanel : public ConstantPanel {
  RT_COMPONENT(CupcakePanel, ConstantPanel, "Puzzle.CupcakePanel")

 public:
  static constexpr int kFresh = 2;
  // How long a cupcake baked beyond the goal shows its last stage in front of the board.
  static constexpr float kOverGoalSeconds = 1.4f;

  CupcakePanel();
  // The cupcake's whole reaction to a hit; the panel record then refuses the hit itself.
  void OnHit(BoardPanel* bp, bool isSpecialAttack) override;
  // A finished cupcake (durability below 0) on a cupcake-goal level: counted, reported and flown to
  // its goal icon, or shown off in front of the board when the goal is already met.
  void OnPanelDestroy(BoardPanel* bp) override;
  // The finishing animation of a cupcake baked beyond the goal.
  void DestroyEffect(BoardPanel* bp);
};
