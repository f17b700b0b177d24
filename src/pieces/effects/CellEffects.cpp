/*
 * Gives piece code short ways to play a pooled particle or a sound and to ask about the running
 * game. The questions go through the controller pointer and have an answer without one: no level,
 * and not playing.
 */
#include "pieces/effects/CellEffects.h"


#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "pieces/effects/ParticlePlayer.h"

namespace CellEffects {

ParticlePlayer* PlayAt(std::string_view name, const Board* bd, bool defaultSortingLayer) {
  GameManager* gm = QKVUtils::GM;
  auto* p = QVPool::GetItem<ParticlePlayer>(name, gm ? gm->transform() : nullptr);
  if (!p) return nullptr;
  // Without a cell the player still plays, at the position it already has.
  if (bd) p->transform()->SetLocalPosition(bd->LocalPosition());
  p->Play(defaultSortingLayer);
  return p;
}

void Sound(std::string_view clip) { QVSoundHelper::Play(clip, false, 1.f); }

const Data::Level* Level() {
  const GameManager* gm = QKVUtils::GM;
  return gm ? gm->CurrentLevel() : nullptr;
}

bool Playing() {
  const GameManager* gm = QKVUtils::GM;
  return gm && gm->State() == QKV_GAMESTATE::PLAY;
}

}  // namespace CellEffects
