/*
 * Runs the countdown of coloured bombs and keeps the collect goal in step with the number left. A
 * created piece gets its starting number from the kind; the view then lowers it on each
 * player-move event and blinks once it is below 4. Destroying a bomb scores it, lowers the cell's
 * shade and reports the remainder, while a conveyor removal just refreshes the display. Kind and
 * view both listen to the relay from OnEnable to OnDisable, with themselves as the owner to
 * remove.
 */
#include "pieces/blockers/TimeBombPiece.h"

#include <string>

#include "engine/BlockCrash.h"
#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/pool/QVPool.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/CellEffects.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

using Data::PieceCode;
namespace tw = rt::tw;

// ---- The kind ----

TimeBombPiece::TimeBombPiece() {
  destroyScore = 50;
  isFallable = true;
  isMatchable = true;
  isDestroyable = true;
  isSplashHitable = false;
  skin = {"TimeBomb_Red", "TimeBomb_Yellow", "TimeBomb_Green", "TimeBomb_Blue", "TimeBomb_Orange"};
  missionSkin = "TimeBomb_Red";
}

int TimeBombPiece::DefaultFallBackTime() {
  const Data::Level* level = CellEffects::Level();
  // Without a current level the value is 9, which passes the check below, so nothing is logged.
  const int value = level ? level->defaultFallBackTime : kFallBackTime;
  if (value > 0) return value;
  PuzzleLog::ErrorOnce("TimeBombPiece : the level's defaultFallBackTime is " + std::to_string(value) +
                       "; a time bomb counts down from " + std::to_string(kFallBackTime) + " instead.");
  return kFallBackTime;
}

void TimeBombPiece::OnPieceCreate(GamePiece* gp) {
  if (!gp) return;
  gp->SetFallBackTime(DefaultFallBackTime());
  const Data::Level* level = CellEffects::Level();
  if (level && level->isGetTimeBombGame) QKVRelay::FireOnCollectTimeBombForDisplay(TimeBomb::TotalCount());
}

void TimeBombPiece::OnRemovedPieceByConveyor(GamePiece* gp) {
  const Data::Level* level = CellEffects::Level();
  // The relay hands over removed pieces of other kinds too; the comparison with this kind drops
  // them.
  if (!level || !level->isGetTimeBombGame || !gp || gp->PD() != this) return;
  QKVRelay::FireOnCollectTimeBombForDisplay(TimeBomb::TotalCount());
}

int TimeBombPiece::OnPieceDestroy(GamePiece* gp, bool, int) {
  int score = destroyScore;
  GameManager* gm = GM();
  Board* cell = gp ? gp->Owner() : nullptr;
  if (!gm || !cell) return score;
  // Durability 0 is the last shade: it still earns shadedScore and falls to -1, after which the
  // cell no longer scores as shaded. A bomb there brings 50 plus shadedScore.
  if (cell->ShadedDurability() >= 0) {
    cell->SetShadedDurability(cell->ShadedDurability() - 1);
    score += gm->shadedScore;
  }
  const Data::Level* level = gm->CurrentLevel();
  if (level && level->isGetTimeBombGame) {
    // The bomb still stands on its cell: the count less this one is what is left.
    const int remain = gm->TimeBombCount() - 1;
    QKVRelay::FireOnCollectTimeBomb(remain);
    gm->AnimateGainTimeBomb(cell, remain);
  }
  if (CellEffects::Playing()) CellEffects::Sound("destroy_timebomb");
  return score;
}

float TimeBombPiece::ShowDestroyEffect(GamePiece* gp) {
  rt::GameObject* view = gp ? gp->GO() : nullptr;
  if (!view) return effectTime;
  if (auto* crash = QVPool::GetItem<BlockCrash>("BlockCrash")) crash->Play(view->transform()->position(), gp->ColorIndex);
  // The shrink lasts exactly the time returned, so a caller that waits that long finds the view at
  // zero scale.
  tw::DOScale(view->transform(), rt::Vector3{0, 0, 0}, effectTime)->SetEase(tw::Ease::InQuad);
  return effectTime;
}

void TimeBombPiece::OnEnable() {
  SpawningPiece::OnEnable();
  QKVRelay::OnRemovedPieceByConveyor.Add([this](GamePiece* gp) { OnRemovedPieceByConveyor(gp); }, this);
}

void TimeBombPiece::OnDisable() {
  SpawningPiece::OnDisable();
  QKVRelay::OnRemovedPieceByConveyor.RemoveOwner(this);
}

// ---- The view ----

long long TimeBomb::BlinkTweenId() const { return QKVUtils::ViewTweenId(timeText, 0); }

void TimeBomb::SetFallBackTime(int value) {
  Pallomir::Diagnostics::Debugger::Assert(value >= 0, "Timebomb.FallBackTime : ");
  fallBackTime = value;
  if (timeText) timeText->SetText(std::to_string(value));
  // Going from 4 to 3 starts the blink, 3 to 2 leaves it running, and a new value of 9 stops it.
  AnimateWarning(value < kWarningBelow);
}

void TimeBomb::AnimateWarning(bool enable) {
  // Set before the branch because the fade target is read back from the text: it has to be the
  // warning colour with alpha 0, not the grey.
  if (timeText) timeText->SetColorValue(colors[1]);
  if (enable) {
    // The endless tween is still running, so a second one must not be started over it.
    if (isWarning) return;
    isWarning = true;
    if (!timeText) return;
    rt::Color faded = timeText->color();
    faded.a = 0.f;
    tw::DOColor(timeText, faded, kBlinkSeconds)
        ->SetEase(tw::Ease::Linear)
        ->SetLoops(-1, tw::LoopType::Yoyo)
        ->SetId(BlinkTweenId())
        ->SetTarget(timeText);
    return;
  }
  isWarning = false;
  if (timeText) timeText->SetColorValue(colors[0]);
  // The blink loops without end, so it has to be stopped by its id; OnDisable relies on this too.
  tw::Kill(BlinkTweenId());
}

void TimeBomb::OnPlayerMove() { SetFallBackTime(fallBackTime - 1); }

void TimeBomb::Explode(const char* effect) {
  GameManager* gm = QKVUtils::GM;
  auto* p = QVPool::GetItem<ParticlePlayer>(effect, gm ? gm->transform() : nullptr);
  if (!p) return;
  rt::Vector3 at = transform()->position();
  at.z -= 10.f;
  p->transform()->SetPosition(at);
  p->Play(true);
}

void TimeBomb::SmallExplosion() { Explode("BombExplosion_S"); }

void TimeBomb::LargeExplosion() {
  Explode("BombExplosion_L");
  CellEffects::Sound("timebomb_explode");
}

void TimeBomb::Reset() {
  SpawnedBlock::Reset();
  // Cleared before the countdown is set, so that a starting value below 4 begins a new blink
  // instead of being taken for one already running.
  isWarning = false;
  if (timeText) timeText->SetColorValue(colors[0]);
  SetFallBackTime(TimeBombPiece::DefaultFallBackTime());
}

void TimeBomb::OnEnable() {
  SpawnedBlock::OnEnable();
  QKVRelay::OnPlayerMove.Add([this] { OnPlayerMove(); }, this);
}

void TimeBomb::OnDisable() {
  SpawnedBlock::OnDisable();
  QKVRelay::OnPlayerMove.RemoveOwner(this);
  AnimateWarning(false);
}
