#pragma once
// Shelf packing of sprite rectangles, each with a gutter of `padding` pixels on every side.
#include <vector>

namespace artgen {

struct PackItem {
  int width = 0, height = 0;  // the sprite itself, without gutter
  int x = 0, y = 0;           // result: the sprite's top-left in the atlas (gutter excluded)
};

struct PackResult {
  int width = 0, height = 0;
};

// Places every item without overlap (gutters included) and returns the atlas size. Deterministic:
// the same items give the same layout. Tries several shelf widths and keeps the smallest area.
PackResult Pack(std::vector<PackItem>& items, int padding);

}  // namespace artgen
