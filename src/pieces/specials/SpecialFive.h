#pragma once
// The rainbow special. Its power clears every matchable piece of one colour 1.2 s after it starts;
// paired with a line, bomb or X special it turns every normal piece of the partner's colour into a
// special of the partner's family and destroys them together once the board has settled, two rainbows
// hit the whole board ring by ring, and a rainbow with a plain piece clears that piece's colour. In
// play it is destroyed like any piece. The combinations live in RainbowCombinations.cpp.
#include <vector>

#include "pieces/specials/SpecialPiece.h"
#include "runtime/Routine.h"

class SpecialFive final : public SpecialPiece {
  RT_COMPONENT(SpecialFive, SpecialPiece, "Puzzle.SpecialFive")

 public:
  // From the start of a colour clear to its hits; also the wait of every combination and chain destroy.
  static constexpr float PERFORM_RAINBOW_POWER_SEC = 1.2f;

  SpecialFive();

  // Always colour 0, whatever the level's colours.
  int GetColorIndex() override;
  float ShowDestroyEffect(GamePiece* gp) override;
  // Counts R, then clears a colour present on the board.
  void PerformPower(GamePiece* gp) override;
  // A run of 4 or more other cells (in either direction) leaves a colour-0 rainbow.
  bool Match(Board*& bd, std::vector<Board*>& linkX, std::vector<Board*>& linkY, int& score) override;

  // Every filled cell whose matchable piece has the colour (a colour present on the board for −1)
  // sparkles now and is hit PERFORM_RAINBOW_POWER_SEC later. bd is not used.
  void PerformRainbowPower(Board* bd, int colorIndex);

  // ---- Combinations (the rainbow leads: gp is the rainbow, other its partner) ----
  // A matchable partner or another rainbow.
  bool IsCombinable(GamePiece* gp, GamePiece* other) override;
  // Starts the routine of the partner's kind; answers startDelay in every case.
  float PerformCombinationPower(Board* from, Board* to, GamePiece* gp, GamePiece* other) override;
  rt::Routine CoPerformRainbowHVPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);
  rt::Routine CoPerformRainbowBombPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);
  rt::Routine CoPerformRainbowXPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);
  rt::Routine CoPerformRainbowRainbowPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);
  rt::Routine CoPerformRainbowPower(Board* from, Board* to, GamePiece* gp, GamePiece* other);
  // Every normal piece of the colour becomes a special of the family (a line special of a fresh random
  // axis each, a bomb, an X special); the chain destroy takes them with the partner gp.
  void PerformRainbowHV(GamePiece* gp, int colorIndex);
  void PerformRainbowBomb(GamePiece* gp, int colorIndex);
  void PerformRainbowX(GamePiece* gp, int colorIndex);
  // Rings of cells round bd, ring d hit sequenceDelay · (d − 1) seconds from now, until an empty ring.
  void PerformRainbowRainbowPower(Board* bd);

  // Waits PERFORM_RAINBOW_POWER_SEC and then for a settled board; then destroys every noted piece
  // that is still there, or hits the panel over it with a special attack when the panel keeps it.
  using DeathNote = NotedPiece;
  rt::Routine CoChainDestroy(std::vector<DeathNote> deathNote);

 private:
  enum class Family { Line, Bomb, X };
  void Convert(GamePiece* gp, int colorIndex, Family family);
  rt::Routine CoPerformConversion(Board* from, Board* to, GamePiece* other, Family family);
};
