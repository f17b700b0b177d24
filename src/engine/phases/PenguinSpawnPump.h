#pragma once
// The last phase of a moved turn: at most one plain piece on a spawn cell becomes a penguin, then the
// end-of-turn decision. The spawn comes with the penguin kind (its cells are the level's checked spawn
// cells, GameManager::PenguinSpawnCells); until then the phase waits for a stable board and decides.
#include "engine/phases/GamePump.h"

class PenguinSpawnPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::PENGUIN_SPAWN; }
  GamePump* Next() override;
};
