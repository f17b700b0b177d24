/*
 * Runs the candy-jar phase over several passes: one pass picks a jar, PerformPower starts its
 * destroy and counts it, and Next answers itself until the callback brings the count back to zero.
 * The pass after that clears exploded_ and hands over to the drop phase. ResetPump has to run
 * before a level's first pass, since it collects the jars that Next searches.
 */
#include "engine/phases/CandyJarPump.h"

#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/phases/Phases.h"
#include "leveldata/LevelTree.h"
#include "pieces/blockers/CandyJarPanel.h"

void CandyJarPump::ResetPump() {
  ++epoch_;
  exploded_ = false;
  explodeCount_ = 0;
  explodeJars.clear();
  jars = GM()->GetBoards(Data::PanelCode::CandyJarPanel);
}

GamePump* CandyJarPump::Next() {
  GameManager* gm = GM();
  if (explodeCount_ > 0) return this;
  if (exploded_) {
    exploded_ = false;
    return gm->dropPump;
  }
  explodeJars.clear();
  auto* kind = gm->GetPanelType<CandyJarPanel>();
  for (auto it = jars.begin(); kind && it != jars.end(); ++it) {
    Board* jar = *it;
    if (jar->PND() != kind || !kind->IsExplodable(jar->Panel())) continue;
    explodeJars.push_back(jar);
    exploded_ = true;
    const Data::Level* level = gm->CurrentLevel();
    if (level && level->isCandyJarGame) {
      // The jar still stands, so it is still counted.
      const int remain = gm->CandyJarCount() - 1;
      QKVRelay::FireOnCollectCandyJar(remain);
      gm->AnimateGainCandyJar(jar, remain);
    }
    gm->IncreaseScore(kind->destroyScore, jar->PT, 6);
    // Erasing invalidates the iterator, so the loop must be left at once.
    jars.erase(it);
    break;
  }
  if (explodeJars.empty()) return gm->dropPump;
  PerformPower();
  return this;
}

void CandyJarPump::PerformPower() {
  auto* kind = GM()->GetPanelType<CandyJarPanel>();
  for (Board* jar : explodeJars) {
    BoardPanel* bp = jar->Panel();
    if (!bp || !kind) continue;
    // Counted before Destroy, so a callback that runs inside the call still brings the count back
    // to zero.
    ++explodeCount_;
    bp->SetDurability(-1);
    kind->ShowRainbowEffect(jar);
    const unsigned epoch = epoch_;
    bp->Destroy(false, true, false, -1, [this, epoch](bool) {
      if (epoch == epoch_) --explodeCount_;
    });
  }
}
