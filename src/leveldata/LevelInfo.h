#pragma once
// The information texts of a level as its kinds read them: a belt cell's {"Type","In","Out","ImageType"},
// the {"Index":n} of a cave or boss cell, and a picture's {"ImageType","CellIndex"}. Each reader takes the
// same grammar as the kind that decodes the text at set-up (an enumeration by its name or, as older writers
// put it, by its number; integers within 32 bits) and answers why a text is refused.
#include <string>
#include <string_view>

#include "leveldata/Kinds.h"
#include "runtime/data/Result.h"

namespace Data::LevelInfo {

struct Belt {
  ConveyorType type = ConveyorType::BEGIN;
  ConveyorDirection in = ConveyorDirection::LEFT;
  ConveyorDirection out = ConveyorDirection::LEFT;
  ConveyorImageType image = ConveyorImageType::DEFAULT;
};
rt::data::Result<Belt> ReadBelt(std::string_view text);

// The cell's place in its cave or boss block, 0 to 80.
rt::data::Result<int> ReadIndex(std::string_view text);

struct Picture {
  PuzzleImageType type = PuzzleImageType::PUZZLE1x1;
  int cellIndex = 0;  // x + 9·y of the picture's top-left cell
  int width = 1;
  int height = 1;
};
rt::data::Result<Picture> ReadPicture(std::string_view text);

// The cell one step from (x, y) in a belt direction (y grows upward).
inline void Step(ConveyorDirection d, int& x, int& y) {
  switch (d) {
    case ConveyorDirection::LEFT: --x; break;
    case ConveyorDirection::DOWN: --y; break;
    case ConveyorDirection::RIGHT: ++x; break;
    case ConveyorDirection::UP: ++y; break;
  }
}

}  // namespace Data::LevelInfo
