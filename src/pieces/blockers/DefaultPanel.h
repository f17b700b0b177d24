#pragma once
// The checkerboard tile under the cells of the kinds that ask for one, tinted by the parity of the cell
// so the pattern is the same on every level.
#include "engine/Panel.h"
#include "framework/util/Point.h"
#include "runtime/Math.h"

namespace rt {
class SpriteRenderer;
}

class DefaultPanel : public Panel {
  RT_COMPONENT(DefaultPanel, Panel, "Puzzle.DefaultPanel")

 public:
  static constexpr rt::Color32 col1{26, 0, 78, 204};  // x + y even
  static constexpr rt::Color32 col2{26, 0, 78, 178};  // x + y odd

  rt::SpriteRenderer* spriteRenderer = nullptr;

  void Init() override;
  void UpdatePanel(Point pt);
};
