// The end of a turn and of a level: whether the goals are met or the level is lost, the fail step
// with the time-bomb explosion, and the entry into bonus time (the ribbon, then the bonus routine).
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameManager.h"
#include "engine/IBonusRibbon.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "framework/diagnostics/Debugger.h"
#include "framework/util/QVTool.h"
#include "leveldata/LevelTree.h"

namespace {
bool HasGoal(int needed) { return needed > 0; }
// The colour of score numbers that belong to no piece colour (white).
constexpr int kNeutralScoreColor = 6;
constexpr float kBonusTokenStep = 0.2f;
constexpr float kBonusFireWait = 0.4f;
constexpr float kScoreFloorWait = 0.5f;
}  // namespace

// ---- Goals and limits ----

bool GameManager::IsClearedLevel(const Data::Level& level) const {
  if (!level.puzzleInfos.empty() && PuzzleCount() > 0) return false;
  if (level.isClearChocolateGame && SnowmanCount() != 0) return false;
  if (level.isGetTypesGame && !IsCollectedAllJewel()) return false;
  if (level.isGetTimeBombGame && TimeBombCount() != 0) return false;
  if (level.isPackageGame && PackageCount() != 0) return false;
  if (level.isTreasureGame && TreasuresCollectCount() < TotalRequireTreasureCount()) return false;
  if (level.isSnowGame && SnowCount() != 0) return false;
  if (level.isDoughnutGame && DoughnutCount() != 0) return false;
  if (level.isCageGame && CageCount() != 0) return false;
  if (level.isClearBlockerGame && !IsCollectedAllBlocker()) return false;
  if (level.isPenguinGame && PenguinMatchCount < level.numberOfPenguin) return false;
  if (level.isCupcakeGame && CupcakeMatchCount < level.numberOfCupcake) return false;
  // The goals the list above leaves out: a level of one of them must not clear before it is met.
  if (level.isCandyJarGame && CandyJarCount() != 0) return false;
  if (level.isBossGame && bossHealth_ > 0) return false;
  if (level.isFairyGame && FairyMatchCount < level.numberOfFairy) return false;
  if (level.isSpecialJewelGame && !IsCollectedAllSpecialJewel()) return false;
  if (level.isYetiGame && YetiHealth > 0) return false;
  if (level.isBonusGame) return IsOverTimeOrMove();
  return true;
}

void GameManager::HitYeti(int damage) {
  if (damage <= 0 || YetiHealth <= 0) return;
  YetiHealth = damage >= YetiHealth ? 0 : YetiHealth - damage;
}

void GameManager::CheckLevelEnd(const Data::Level& level) {
  const std::string name = "level " + (level.key.empty() ? std::string("(no key)") : level.key);
  const bool timed = level.isTimerGame;
  if (timed ? !(std::isfinite(level.givenTime) && level.givenTime > 0.f) : level.allowedMoves <= 0)
    PuzzleLog::ErrorOnce(name + (timed ? ": its time limit is not above 0" : ": its move limit is not above 0") +
                         "; the first end of a turn ends it.");
  // A bonus level's goal is to reach its limit.
  if (!level.isBonusGame && IsClearedLevel(level))
    PuzzleLog::ErrorOnce(name + ": none of its goals asks for anything; the first end of a turn clears it.");
}

bool GameManager::IsOverTimeOrMove() const {
  const Data::Level* level = currentLevel_;
  if (!level) return false;
  // A limit that is no number would never be reached: it counts as reached at once.
  if (level->isTimerGame) {
    const float limit = level->givenTime + ExtraTimes;
    return !std::isfinite(limit) || PlayTime >= limit;
  }
  return moves_ >= AllowedMoves();
}

namespace {
// Every goal above 0 reached: targets[k] at most counts[k] (a goal of a level without a level is met).
template <size_t N>
bool AllCollected(const Data::Level* level, const std::vector<int> Data::Level::*targets, const std::array<int, N>& counts,
                  std::string_view assertText) {
  Pallomir::Diagnostics::Debugger::Assert(level != nullptr, assertText);
  if (!level) return true;
  const std::vector<int>& goals = level->*targets;
  for (size_t k = 0; k < N && k < goals.size(); ++k)
    if (HasGoal(goals[k]) && goals[k] > counts[k]) return false;
  return true;
}
}  // namespace

bool GameManager::IsCollectedAllJewel() const {
  return AllCollected(currentLevel_, &Data::Level::numToGet, JewelMatchCounts, "GameManager.IsCollectedAllJewel : Level is null.");
}

bool GameManager::IsCollectedAllSpecialJewel() const {
  return AllCollected(currentLevel_, &Data::Level::specialJewels, SpecialMatchCounts,
                      "GameManager.IsCollectedAllSpecialJewel : Level is null.");
}

bool GameManager::IsCollectedAllBlocker() const {
  return AllCollected(currentLevel_, &Data::Level::blockers, BlockerCounts, "GameManager.IsCollectedAllBlocker : Level is null.");
}

int GameManager::AllowedMoves() const {
  // Saturated: moves added to a limit near the largest int must not wrap it into a limit already passed.
  const std::int64_t sum = std::int64_t{currentLevel_ ? currentLevel_->allowedMoves : 0} + ExtraMoves;
  return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}
float GameManager::GivenTime() const { return (currentLevel_ ? currentLevel_->givenTime : 0.f) + ExtraTimes; }

int GameManager::GetStarGrade() const {
  if (score_ >= starScores_[2]) return 3;
  if (score_ >= starScores_[1]) return 2;
  if (score_ >= starScores_[0]) return 1;
  return 0;
}

// ---- Fail ----

void GameManager::ExecuteFail() {
  const bool timed = currentLevel_ && currentLevel_->isTimerGame;
  if (IsOverTimeOrMove()) {
    EndGame(timed ? GAMEOVER_REASON::TIMER : GAMEOVER_REASON::MOVE);
    QKVRelay::FireOnGameOver(false, 0, score_);
    return;
  }
  if (ExplodedBomb) {
    StartCoroutine(ShowExplosion([this] {
      EndGame(GAMEOVER_REASON::TIMEBOMB);
      QKVRelay::FireOnGameOver(false, 0, score_);
    }));
  }
}

rt::Routine GameManager::ShowExplosion(std::function<void()> onComplete) {
  // A level set up again meanwhile (even one for a screenshot, which keeps the routines) is not
  // ended by the explosion of the level before.
  const unsigned epoch = levelEpoch_;
  bool exploded = false;
  // The cells themselves rather than a list of them: the level's end makes no list.
  for (Board* b : boards_) {
    if (!b->IsFilled() || !b->PD()->Is(Data::PieceCode::TimeBombPiece)) continue;
    GamePiece* gp = b->Piece();
    if (gp->FallBackTime() > 0) continue;
    rt::GameObject* view = gp->GO();
    if (auto* effect = view ? view->GetComponent<IPieceExplosion>() : nullptr) {
      if (!exploded)
        effect->LargeExplosion();
      else
        effect->SmallExplosion();
    }
    exploded = true;
  }
  if (exploded) co_yield rt::WaitForSeconds{1.f};
  if (epoch != levelEpoch_) co_return;
  if (onComplete) onComplete();
}

// ---- Bonus time ----

void GameManager::ExecuteBonusTime() { StartCoroutine(CoShowClearRibbonPopup()); }

rt::Routine GameManager::CoShowClearRibbonPopup() {
  // Every goal item in the air lands first (not only the first of them).
  while (IsAnimateGain()) co_yield nullptr;
  // The ribbon is a popup of the play screen and may close after this level was left: bonus time
  // then belongs to no level and does not start.
  const unsigned epoch = levelEpoch_;
  BonusRibbon()->ShowRibbonBonusPopup([this, epoch] {
    if (epoch != levelEpoch_) return;
    if (state_ == QKV_GAMESTATE::FINAL) {
      StartCoroutine(CoBonusTime());
    } else if (state_ == QKV_GAMESTATE::PAUSE && pausedFrom_ == QKV_GAMESTATE::FINAL) {
      // Closed while the game is paused: bonus time starts when the game resumes, not before and
      // not never (nothing else would move a won level on from FINAL).
      bonusOnResume_ = true;
    }
  });
}

bool GameManager::IsRemainLineBreaker() const {
  return std::any_of(boards_.begin(), boards_.end(), [](const Board* b) { return b->HasLineBreaker(); });
}

bool GameManager::ExistBonusTime() const { return moves_ < AllowedMoves() || IsRemainLineBreaker(); }

namespace {
// A cell that can take a bonus token: a piece that may be destroyed there and no token yet.
bool IsBonusTarget(const Board* b) {
  return b->IsFilled() && !b->HasLineBreaker() && b->Panel() && b->Panel()->IsDestroyablePiece();
}
}  // namespace

Board* GameManager::GetBonusTargetBoard() {
  // Counted, then the drawn one found again: no list to build each time.
  const int count = static_cast<int>(std::count_if(boards_.begin(), boards_.end(), IsBonusTarget));
  if (count == 0) return nullptr;
  int k = QVCommon::QVTool::Rand(0, count);
  for (Board* b : boards_)
    if (IsBonusTarget(b) && k-- == 0) return b;
  return nullptr;
}

bool GameManager::CreateLineBreakerPerBonus(Board* target) {
  if (!target) return false;
  const auto type = static_cast<LineBreaker::TYPE>(QVCommon::QVTool::Rand(0, 4) + 1);
  PlaceToken(target, type);
  IncreaseScore(bonusScore, target->PT, kNeutralScoreColor);
  return true;
}

void GameManager::DestroyLineBreaker() {
  for (Board* b : boards_) {
    LineBreaker* token = b->Breaker();
    if (!token) continue;
    performPowerWaitingQueue_.push_back(token);
    token->WaitingDestroy(0.f);
    b->RemoveBreaker();
  }
}

void GameManager::IncreaseCombo() {
  ++ComboCount;
  QKVRelay::FireOnIncreaseCombo(ComboCount);
}

// A won level: the moves left become tokens worth bonusScore each, every token fires, the score is
// lifted to the first star when below it, and the level ends with its grade.
rt::Routine GameManager::CoBonusTime() {
  if (!ExistBonusTime()) {
    co_yield nullptr;
  } else {
    state_ = QKV_GAMESTATE::BONUS;
    QKVRelay::FireOnStartBonus();
    // A setting of 0 or less would never use the moves up.
    const int perBonus = std::max(1, movesPerBonus);
    int made = 0;
    while (moves_ < AllowedMoves()) {
      if (made >= maxBonusTokens) {
        const std::int64_t left = std::int64_t{AllowedMoves()} - moves_;
        IncreaseScoreOfUnmadeBonus((left + perBonus - 1) / perBonus);
        SetMoves(AllowedMoves());
        QKVRelay::FireOnChangeRemainMove(0);
        break;
      }
      Board* target = GetBonusTargetBoard();
      if (target) {
        if (CreateLineBreakerPerBonus(target)) {
          ++made;
          co_yield rt::WaitForSeconds{kBonusTokenStep};
        }
      } else {
        DestroyLineBreaker();
      }
      // Saturated: the last step of a limit near the largest int must not wrap the count.
      SetMoves(static_cast<int>(std::min<std::int64_t>(std::int64_t{moves_} + perBonus, AllowedMoves())));
      QKVRelay::FireOnChangeRemainMove(AllowedMoves() - moves_);
      if (!target) {
        // The fired tokens free their cells over the next frames; the next move waits for a cell to
        // take its token, or for the board to settle without one (then that move, too, is spent).
        do {
          co_yield nullptr;
        } while (std::none_of(boards_.begin(), boards_.end(), IsBonusTarget) &&
                 !(performPowerWaitingQueue_.empty() && IsAllBoardStable()));
      }
    }
    co_yield rt::WaitForSeconds{kBonusFireWait};
    DestroyLineBreaker();
    co_yield rt::WaitForSeconds{kBonusTokenStep};
    while (!performPowerWaitingQueue_.empty()) co_yield nullptr;
    while (!IsFinishAllBoardWaitDestroy()) co_yield nullptr;
    while (!IsFinishDropAndMatch()) co_yield nullptr;
    co_yield nullptr;
  }
  if (score_ < starScores_[0]) {
    SetScore(starScores_[0]);
    co_yield rt::WaitForSeconds{kScoreFloorWait};
  }
  while (!IsFinishDropAndMatch()) co_yield nullptr;
  EndGame(GAMEOVER_REASON::NONE, true, GetStarGrade());
}
