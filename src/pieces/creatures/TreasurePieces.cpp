/*
 * Sets up the two treasure kinds and decides whether a creator may still make one. Each CanSpawn
 * takes its kind's collected count and the level's need of it from the controller and leaves the
 * sum to Needs; without a controller or level nothing may spawn.
 */
#include "pieces/creatures/TreasurePieces.h"

#include "engine/GameManager.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/CellEffects.h"

using Data::PieceCode;

TreasurePiece::TreasurePiece() {
  destroyScore = 0;
  isFallable = true;
  isMatchable = false;
  // Neither links nor hits take a treasure away: only its exit does.
  isDestroyable = false;
  isSplashHitable = false;
}

int TreasurePiece::OnPieceDestroy(GamePiece*, bool, int) {
  CellEffects::Sound("collect_sinker");
  return destroyScore;
}

bool TreasurePiece::Needs(int collected, PieceCode code, int required) const {
  // With 2 collected, 1 standing and 4 required, 3 < 4 allows one more; once that one stands, 4 <
  // 4 stops the kind.
  return collected + SpawnedBlock::TotalCount(code) < required;
}

IcePopPiece::IcePopPiece() {
  skin = {"IcePop"};
  missionSkin = "IcePop";
}

bool IcePopPiece::CanSpawn() {
  const GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  return level && Needs(gm->IcePopCollectCount, PieceCode::IcePopPiece, level->icePop);
}

IcecreamConePiece::IcecreamConePiece() {
  skin = {"IcecreamCone"};
  missionSkin = "IcecreamCone";
}

bool IcecreamConePiece::CanSpawn() {
  const GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  return level && Needs(gm->IcecreamConeCollectCount, PieceCode::IcecreamConePiece, level->icecreamCone);
}
