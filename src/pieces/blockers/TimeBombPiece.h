#pragma once
// The time bomb: a coloured piece that links like a normal piece of its colour and carries a countdown
// of moves. Every accepted move lowers the countdown of every bomb on the board by one; a bomb at 0 or
// less when the time-bomb phase looks fails the level (with an explosion). The countdown lives in the
// bomb's view (TimeBomb); the piece record forwards to it. On a collect-time-bomb level defusing every
// bomb is the goal. New bombs come from the spawn rule (the level's time-bomb fields), never on a
// collect-time-bomb level.
#include <array>

#include "engine/GamePiece.h"
#include "pieces/belts/SpawnRule.h"
#include "pieces/belts/SpawnedBlock.h"
#include "runtime/Math.h"

namespace rt::tk {
class TextMesh;
}

class TimeBombPiece : public SpawningPiece {
  RT_COMPONENT(TimeBombPiece, SpawningPiece, "Puzzle.TimeBombPiece")

 public:
  // The countdown of a bomb whose level gives none that can be played.
  static constexpr int kFallBackTime = 9;

  TimeBombPiece();
  // The level's countdown for a new bomb; a level's value of 0 or less (the bomb would go off at the
  // first move) is logged once and kFallBackTime is used.
  static int DefaultFallBackTime();

  void OnPieceCreate(GamePiece* gp) override;
  // Scores, lowers the shaded floor, and on a collect-time-bomb level reports the bombs left.
  int OnPieceDestroy(GamePiece* gp, bool isByMatch, int colorIndex) override;
  float ShowDestroyEffect(GamePiece* gp) override;
  // A bomb carried off the board by a conveyor: the goal display shows the bombs still there.
  void OnRemovedPieceByConveyor(GamePiece* gp);

  void OnEnable() override;
  void OnDisable() override;
};

// The bomb's view: the countdown as a number, dark grey while 4 or more, red and blinking below.
// Its count of views handed out is the bombs on the board.
class TimeBomb : public SpawnedBlock, public IPieceCountdown, public IPieceExplosion {
  RT_COMPONENT(TimeBomb, SpawnedBlock, "Puzzle.TimeBomb")

 public:
  TimeBomb() { countAs = Data::PieceCode::TimeBombPiece; }
  static int TotalCount() { return SpawnedBlock::TotalCount(Data::PieceCode::TimeBombPiece); }

  static constexpr int kWarningBelow = 4;
  static constexpr float kBlinkSeconds = 0.5f;

  rt::tk::TextMesh* timeText = nullptr;
  // [0] the normal text colour, [1] the warning colour.
  std::array<rt::Color32, 2> colors{rt::Color32{44, 44, 44, 255}, rt::Color32{252, 42, 77, 255}};
  bool isWarning = false;

  int FallBackTime() const override { return fallBackTime; }
  // Shows the value (a negative one is asserted and shown all the same) and warns below 4.
  void SetFallBackTime(int value) override;
  void AnimateWarning(bool enable);
  // One move made: the countdown falls by one.
  void OnPlayerMove();
  void SmallExplosion() override;
  void LargeExplosion() override;
  // The tween id of the blink.
  long long BlinkTweenId() const;

  void Reset() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Explode(const char* effect);
  int fallBackTime = TimeBombPiece::kFallBackTime;
};
