// The end of a turn and of a level: whether the goals are met or the level is lost, the fail step
// with the time-bomb explosion, and the entry into bonus time (the ribbon, then the bonus routine).
#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/GameManager.h"
#include "engine/IBonusRibbon.h"
#include "engine/QKVRelay.h"
#include "framework/diagnostics/Debugger.h"
#include "leveldata/LevelTree.h"

namespace {
bool HasGoal(int needed) { return needed > 0; }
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
  if (level.isBonusGame) return IsOverTimeOrMove();
  return true;
}

bool GameManager::IsOverTimeOrMove() const {
  const Data::Level* level = currentLevel_;
  if (!level) return false;
  if (level->isTimerGame) return PlayTime >= level->givenTime + ExtraTimes;
  return moves_ >= level->allowedMoves + ExtraMoves;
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

int GameManager::AllowedMoves() const { return (currentLevel_ ? currentLevel_->allowedMoves : 0) + ExtraMoves; }
float GameManager::GivenTime() const { return (currentLevel_ ? currentLevel_->givenTime : 0.f) + ExtraTimes; }

int GameManager::GetStarGrade() const {
  if (score_ >= starScores_[2]) return 3;
  if (score_ >= starScores_[1]) return 2;
  if (score_ >= starScores_[0]) return 1;
  return 0;
}


void GameManager::Shuffle() {}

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
  bool exploded = false;
  for (Board* b : GetBoards(Data::PieceCode::TimeBombPiece)) {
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
  if (onComplete) onComplete();
}

// ---- Bonus time ----

void GameManager::ExecuteBonusTime() { StartCoroutine(CoShowClearRibbonPopup()); }

rt::Routine GameManager::CoShowClearRibbonPopup() {
  // Every goal item in the air lands first (not only the first of them).
  while (IsAnimateGain()) co_yield nullptr;
  BonusRibbon()->ShowRibbonBonusPopup([this] { StartCoroutine(CoBonusTime()); });
}

bool GameManager::IsRemainLineBreaker() const {
  return std::any_of(boards_.begin(), boards_.end(), [](const Board* b) { return b->HasLineBreaker(); });
}

bool GameManager::ExistBonusTime() const { return moves_ < AllowedMoves() || IsRemainLineBreaker(); }

// The end of a won level. Turning the moves left into tokens (BONUS) comes with bonus time; until then
// the level goes straight to the score floor and ends with its grade.
rt::Routine GameManager::CoBonusTime() {
  co_yield nullptr;
  if (score_ < starScores_[0]) {
    SetScore(starScores_[0]);
    co_yield rt::WaitForSeconds{0.5f};
  }
  while (!IsFinishDropAndMatch()) co_yield nullptr;
  EndGame(GAMEOVER_REASON::NONE, true, GetStarGrade());
}
