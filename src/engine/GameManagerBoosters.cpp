// The pre-level and continue boosters as the controller places them, and the limits they raise. Each
// recorded booster is applied once and its flag cleared. The timed steps are tween sequences under one
// id of the controller, so the next level's reset stops them; the score booster's routine is the
// controller's and stops with its routines.
#include <algorithm>

#include "engine/GameManager.h"
#include "engine/ITutorial.h"
#include "engine/QKVRelay.h"
#include "engine/QKVUtils.h"
#include "engine/RandomOrder.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "leveldata/LevelTree.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/tween/Tweens.h"

namespace tw = rt::tw;

namespace {

// Reads and clears in one step, so a second call for the same item returns false.
// AllocateStartItems and AllocateContinueItems both take MOVE: whichever runs first uses it up.
bool TakeFlag(START_ITEM item) {
  bool& flag = GameManager::startItems[static_cast<size_t>(item)];
  const bool was = flag;
  flag = false;
  return was;
}

// The first pre-level booster tutorial puts the score booster's tokens on these two cells.
constexpr int kTutorialCrossCell = 75;
constexpr int kTutorialXCell = 78;

}  // namespace

long long GameManager::BoosterTweenId() const { return QKVUtils::ViewTweenId(this, 5); }

void GameManager::AllocateStartItems(const FixedDict* /*fixedDict*/) {
  if (TakeFlag(START_ITEM::BOMB)) PlayOverlay()->AllocateStartBombItem();
  if (TakeFlag(START_ITEM::MOVE)) {
    // The hand starts before the first move is added and stops just after the third, at 2.91 s.
    // The flag is already cleared here, so a sequence stopped partway does not add its remaining
    // moves later.
    tw::NewSequence()
        ->InsertCallback(2.1f, [this] { PlayOverlay()->AnimateMoreMoveHand(3); })
        ->InsertCallback(2.2f, [this] { AddExtraMoves(1); })
        ->InsertCallback(2.55f, [this] { AddExtraMoves(1); })
        ->InsertCallback(2.9f, [this] { AddExtraMoves(1); })
        ->InsertCallback(2.91f, [this] { PlayOverlay()->StopMoreMoveHand(); })
        ->SetId(BoosterTweenId())
        ->SetTarget(this);
  }
  if (TakeFlag(START_ITEM::SCORE)) {
    std::vector<Board*> targets;
    const int global = currentLevel_ ? currentLevel_->GlobalIndex() : 0;
    if (Tutorial()->GetBoostItemTutorialStage(global) == -1) {
      targets = {Item(kTutorialCrossCell), Item(kTutorialXCell)};
    } else {
      // Returning true goes on to the next cell and false ends the walk. A board with fewer than
      // two suitable cells simply yields fewer targets.
      RandomOrder::Visit(kCellCount, [&](int i) {
        Board* b = boards_[static_cast<size_t>(i)];
        if (!IsNormalKind(b->PD()) || b->HasLineBreaker()) return true;
        if (targets.size() == 2) return false;
        targets.push_back(b);
        return true;
      });
    }
    StartCoroutine(CoGenerateSpecialArrow(std::move(targets)));
  }
}

// The list is taken by value because the routine outlives its caller: it must own the targets
// across the waits.
rt::Routine GameManager::CoGenerateSpecialArrow(std::vector<Board*> targets) {
  co_yield rt::WaitForSeconds{2.1f};
  for (size_t p = 0; p < targets.size(); ++p) {
    Board* bd = targets[p];
    // A missing cell is skipped without a wait but still counts in p, so the second target gets
    // its X token even when the first is null.
    if (!bd) continue;
    PlaceToken(bd, p % 2 == 0 ? LineBreaker::TYPE::Cross : LineBreaker::TYPE::X);
    if (LineBreaker* token = bd->Breaker()) token->SetState(LineBreaker::STATE::STABLE);
    co_yield rt::WaitForSeconds{0.2f};
  }
}

// Also used by bonus time through CreateLineBreakerPerBonus. The cell must not be null; the effect
// is optional, and without one from the pool the token is still placed.
void GameManager::PlaceToken(Board* bd, LineBreaker::TYPE type) {
  bd->ResetBreaker(type);
  QVSoundHelper::Play("create_linebreaker", false, 1.f);
  if (auto* effect = QVPool::GetItem<ParticlePlayer>("ConvertToSpecial", transform())) {
    effect->transform()->SetLocalPosition(bd->LocalPosition());
    effect->Play(true);
  }
}

void GameManager::AllocateContinueItems() {
  auto addMoves = [this](int count) {
    PlayOverlay()->AnimateMoreMoveHand(count);
    // The first move is added at once and the rest follow every 0.35 s. For a count of 5 they come
    // at 0.35, 0.7, 1.05 and 1.4 s, and the hand stops at 1.75 s.
    AddExtraMoves(1);
    tw::Sequence* seq = tw::NewSequence();
    for (int k = 1; k < count; ++k) seq->InsertCallback(0.35f * static_cast<float>(k), [this] { AddExtraMoves(1); });
    seq->InsertCallback(0.35f * static_cast<float>(count), [this] { PlayOverlay()->StopMoreMoveHand(); });
    seq->SetId(BoosterTweenId())->SetTarget(this);
  };
  if (TakeFlag(START_ITEM::MOVE)) addMoves(3);
  if (TakeFlag(START_ITEM::CONTINUE_MOVE)) addMoves(5);
}

void GameManager::AddExtraMoves(int addMoves) {
  QVSoundHelper::Play("move_extra", false, 1.f);
  // Raises the limit and leaves the moves made untouched: with 20 allowed and 20 made, one extra
  // move reports 1 remaining.
  ExtraMoves += addMoves;
  QKVRelay::FireOnChangeRemainMove(AllowedMoves() - moves_);
}

void GameManager::AddExtraTimes(float addTimes) {
  ExtraTimes += addTimes;
  const float given = currentLevel_ ? currentLevel_->givenTime : 0.f;
  // Clamped for display: 60 s given plus 15 extra at a play time of 80 reports 0, not -5.
  QKVRelay::FireOnChangeRemainTime(std::max(0.f, given + ExtraTimes - PlayTime));
}

bool GameManager::DidGameOverByTimeBomb() const {
  return std::any_of(boards_.begin(), boards_.end(), [](const Board* b) {
    // IsFilled comes first because the piece is read after it. ShowExplosion picks its bombs by
    // the same test.
    return b->IsFilled() && b->PD()->Is(Data::PieceCode::TimeBombPiece) && b->Piece()->FallBackTime() <= 0;
  });
}
