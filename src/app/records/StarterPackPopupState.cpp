/*
 * Reads the starter pack's stored flags and compares the current level with the stage that unlocks
 * the offer.
 */
#include "app/records/StarterPackPopupState.h"

#include <string>

#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "leveldata/LevelTree.h"
#include "runtime/Prefs.h"

bool StarterPackPopupState::IsShowed() { return rt::Prefs::GetInt(std::string(kShowedKey), 0) == 1; }

bool StarterPackPopupState::IsPurchased() { return rt::Prefs::GetInt(std::string(kBuyKey), 0) == 1; }

bool StarterPackPopupState::IsClearStarterPackStage() {
  const GameManager* gm = QKVUtils::GM;
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  // Level 16 answers false, level 17 true.
  return level && level->GlobalIndex() > STARTER_PACK_STAGE - 1;
}
