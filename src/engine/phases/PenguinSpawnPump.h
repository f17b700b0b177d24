#pragma once
// The last phase of a moved turn: on a level with penguin spawn cells, at most one plain piece on a
// spawn cell becomes a penguin (by the level's chance, while the screen has room and the penguin goal
// still needs one), then the end-of-turn decision. The spawn cells are the level's checked ones
// (GameManager::PenguinSpawnCells: cells off the board were logged and left out at the reset).
//
// The new penguin keeps the colour of the piece it replaces (a piece without a colour of its own, a
// blocker, gives its kind's colour), so the board's colours do not change under the player.
#include <vector>

#include "engine/PuzzleTypes.h"
#include "engine/phases/GamePump.h"
#include "framework/util/Point.h"

class PenguinSpawnPump : public GamePump {
 public:
  static constexpr float kGrowSeconds = 0.5f;

  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::PENGUIN_SPAWN; }
  GamePump* Next() override;
  void ResetPump() override;

  // How many penguins may appear now: 0 unless the level's chance (a percentage) is drawn; else the
  // room on screen, and on a penguin-goal level no more than the goal still needs.
  int GetSpawnableCountOfPenguin() const;
  // Whether a spawn cell may take a penguin now.
  static bool IsSpawnable(const Board* bd);
  // The colour the penguin replacing bd's piece takes.
  static int ColorOfReplaced(const Board* bd);
  int SpawnCount() const { return spawnCount_; }

 private:
  // Turns bd's piece into a penguin that grows in.
  void Spawn(Board* bd);
  // A replaced doughnut or time bomb changes the count its goal shows.
  void UpdateMissionByPenguin(const PieceDefinition* replaced) const;

  int spawnCount_ = 0;
  bool spawned_ = false;
  unsigned generation_ = 0;
  std::vector<Point> candidates_;
};
