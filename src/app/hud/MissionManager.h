#pragma once
// The goal bar of the play overlay: one pooled icon ("Mission") per goal of the running level, built on
// every new board (the overlay calls GenerateNewMissions on QKVRelay::OnGameReady) and counted down by
// the relay's display events, which fire when a collected item lands on its icon. The bar's icons are
// published as the static CurrentMissions, which the result popups, the play screen's level-quality
// event and the rockets (through the overlay) read.
#include <vector>

#include "engine/PuzzleTypes.h"
#include "runtime/Behaviour.h"

class GameManager;
class Mission;
class PieceDefinition;

namespace rt::tk {
class Sprite;
}

class MissionManager : public rt::Behaviour {
  RT_COMPONENT(MissionManager, rt::Behaviour, "MissionManager")

 public:
  // A goal row is added only while the bar holds fewer icons than this.
  static constexpr int MAX_MISSION_COUNT = 4;
  static constexpr float ICON_GAP_X = 1.4f;  // not used
  static constexpr float ICON_GAP_X2 = 1.8f;

  MissionManager() = default;

  // The icons of the running level in bar order (the live list of the manager that built them); null
  // between a reset and the next build.
  static const std::vector<Mission*>* CurrentMissions();

  std::vector<Mission*> missions;

  void GenerateNewMissions();
  // Every icon back to the pool, the bar empty, CurrentMissions none, every goal subscription removed.
  void ResetAllMissions();
  Mission* GenerateMission(GAME_MODE mode, int initCount, int index);
  // Icon k of n at (1.8 k − 1.8 (n − 1) / 2, 0.1, −1) at scale 1.1; beyond four icons, rows of four
  // (GoalTable::Layout).
  void AlignMissions();
  Mission* GetMission(GAME_MODE mode, int index) const;
  rt::tk::Sprite* GetMissionSprite(GAME_MODE mode, int index) const;
  void UpdateMission(int count, GAME_MODE mode, int index);
  // The penguin spawn phase's call with the kind of the piece a new penguin replaced.
  void UpdateMissionByPenguin(const PieceDefinition* pd);

  // The goal table's event handlers.
  void OnCollectSnowForDisplay(int snowCount);
  void OnCollectCupcakeForDisplay(int count);
  void OnCollectCandyJarForDisplay(int count);
  void OnCollectPuzzleForDisplay(int puzzleCount);
  void OnChangeRemainSnowman(int snowmanCount);
  void OnChangeRemainPenguinForDisplay(int remainCount);
  void OnCollectPackageForDisplay(int packageCount);
  void OnCollectTreasureForDisplay(TREASURE_TYPE type, int remainCount);
  void OnCollectBlockerForDisplay(BLOCKER_TYPE type, int remainCount);
  void OnCollectCageForDisplay(int cageCount);
  void OnCollectDoughnutForDisplay(int doughnutCount);
  void OnCollectTimeBombForDisplay(int timeBombCount);
  void OnCollectJewelForDisplay(int index, int remainCount);
  void OnCollectCoinForDisplay(int earnCount);

  GameManager* GM() const;

  void OnDestroy() override;

  static void ResetStatics();
};
