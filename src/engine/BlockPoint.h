#pragma once
// The floating score number: pops out of nothing at the scoring cell, rises a little and fades, then
// returns itself to the pool. Colours by score colour index: 0 to 5 the piece colours, 6 white for
// scores that belong to no piece colour.
#include <array>

#include "framework/pool/QVRecycler.h"
#include "runtime/Math.h"

namespace rt::tk {
class TextMesh;
}

class BlockPoint : public QVRecycler {
  RT_COMPONENT(BlockPoint, QVRecycler, "Puzzle.BlockPoint")

 public:
  static constexpr const char* kTweenId = "BLOCK_POINT";

  rt::tk::TextMesh* text = nullptr;
  std::array<rt::Color, 7> colors = {{
      {1.f, 0.25f, 0.25f, 1.f},
      {1.f, 0.94f, 0.f, 1.f},
      {0.3f, 0.99f, 0.21f, 1.f},
      {0.f, 0.8f, 1.f, 1.f},
      {0.99f, 0.28f, 1.f, 1.f},
      {1.f, 0.55f, 0.11f, 1.f},
      {1.f, 1.f, 1.f, 1.f},
  }};

  void Reset() override;
  // An index outside the colours shows white.
  void ShowPoint(int colorIndex, int point);
  rt::Color ColorOf(int colorIndex) const;
};
