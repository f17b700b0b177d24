#pragma once
// Draws a link as a player does: one finger pressed on the first cell, moved through the others in
// order and lifted on the last, a frame after each step. `frame` runs that frame (so each test keeps
// its own frame length).
#include <vector>

#include "engine/Board.h"
#include "runtime/draw/Camera.h"
#include "runtime/input/Input.h"

namespace testsupport {

inline rt::Vector2 ScreenPointOf(const rt::Camera* cam, const Board* cell) {
  const rt::Vector3 s = cam->WorldToScreenPoint(cell->Position());
  return rt::Vector2{s.x, s.y};
}

template <class Frame>
void TouchLink(const rt::Camera* cam, const std::vector<Board*>& cells, Frame&& frame) {
  if (cells.empty()) return;
  rt::Input::InjectTouch(0, rt::TouchPhase::Began, ScreenPointOf(cam, cells.front()));
  frame();
  for (size_t i = 1; i < cells.size(); ++i) {
    rt::Input::InjectTouch(0, rt::TouchPhase::Moved, ScreenPointOf(cam, cells[i]));
    frame();
  }
  rt::Input::InjectTouch(0, rt::TouchPhase::Ended, ScreenPointOf(cam, cells.back()));
  frame();
}

}  // namespace testsupport
