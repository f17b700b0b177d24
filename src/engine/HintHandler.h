#pragma once
// The hint finder and its animation, as the turn loop asks them. The search and the animation come with
// the hints (a later issue fills this class in); until then the finder always answers that a hint
// exists and shows nothing, so the idle phase counts down and never sends the board to the shuffle.
// Tests replace it (GameManager::hintHandler) to drive the shuffle path.
class HintHandler {
 public:
  virtual ~HintHandler() = default;
  // The last search found a hint.
  virtual bool IsFindedHint() const { return true; }
  // Searches the whole board for a hint.
  virtual void GetHintPieces() {}
  // A hint is known.
  virtual bool CanShowHint() const { return true; }
  // The hint animation is running.
  virtual bool IsPlaying() const { return false; }
  // Starts the hint animation with that step between its cells.
  virtual void CoHint(float /*delay*/) {}
  // Drops the hint and stops its animation.
  virtual void StopHint() {}
};
