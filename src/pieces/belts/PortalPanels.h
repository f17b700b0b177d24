#pragma once
// The two portal panel kinds of the level data: PortalA codes an entrance, PortalB an exit, the cell's
// strength giving the pair number. Board set-up turns either code into an ordinary cell with the
// portal role and index (GameManager::SetupBoard), and the controller pairs the cells
// (GameManager::UpdatePortals), so in play no cell keeps these kinds. What they answer for a cell that
// does carry one: they pair the cells of their own kind with the other kind's at each level start, and
// falling depends on the paired cell. A cell without a pair plays as an ordinary cell.
#include <utility>
#include <vector>

#include "pieces/blockers/ConstantPanels.h"

class PortalPanel : public ConstantPanel {
  RT_COMPONENT(PortalPanel, ConstantPanel, "Puzzle.PortalPanel")

 public:
  // Each cell of this kind with the first cell of the other kind of the same panel durability, in cell
  // order.
  const std::vector<std::pair<Board*, Board*>>& portalDict() const { return portalDict_; }
  // The paired cell; none (asserted) for a cell without a pair.
  Board* GetOtherSide(Board* board) const;
  // Pairs the cells again (the relay's OnGameReady).
  void OnGameReady();

  void Awake() override;

 protected:
  PortalPanel(Data::PanelCode own, Data::PanelCode other, const char* assertText);
  // The paired cell without the assertion.
  Board* PairOf(const Board* board) const;
  // Said once per cell: the cell has no pair and plays as an ordinary cell.
  void ReportUnpaired(const Board* board) const;

 private:
  Data::PanelCode own_;
  Data::PanelCode other_;
  const char* assertText_;
  std::vector<std::pair<Board*, Board*>> portalDict_;
};

// An entrance: its piece may leave when the cell under the paired exit can take one.
class PortalA : public PortalPanel {
  RT_COMPONENT(PortalA, PortalPanel, "Puzzle.PortalA")

 public:
  PortalA();
  bool IsFallable(BoardPanel* bp) override;
};

// An exit: it takes a piece when the cell under it can, and the paired cell can give one.
class PortalB : public PortalPanel {
  RT_COMPONENT(PortalB, PortalPanel, "Puzzle.PortalB")

 public:
  PortalB();
  bool IsFallable(BoardPanel* bp) override;
};
