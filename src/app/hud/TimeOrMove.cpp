/*
 * Turns the ready, move and time events into a number on a text mesh and a warning that goes on
 * and off. OnGameReady picks the title and first number from the level's type; later events
 * rewrite the number and choose the warning from the value's range. No flag records the warning:
 * the particle system's playing state does, and StartWarningEffect relies on it to avoid repeating
 * the sound.
 */
#include "app/hud/TimeOrMove.h"

#include <cmath>
#include <string>

#include "app/hud/HudLog.h"
#include "engine/GameManager.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/LevelTree.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/ParticleSystem.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tween/Tweens.h"

namespace {
// Whole seconds to show: truncated towards zero, never below 0. A value that is not a number (and, for
// the level's limit, one below 0) is bad input, logged once; a clock a little past 0 just shows 0.
int WholeSeconds(float seconds, const char* what, bool negativeIsBad) {
  // NaN needs its own test: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(seconds) || (negativeIsBad && seconds < 0.f)) {
    HudLog::WarnOnce(std::string("TimeOrMove : ") + what + " is not a time of 0 seconds or more; it shows 0.");
    return 0;
  }
  if (seconds <= 0.f) return 0;
  // The limit is the largest float below 2^31; casting a larger one to int is undefined. 12.9
  // gives 12.
  return seconds >= 2147483520.f ? 2147483520 : static_cast<int>(seconds);
}
}  // namespace

// The handlers hold a bare `this`, so they must be gone before the component is; registering it as
// owner lets OnDisable remove them without ids.
void TimeOrMove::OnEnable() {
  QKVRelay::OnGameReady.Add([this] { OnGameReady(); }, this);
  QKVRelay::OnChangeRemainMove.Add([this](int remain) { OnChangeRemainMove(remain); }, this);
  QKVRelay::OnChangeRemainTime.Add([this](float remain) { OnChangeRemainTime(remain); }, this);
}

void TimeOrMove::OnDisable() {
  QKVRelay::OnGameReady.RemoveOwner(this);
  QKVRelay::OnChangeRemainMove.RemoveOwner(this);
  QKVRelay::OnChangeRemainTime.RemoveOwner(this);
}

rt::ParticleSystem* TimeOrMove::Warning() const {
  return textMesh ? textMesh->GetComponentInChildren<rt::ParticleSystem>(true) : nullptr;
}

void TimeOrMove::SetNumber(int value) {
  if (!textMesh) return;
  textMesh->SetText(std::to_string(value));
  textMesh->Commit();
}

void TimeOrMove::OnGameReady() {
  const GameManager* gm = QKVUtils::GM;
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  // Moves are tested first, so a level with both flags counts as a moves game. The warning is
  // stopped because the previous board's glow may still be playing.
  if (level && level->isMaxMovesGame) {
    if (title) title->SetText("Moves");
    if (title) title->Commit();
    StopWarningEffect();
    SetNumber(gm->AllowedMoves());
  } else if (level && level->isTimerGame) {
    if (title) title->SetText("Time");
    if (title) title->Commit();
    StopWarningEffect();
    SetNumber(WholeSeconds(level->givenTime, "the level's time limit", true));
  } else {
    rt::Log::Info("Error : Unknown Type Game.");
  }
}

void TimeOrMove::OnChangeRemainTime(float remainTime) {
  SetNumber(WholeSeconds(remainTime, "the time left", false));
  // Tests the exact time, not the shown one: 10.5 shows 10 without a warning, 0.4 shows 0 with it.
  // NaN fails the test and stops the warning.
  if (remainTime > 0.f && remainTime <= WARNING_TIME_AMOUNT)
    StartWarningEffect();
  else
    StopWarningEffect();
}

void TimeOrMove::OnChangeRemainMove(int remainMove) {
  SetNumber(remainMove > 0 ? remainMove : 0);
  if (remainMove >= 1 && remainMove <= WARNING_MOVE_AMOUNT)
    StartWarningEffect();
  else
    StopWarningEffect();
  if (textMesh) AnimateGain(textMesh->gameObject());
}

bool TimeOrMove::IsWarning() const {
  rt::ParticleSystem* ps = Warning();
  return ps && ps->isPlaying();
}

void TimeOrMove::StartWarningEffect() {
  rt::ParticleSystem* ps = Warning();
  // Called again for each value in the warning range; this return keeps the alert from sounding
  // each time.
  if (ps && ps->isPlaying()) return;
  const GameManager* gm = QKVUtils::GM;
  if (gm && gm->State() == QKV_GAMESTATE::PLAY) QVSoundHelper::Play("move5_alert", false, 1.f);
  if (ps) ps->Play();
}

void TimeOrMove::StopWarningEffect() {
  if (rt::ParticleSystem* ps = Warning()) ps->Stop();
}

rt::tw::Tween* TimeOrMove::AnimateGain(rt::GameObject* go) {
  if (!go) return nullptr;
  const int id = go->GetInstanceID();
  // Ends a running pulse first; otherwise a new one would start from the enlarged scale and return
  // to that. One pulse takes 0.28 s, up and back.
  rt::tw::Complete(id);
  return rt::tw::DOScale(go->transform(), 1.2f, 0.14f)
      ->SetEase(rt::tw::Ease::InOutQuad)
      ->SetLoops(2, rt::tw::LoopType::Yoyo)
      ->SetId(id);
}
