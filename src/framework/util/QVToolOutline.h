#pragma once
// The types of QVTool's outline meshes: line offsets and the byte grids that cell sets are labelled
// and traced on. The operations themselves are members of QVTool (QVToolOutline.cpp).
#include <cstdint>
#include <vector>

#include "framework/util/Point.h"

namespace QVCommon {

// Where a ribbon lies against its path: astride it, or wholly on one side.
enum class LineOffset : int { Centered = 0, Inner = 1, Outer = 2 };

// A two-dimensional byte array indexed [x, y]: x the column, y the row growing upward like the board.
struct ByteGrid {
  ByteGrid() = default;
  ByteGrid(int width, int height, std::uint8_t fill = 0)
      : xmax(width), ymax(height), cells(static_cast<size_t>(width) * height, fill) {}
  int xmax = 0;
  int ymax = 0;
  std::vector<std::uint8_t> cells;

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < xmax && y < ymax; }
  std::uint8_t& at(int x, int y) { return cells[static_cast<size_t>(y) * xmax + x]; }
  std::uint8_t at(int x, int y) const { return cells[static_cast<size_t>(y) * xmax + x]; }
};

}  // namespace QVCommon
