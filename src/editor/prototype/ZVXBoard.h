#pragma once
// The prototype's board: a grid of pooled cells laid out from the settings and centred on the board's
// origin; the top row generates blocks. Every frame it updates its cells, rows from the bottom up.
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"

class ZVXCell;

class ZVXBoard : public rt::Behaviour {
  RT_COMPONENT(ZVXBoard, rt::Behaviour, "ZVXBoard")

 public:
  static constexpr const char* kCellPool = "ZVXCell";
  static constexpr const char* kBlockPool = "ZVXBlock";

  // In row order from the bottom row, left to right: the cell (x, y) has index x + Width · y.
  std::vector<rt::Ref<ZVXCell>> cells;

  ZVXCell* Cell(int index) const;
  ZVXCell* Cell(int x, int y) const;
  void Invalidate();
  void Load();
  void ClearCells();

  void Start() override;
  void Update() override;
};
