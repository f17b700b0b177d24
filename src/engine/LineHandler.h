#pragma once
// The line through the cells of a link. While the player drags, the line follows the selected cells
// at once and its colour tells which token the link would leave (2 to 4 cells white, 5 to 6 yellow,
// 7 to 9 green, 10 or more cycling); during the hint the same line is drawn cell by cell with a fade-in
// and faded out again. One pooled two-point "LineRenderer" segment per pair of consecutive cells, and
// from five cells a pooled "SelectLine" sparkle at the middle of every segment.
//
// A component of the board view (the controller's object): its transform is the parent of every
// segment, so the cells' local positions are the segments' points.
#include <array>
#include <span>
#include <vector>

#include "engine/PuzzleTypes.h"
#include "framework/pool/QVRecycler.h"
#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/Routine.h"

namespace rt {
class LineRenderer;
class ParticleSystem;
}  // namespace rt

// The sparkle on a segment of a long link; its flare shows from ten cells.
class SelectLine : public QVRecycler {
  RT_COMPONENT(SelectLine, QVRecycler, "Puzzle.SelectLine")

 public:
  rt::ParticleSystem* flare = nullptr;
};

// One segment's template setting: what a width of 1 is in the board's units.
class LineSegment : public QVRecycler {
  RT_COMPONENT(LineSegment, QVRecycler, "Puzzle.LineSegment")

 public:
  float widthUnit = 0.2f;
};

class LineHandler : public rt::Behaviour {
  RT_COMPONENT(LineHandler, rt::Behaviour, "Puzzle.LineHandler")

 public:
  static constexpr float kCycleStepSeconds = 0.4f;
  static constexpr float kFadeInSeconds = 0.4f;
  static constexpr float kFadeOutSeconds = 0.2f;

  // Settings: the colours of 5 to 6, 7 to 9, and (cycling with both) 10 or more cells.
  std::array<rt::Color, 3> colors = {rt::Color32{255, 255, 127, 255}, rt::Color32{145, 255, 186, 240},
                                     rt::Color32{255, 151, 229, 240}};

  // The segments and sparkles shown now, in link order.
  const std::vector<rt::LineRenderer*>& Lines() const { return lines_; }
  const std::vector<SelectLine*>& Effects() const { return effects_; }

  // Redraws the live line through the cells (nothing for fewer than two).
  void MakeLine(std::span<Board* const> cells);
  // Gives every segment and sparkle back to the pool.
  void ResetLine();
  // The hinted line: cell by cell, `delay` seconds apart, each segment fading in.
  void MakeLineFadeIn(std::span<Board* const> cells, float delay);
  // Fades the hinted line out, popping the piece of every cell that starts a segment; the segments go
  // back to the pool at its end.
  void ResetLineFadeOut(std::span<Board* const> cells);
  // Stops a fade-in still drawing; what it drew stays until the next ResetLine.
  void StopLineRoutine();
  // The sparkle's rotation for the step from a to b (degrees about the view axis, in z).
  static rt::Vector3 GetAngles(const Board* a, const Board* b);
  // The colour of a line of n cells (the first of the cycle for 10 or more).
  rt::Color ColorOf(int n) const;

  void Awake() override;

 private:
  rt::LineRenderer* TakeSegment(const Board* a, const Board* b);
  void GiveBack(rt::LineRenderer* segment);
  rt::Routine CoFadeIn(std::vector<Board*> cells, float delay);

  rt::Transform* myTransform = nullptr;
  std::vector<rt::LineRenderer*> lines_;
  std::vector<SelectLine*> effects_;
  // Segments of a hinted line that is fading out; they go back when the fade ends.
  std::vector<rt::LineRenderer*> fading_;
  rt::Coroutine lineRoutine;
  long long fadeOutId_ = 0;
};
