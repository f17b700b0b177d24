#pragma once
// One phase of the turn loop. Once per frame, while the level is in PLAY or BONUS, the controller's
// turn loop replaces its current phase by what that phase's Next() answers: the phase itself to keep
// waiting, or the phase that follows. Phases never block; every wait is a poll of the cells' states
// or of a counter. The controller owns one object of each of the fifteen phase classes.
#include "engine/PuzzleTypes.h"

enum class PUMP_STATE : int {
  IDLE = 0,
  WAIT = 1,
  SHUFFLE = 2,
  MATCH = 3,
  PUZZLE = 4,
  DROP = 5,
  TIMEBOMB = 6,
  SNOWMAN = 7,
  CONVEYOR = 8,
  COLORCHANGER = 9,
  PENGUIN_JUMP = 10,
  PENGUIN_SPAWN = 11,
  CANDYJAR = 12,
  CLEAR = 13,
  FAIL = 14,
};

class GamePump {
 public:
  explicit GamePump(GameManager* gm) : gm_(gm) {}
  virtual ~GamePump() = default;
  GamePump(const GamePump&) = delete;
  GamePump& operator=(const GamePump&) = delete;

  virtual PUMP_STATE State() const = 0;
  // The phase to run on the next frame.
  virtual GamePump* Next() = 0;
  // Back to the start state; the level reset calls it on every phase.
  virtual void ResetPump() {}

  GameManager* GM() const { return gm_; }

 protected:
  // The end-of-turn decision shared by the phases that end a turn: OnBoardStable while in PLAY; then
  // the clear phase when the goals are met; the idle phase (after clearing the link) when the level is
  // not failed, or while a boss's death effect plays on a failed boss level; else the fail phase.
  GamePump* GetNextPhaseOfEnd();

 private:
  GameManager* gm_;
};
