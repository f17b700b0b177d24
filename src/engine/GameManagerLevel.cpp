// The life of a level on the controller: reset, start, pause and resume, end and continue, the turn
// loop, the timer of timed levels, and the state properties with side effects.
#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "engine/GameManager.h"
#include "engine/HintHandler.h"
#include "engine/ITutorial.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "engine/phases/Phases.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/platform/PlatformServices.h"
#include "framework/platform/Profile.h"
#include "framework/pool/QVPool.h"
#include "framework/tasks/StopwatchManager.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"
#include "pieces/rockets/Boss.h"
#include "pieces/rockets/CoinBag.h"
#include "runtime/tween/Tweens.h"

using Pallomir::Diagnostics::Debugger;
namespace tw = rt::tw;

RT_MESSAGES(GameManager, {"Timer", &GameManager::Timer});

namespace {
constexpr float kTimerPeriod = 1.f;
}

// ---- Reset ----

void GameManager::Reset(const Data::Level* level, bool forScreenShot) {
  if (!forScreenShot) StopAllCoroutines();
  // The delayed steps, firing tokens, flights and link feedback of a move still under way.
  ResetMoveState();
  // What of the previous level could still act on this one: its timer (a second one would count
  // every second twice) and the extra-move sequences of its boosters (they would add moves here).
  CancelInvoke("Timer");
  tw::Kill(BoosterTweenId());
  ++levelEpoch_;
  bonusOnResume_ = false;

  currentLevel_ = level;
  colorIndices_ = GetColorIndices();
  ModuleStack::StopwatchManager::SetStopwatch(STOPWATCH_KEY);
  if (score_ != 0) {
    score_ = 0;
    QKVRelay::FireOnChangeScore(0);
  }
  SetMoves(0);
  coinCount_ = 0;
  ComboCount = 1;
  PlayTime = 0.f;
  ExtraMoves = 0;
  ExtraTimes = 0.f;
  SetCanMove(false);
  isStable_ = false;
  // The diagonal refill alternates its first side from one steal to the next: a level starts on the same
  // side whatever the level before left, or an attempt would not replay from its seed.
  Board::ResetStatics();
  // Every random choice of play goes through the seeded generator, so the seed recorded here replays the
  // attempt. A level set up with no seed written first (the play screen sets none) gets a fresh one drawn
  // from the engine's own generator instead of playing on that unseeded generator.
  if (!QVCommon::QVTool::UseSeed())
    QVCommon::QVTool::SetSeed(QVCommon::QVTool::EngineRandomRange(1, std::numeric_limits<int>::max()));
  Seed = QVCommon::QVTool::Seed();
  enabledPump_ = false;
  IcePopCollectCount = 0;
  makingSpecialPiece = false;
  bossEntry = false;
  isBossDeadEffect = false;
  IcecreamConeCollectCount = 0;
  ExtraScore = false;
  JewelMatchCounts.fill(0);
  SpecialMatchCounts.fill(0);
  BlockerCounts.fill(0);
  while (!performPowerWaitingQueue_.empty()) {
    performPowerWaitingQueue_.front()->Remove();
    performPowerWaitingQueue_.pop_front();
  }
  for (rt::GameObject* go : abandonList_)
    if (go) QVPool::Abandon(go);
  abandonList_.clear();
  removeLineBreakerGuide();
  ExplodedBomb = false;
  RocketBombAnimatingCount = 0;
  EscapedPenguin = false;
  PenguinMatchCount = 0;
  CupcakeMatchCount = 0;
  FairyMatchCount = 0;
  MagicBubbleDestroyCount = 0;
  // A move flag or a link left by an interrupted turn of the previous level would run that turn's
  // phases, or hold the input, on the new board.
  PlayMoved = false;
  selectedBoard_.clear();
  roundMatchBoards_.clear();
  mouseState = INPUT_STATE::NONE;
  if (CoinBag* bag = CoinBag::Current) {
    // Recycled: the next level has no bag until one comes out of its cave.
    CoinBag::Current = nullptr;
    QVPool::Abandon(bag->gameObject());
  }
  if (Boss* boss = Boss::Current) boss->Recycle();
  // A hint of the level before names cells that now hold other pieces.
  Hints()->StopHint();
  if (level) {
    bossHealth_ = level->bossHealth;
    YetiHealth = level->isYetiGame ? std::max(0, level->yetiHealth) : 0;
    CheckLevelValues(*level);
  }

  SetupBoard(level);
  for (GamePump* phase : resetOrder_) phase->ResetPump();
  if (level) CheckLevelEnd(*level);
  QKVRelay::FireOnGameReady();
  pump_ = dropPump;
  state_ = QKV_GAMESTATE::PENDING;
}

// ---- Start, pause, end, continue ----

void GameManager::StartTimer() {
  CancelInvoke("Timer");
  InvokeRepeating("Timer", kTimerPeriod, kTimerPeriod);
}

void GameManager::StartGame() {
  Debugger::Assert(state_ == QKV_GAMESTATE::PENDING, "GameManager.StartGame : State is not 'PENDING'.");
  // One turn loop: a reset for a screenshot keeps the routines, and with them a loop already running.
  if (!pumpRoutine_.IsRunning()) pumpRoutine_ = StartCoroutine(CoPump());
  if (currentLevel_ && currentLevel_->isTimerGame) StartTimer();
  QKVRelay::FireOnGameStart();
  state_ = QKV_GAMESTATE::PLAY;
  canMove_ = true;
}

void GameManager::Pause() {
  if (state_ != QKV_GAMESTATE::PAUSE) pausedFrom_ = state_;
  state_ = QKV_GAMESTATE::PAUSE;
  SetCanMove(false);
}

void GameManager::Resume() {
  // Back to where the pause was taken: a pause in bonus time, the final ribbon or the shuffle resumes
  // there, and must not hand the level to the clear phase in PLAY a second time.
  if (state_ == QKV_GAMESTATE::PAUSE) state_ = pausedFrom_;
  canMove_ = true;
  if (std::exchange(bonusOnResume_, false) && state_ == QKV_GAMESTATE::FINAL) StartCoroutine(CoBonusTime());
}

void GameManager::EndGame(GAMEOVER_REASON reason) {
  SetCanMove(false);
  StopAllCoroutines();
  CancelInvoke("Timer");
  GameoverReason = reason;
  state_ = QKV_GAMESTATE::OVER;
}

void GameManager::EndGame(GAMEOVER_REASON reason, bool isWin, int grade) {
  EndGame(reason);
  QKVRelay::FireOnGameOver(isWin, grade, score_);
}

void GameManager::ContinueGame() {
  // Only an ended level continues: anywhere else the turn loop still runs, and a second one would
  // advance every phase twice a frame.
  if (state_ != QKV_GAMESTATE::OVER) {
    Debugger::Assert(false, "GameManager.ContinueGame : State is not 'OVER'.");
    return;
  }
  ExplodedBomb = false;
  enabledPump_ = false;
  EscapedPenguin = false;
  if (currentLevel_ && currentLevel_->isTimerGame) StartTimer();
  AllocateContinueItems();
  ++levelEpoch_;
  pump_ = dropPump;
  state_ = QKV_GAMESTATE::PLAY;
  canMove_ = true;
  // A loop that has not yet seen OVER (the state was set without EndGame) ends here, not beside the new one.
  StopCoroutine(pumpRoutine_);
  pumpRoutine_ = StartCoroutine(CoPump());
}

rt::Routine GameManager::CoPump() {
  if (enabledPump_) co_return;
  enabledPump_ = true;
  while (true) {
    if (state_ == QKV_GAMESTATE::OVER) {
      enabledPump_ = false;
      co_return;
    }
    co_yield nullptr;
    if (state_ == QKV_GAMESTATE::PLAY || state_ == QKV_GAMESTATE::BONUS) {
      const unsigned epoch = levelEpoch_;
      GamePump* next = pump_->Next();
      if (epoch == levelEpoch_ && next) pump_ = next;
    }
  }
}

void GameManager::InitTween() {
  tw::Complete("BLOCK_POINT", false);
  tw::Kill("ROCKETBOMB");
}

bool GameManager::IsInOrderTutorial() const {
  const std::vector<Point>& prescribed = Tutorial()->TutorialInOrderBlks();
  if (prescribed.empty()) return true;
  if (selectedBoard_.size() > prescribed.size()) return false;
  for (size_t i = 0; i < selectedBoard_.size(); ++i)
    if (!selectedBoard_[i] || selectedBoard_[i]->PT != prescribed[i]) return false;
  return true;
}

void GameManager::Timer() {
  if (state_ == QKV_GAMESTATE::PAUSE) return;
  PlayTime += 1.f;
  const float given = currentLevel_ ? currentLevel_->givenTime : 0.f;
  QKVRelay::FireOnChangeRemainTime(std::max(0.f, given + ExtraTimes - PlayTime));
}

// ---- State properties ----

void GameManager::SetMoves(int value) {
  if (value == moves_) return;
  moves_ = value;
  const Data::Level* level = currentLevel_;
  if (!level) return;
  if (moves_ == 1 && level->record().StraightFailCount == 0 && !level->record().Cleared) {
    std::string elapsed = "00:00:00";
    if (auto watch = ModuleStack::StopwatchManager::GetStopwatch(STOPWATCH_KEY)) elapsed = watch->Display();
    Pallomir::PlatformServices::CallLogEvent("FirstMove", {elapsed, std::to_string(level->GlobalIndex())});
  }
  if (!level->isTimerGame) QKVRelay::FireOnChangeRemainMove(ExtraMoves + level->allowedMoves - moves_);
}

bool GameManager::CanMove() const { return TakesLinkInput() && IsAllBoardStable(); }

void GameManager::SetCanMove(bool value) {
  if (value == canMove_) return;
  canMove_ = value;
  if (!value) Hints()->StopHint();
}

void GameManager::SetBossHealth(int value) {
  if (value == bossHealth_) return;
  const int previous = bossHealth_;
  bossHealth_ = value;
  QKVRelay::FireOnChangeBossHealth(value, value - previous);
}

void GameManager::SetReadiedFrog(Board* cell) {
  readiedFrog_ = cell;
  if (cell)
    SetCanMove(false);
  else
    canMove_ = true;
  if (OnEnableFrogJump) OnEnableFrogJump(cell != nullptr);
}

std::string GameManager::LastStageNameForGA() {
  const std::string name = Pallomir::Profile::LastStageName();
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '/' || c == '@') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  auto number = [](const std::string& text, int& out) {
    try {
      size_t used = 0;
      out = std::stoi(text, &used);
      return used > 0;
    } catch (...) {
      return false;
    }
  };
  int theme = 0, index = 0;
  if (parts.size() < 3) {
    Debugger::LogError("GameManager.LastStageNameForGA : Index was outside the bounds of the array.");
    return "initial";
  }
  // A part that is not a number (a damaged profile) gives the same answer as a short name.
  if (!number(parts[1], theme) || !number(parts[2], index)) return "initial";
  char text[32];
  std::snprintf(text, sizeof text, "%d:%03d", theme, index);
  std::string out(text);
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}
