#pragma once
// The cake: a 2 x 2 block of four quarters, A bottom-left (the cake's root cell), B bottom-right, C
// top-left, D top-right, each a panel kind of its own. A quarter loses one layer per hit while its
// durability is above 0; at 0 it refuses further hits and stays on the board as it is (a cake is never
// removed). The last layer of the last quarter of a cake shows a crash of its own.
#include <vector>

#include "pieces/blockers/ConstantPanels.h"

using CAKE_TYPE = Data::CakeType;

class CakePanel : public ConstantPanel {
  RT_COMPONENT(CakePanel, ConstantPanel, "Puzzle.CakePanel")

 public:
  virtual CAKE_TYPE Type() const = 0;

  // Only while the quarter still has a layer to lose.
  bool IsDestroyable(BoardPanel* bp) override;
  // "CakePanelCrash" for the cake's very last layer, else "SnowCrash".
  float ShowHitEffect(BoardPanel* bp, int matchColor) override;

  // Each of the three other quarters is at durability 0 or less.
  bool IsCakeDestroyable(BoardPanel* bp);
  // The cell of quarter A of this cake (asserted to exist; none when the layout is broken).
  Board* GetRootCake(BoardPanel* bp);
  // The cell of the given quarter of this cake; the panel's own cell for a type outside A..D.
  Board* GetCake(BoardPanel* bp, CAKE_TYPE targetType);
  // The three other quarters' cells in the order A, B, C, D (asserted to be three).
  std::vector<Board*> GetOtherCakes(BoardPanel* bp);

 protected:
  explicit CakePanel(Data::PanelCode code);
};

class CakePanelA : public CakePanel {
  RT_COMPONENT(CakePanelA, CakePanel, "Puzzle.CakePanelA")
 public:
  CakePanelA();
  CAKE_TYPE Type() const override { return CAKE_TYPE::A; }
  void OnPanelDestroy(BoardPanel* bp) override;
};

class CakePanelB : public CakePanel {
  RT_COMPONENT(CakePanelB, CakePanel, "Puzzle.CakePanelB")
 public:
  CakePanelB();
  CAKE_TYPE Type() const override { return CAKE_TYPE::B; }
};

class CakePanelC : public CakePanel {
  RT_COMPONENT(CakePanelC, CakePanel, "Puzzle.CakePanelC")
 public:
  CakePanelC();
  CAKE_TYPE Type() const override { return CAKE_TYPE::C; }
};

class CakePanelD : public CakePanel {
  RT_COMPONENT(CakePanelD, CakePanel, "Puzzle.CakePanelD")
 public:
  CakePanelD();
  CAKE_TYPE Type() const override { return CAKE_TYPE::D; }
};
