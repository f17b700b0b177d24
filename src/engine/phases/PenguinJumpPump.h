#pragma once
// After a moved turn, once the board is stable: every penguin swaps places with the piece above it, so
// penguins climb one cell per turn (holes in the board are jumped over). A penguin with nothing above
// it turns back into a normal piece of its colour. The rows are visited from the top down, so a
// penguin that has just climbed is not visited again in the same pass.
#include "engine/PuzzleTypes.h"
#include "engine/SlotPool.h"
#include "engine/phases/GamePump.h"

class PenguinJumpPump : public GamePump {
 public:
  static constexpr float kJumpSeconds = 0.5f;

  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::PENGUIN_JUMP; }
  GamePump* Next() override;
  void ResetPump() override;

  // The cell a penguin on bd jumps to: the first cell above whose panel is not a hole, none past the
  // top edge.
  static Board* FindTop(Board* bd);
  // Whether the penguin on bd may swap with the piece of top.
  static bool CanJumpTo(const Board* top);
  // The swap of bd's penguin with top's piece: a token on top falls into bd, both cells SWAP until
  // the views have moved (0.5 s), then STABLE and onComplete. Asserts that bd is given.
  void JumpPenguin(Board* bd, Board* top, Action onComplete);

  int JumpCount() const { return jumpCount_; }
  // The id of the penguin phases' tweens (the jumps and the spawn's growth); a reset kills them.
  static long long TweenId(const GameManager* gm);

 private:
  int jumpCount_ = 0;
  bool jumped_ = false;
  // Grows with every reset: a jump of the last level that ends later touches nothing.
  unsigned generation_ = 0;
  // The jumps under way: their tween's completion carries only a slot number.
  struct Jump {
    Board* bd = nullptr;
    Board* top = nullptr;
    Action done;
  };
  SlotPool<Jump> jumps_;
  void Land(int slot, unsigned generation);
};
