#pragma once
// One step of a lesson (`TutorialOverlayHandler::Phase`): the cells or the scene objects it shows, the
// cells the player may link, how it is completed, its message and the hand's animation. A script builds
// it with MakeExplicitBlockPhase or MakePhase, adjusts it, and CoProcessPhase shows it until it is done.
//
// "None" is a field of its own here (an absent optional), never an empty list: a phase with no movable
// list lets every cell be touched, one with an empty list would let none.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/util/Point.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"

struct TutorialPhase {
  // The phase's cells, in the order the script gave them (explicit-block phase); none for a focus phase.
  std::optional<std::vector<Point>> blks;
  // Indexes into blks of the cells the player may link, in path order; none when every cell is touchable.
  std::optional<std::vector<int>> movableBlks;
  // The scene objects to show (focus phase); none for an explicit-block phase.
  std::optional<std::vector<rt::Ref<rt::GameObject>>> focusObj;
  // The masks PhaseEnter made (one per cell, or one round the focus box); none once PhaseExit ran.
  std::optional<std::vector<rt::Ref<rt::GameObject>>> masks;
  // Cell phase: the cell the hand stands on when there is no movable list. Focus phase: the focus object
  // a tap clicks through (and the one mask).
  int pivot = 0;
  // Targeted: waits for the player's move (or a tap on the target of a focus or one-cell phase) and may
  // show the hand. Untargeted: any tap ends it.
  bool touchOnTarget = false;
  // The movable cells must be linked in movableBlks order.
  bool isInOrder = false;
  std::string text;
  // Only y is used: the message board's height in the overlay.
  rt::Vector3 textOffset;
  bool done = false;
  std::function<void()> onEnter;
  // The hand's animation: 0 none, 1 to 4 along the movable cells, 5 a bob on one cell.
  int dir = 0;
  int characterIndex = 0;

  bool IsFocusPhase() const { return !blks && focusObj.has_value(); }
  bool IsMovable(int index) const;
};
