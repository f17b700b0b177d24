// Link input and the match resolution of the controller. The player presses a piece, drags through
// neighbours of one colour (stepping back, closing a loop) and releases; the release accepts the link
// as a move or throws it away. While the link is drawn the line follows it, the other colours dim, a
// preview shows the token a long link would leave, guide lines show the rays of the tokens in it and
// the first cell shows when a loop could close. The rules themselves are LinkRules'; what an accepted
// link does to the board is MatchResolution's.
#include <algorithm>

#include "engine/Board.h"
#include "engine/BoardPanel.h"
#include "engine/GameManager.h"
#include "engine/GamePiece.h"
#include "engine/HintHandler.h"
#include "engine/ITutorial.h"
#include "engine/LineHandler.h"
#include "engine/LinkRules.h"
#include "engine/QKVRelay.h"
#include "framework/pool/QVPool.h"
#include "framework/sound/QVSoundHelper.h"
#include "pieces/effects/ParticlePlayer.h"
#include "runtime/GameObject.h"
#include "runtime/tween/Tweens.h"

namespace {
constexpr int kMinimumLink = 3;
constexpr size_t kPreviewLength = 5;
constexpr float kFlashDepth = 10.f;
}  // namespace

// Input stops with the limit: once a timed level's time is up (or the last move is spent) no link is
// taken, and the idle phase hands the level to its end decision.
bool GameManager::TakesLinkInput() const { return state_ == QKV_GAMESTATE::PLAY && canMove_ && !IsOverTimeOrMove(); }

// ---- Press, drag, release ----

void GameManager::OnMouseDownEvent(Point pt) {
  Board* bd = Item(pt);
  if (!TakesLinkInput() || !isStable_ || !IsIdlePump() || !bd || !bd->IsMatchable()) return;
  // One pointer at a time: a press while a link is still being drawn means the gesture before ended
  // without its release (the application lost the pointer). That link is abandoned, not kept for ever.
  if (!pendingRelease_ && (mouseState == INPUT_STATE::DOWN || mouseState == INPUT_STATE::DRAG)) CancelSelect();
  if (!selectedBoard_.empty() || pendingRelease_ || PlayOverlay()->equipment() != GAME_ITEM::NONE) return;
  mouseState = INPUT_STATE::DOWN;
  selectedBoard_.push_back(bd);
  bd->Piece()->Bounce();
  QVSoundHelper::Play("drag", false, 1.f);
  Hints()->StopHint();
  HighLightSameColor(bd->ColorIndex());
}

void GameManager::OnMouseEnterEvent(Point pt) {
  if (mouseState != INPUT_STATE::DOWN && mouseState != INPUT_STATE::DRAG) return;
  if (!TakesLinkInput() || pendingRelease_ || selectedBoard_.empty()) return;
  Board* t = Item(pt);
  if (!t || !CanSelectPiece(pt)) return;
  if (IsBlocked(selectedBoard_.back(), t) || !t->IsMatchable()) return;
  const auto at = std::find(selectedBoard_.begin(), selectedBoard_.end(), t);
  if (at == selectedBoard_.end()) {
    if (!roundMatchBoards_.empty()) return;
    selectedBoard_.push_back(t);
    t->Piece()->Bounce();
    QVSoundHelper::Play("drag", false, 1.f);
    AfterLinkChange(true, pt);
    return;
  }
  QVSoundHelper::Play("drag", false, 1.f);
  const size_t n = selectedBoard_.size();
  if (n >= 2 && t == selectedBoard_[n - 2]) {
    StepBack(1);
  } else if (n >= 3 && t == selectedBoard_[n - 3]) {
    StepBack(2);
  } else {
    LineBreakerGuide(true);
    LoopCheck(t);
    return;
  }
  AfterLinkChange(false, pt);
}

void GameManager::StepBack(int cells) {
  for (int i = 0; i < cells && !selectedBoard_.empty(); ++i) {
    if (GamePiece* gp = selectedBoard_.back()->Piece()) gp->Bounce();
    selectedBoard_.pop_back();
  }
}

void GameManager::AfterLinkChange(bool grew, Point entered) {
  mouseState = INPUT_STATE::DRAG;
  if (lineHandler) lineHandler->MakeLine(selectedBoard_);
  ShowLineBreakerEffect();
  LineBreakerGuide(true);
  if (grew) CheckSpecialPiece(entered);
  LoopCheck(Item(entered));
}

void GameManager::LoopCheck(Board* entered) {
  Board* first = selectedBoard_.empty() ? nullptr : selectedBoard_.front();
  if (!first) return;
  if (!IsRoundMatchable(first, entered)) {
    first->HideRoundMatchEffect();
    roundMatchBoards_.clear();
    return;
  }
  first->ShowRoundMatchEffect();
  if (entered != first) return;
  selectedBoard_.push_back(first);
  mouseState = INPUT_STATE::DRAG;
  if (lineHandler) lineHandler->MakeLine(selectedBoard_);
  ShowLineBreakerEffect();
  removeLineBreakerGuide();
}

void GameManager::OnMouseUpEvent(Point) {
  if (mouseState != INPUT_STATE::DOWN && mouseState != INPUT_STATE::DRAG) return;
  if (pendingRelease_) return;
  // The level left play while the link was drawn: nothing may stay drawn or half-made.
  if (!TakesLinkInput()) {
    CancelSelect();
    return;
  }
  // The board is still settling: the release is kept, the link and its line stay, and the idle phase
  // decides it as soon as it finds the board stable with nothing to drop (SettlePendingRelease). An
  // accepted link must go straight to the match phase: a drop first would end the turn and clear the
  // link while its cells are still selected.
  const bool dropPending = std::any_of(boards_.begin(), boards_.end(), [](const Board* b) { return b->IsNeedDropCheck; });
  if (!isStable_ || !IsIdlePump() || !IsAllBoardStable() || dropPending) {
    pendingRelease_ = true;
    return;
  }
  DecideRelease();
}

void GameManager::SettlePendingRelease() {
  if (!pendingRelease_) return;
  pendingRelease_ = false;
  if (TakesLinkInput())
    DecideRelease();
  else
    CancelSelect();
}

void GameManager::DecideRelease() {
  pendingRelease_ = false;
  if (selectedBoard_.empty()) {
    mouseState = INPUT_STATE::UP;
    return;
  }
  const int minimum = Tutorial()->IsActive() ? TutorialBlksCount : kMinimumLink;
  selectedBoard_.front()->HideRoundMatchEffect();
  // A kept release is decided on what the cells hold now: a link that falls broke is no move.
  const bool rejected = static_cast<int>(selectedBoard_.size()) < minimum || IsNotMatchable(selectedBoard_) ||
                        !IsInOrderTutorial() || !LinkRules::IsDrawable(selectedBoard_);
  if (rejected) {
    for (Board* b : selectedBoard_)
      if (GamePiece* gp = b->Piece()) gp->Bounce();
    selectedBoard_.clear();
    roundMatchBoards_.clear();
  } else {
    for (Board* b : selectedBoard_) {
      b->SetState(Board::STATE::STABLE);
      b->IsSelected = true;
    }
    OnPlayerMove();
  }
  mouseState = INPUT_STATE::UP;
  ClearLinkFeedback();
}

void GameManager::CancelSelect() {
  // An accepted link waits for the match phase; dropping it would lose the move's cells.
  if (mouseState != INPUT_STATE::DOWN && mouseState != INPUT_STATE::DRAG) return;
  pendingRelease_ = false;
  if (!selectedBoard_.empty()) selectedBoard_.front()->HideRoundMatchEffect();
  for (Board* b : selectedBoard_)
    if (GamePiece* gp = b->Piece()) gp->Bounce();
  selectedBoard_.clear();
  roundMatchBoards_.clear();
  mouseState = INPUT_STATE::UP;
  ClearLinkFeedback();
}

void GameManager::OnPieceReplaced(const Board* bd) {
  // Something outside the turn (a coin landing from the coin bag, a hit that is no match) changed a cell
  // of the link being drawn: the link no longer holds what was drawn, and when the cell is the first one
  // its old view, the one the release would reach, is gone, so no release would ever decide the link.
  if (mouseState != INPUT_STATE::DOWN && mouseState != INPUT_STATE::DRAG) return;
  if (std::find(selectedBoard_.begin(), selectedBoard_.end(), bd) != selectedBoard_.end()) CancelSelect();
}

void GameManager::ClearLinkFeedback() {
  if (lineHandler) lineHandler->ResetLine();
  HighLightSameColor(-1);
  removeLineBreakerGuide();
  ClearLineEffects();
}

void GameManager::CreateSpecialPiece() {
  // The end of a turn drops the link it resolved. A link the player is drawing meanwhile (the turn was
  // a refill that began after the press) is not that link and stays.
  if (mouseState == INPUT_STATE::DOWN || mouseState == INPUT_STATE::DRAG || pendingRelease_) return;
  selectedBoard_.clear();
}

void GameManager::OnPlayerMove() {
  Hints()->StopHint();
  SetMoves(moves_ + 1);
  PlayMoved = true;
  if (!selectedBoard_.empty()) LastColorIndex = selectedBoard_.front()->ColorIndex();
  QKVRelay::FireOnPlayerMove();
}

// ---- The rules, on the controller's link ----

bool GameManager::CanSelectPiece(Point pt) const {
  return LinkRules::CanSelectPiece(selectedBoard_, !roundMatchBoards_.empty(), Item(pt));
}

bool GameManager::IsBlocked(const Board* a, const Board* b) const { return LinkRules::IsBlocked(a, b); }

bool GameManager::IsRoundMatchable(Board* first, Board* entered) {
  return LinkRules::IsRoundMatchable(*this, selectedBoard_, first, entered, roundMatchBoards_, enclosedScratch_);
}

bool GameManager::IsNotMatchable(std::span<Board* const> cells) const { return LinkRules::IsNotMatchable(cells); }
bool GameManager::IsAllPackages(std::span<Board* const> cells) const { return LinkRules::IsAllPackages(cells); }
bool GameManager::IsAllJamJar(std::span<Board* const> cells) const { return LinkRules::IsAllJamJar(cells); }

LineBreaker::TYPE GameManager::GetLineBreakerType(std::span<Board* const> link) const {
  return LinkRules::GetLineBreakerType(link);
}

// ---- Feedback ----

void GameManager::HighLightSameColor(int colorIndex) {
  for (Board* b : boards_) {
    if (!b->IsFilled()) continue;
    if (b->IsMatchable() && b->ColorIndex() == colorIndex) continue;
    b->Piece()->HighLightSameColor(colorIndex);
  }
}

void GameManager::ShowLineBreakerEffect() {
  if (selectedBoard_.size() < 3) {
    ClearLineEffects();
    return;
  }
  const int k = static_cast<int>(std::count_if(selectedBoard_.begin(), selectedBoard_.end(),
                                               [](const Board* b) { return b->HasLineBreaker(); }));
  if (k == lineEffectCount) return;
  ClearLineEffects();
  lineEffectCount = k;
  for (Board* b : selectedBoard_)
    if (LineBreaker* token = b->Breaker()) LineBreakerEffect(token);
}

void GameManager::LineBreakerEffect(LineBreaker* token) {
  if (!token) return;
  const rt::Vector3 at = token->Position();
  switch (token->Type()) {
    case LineBreaker::TYPE::Horizontal: CreateGuideLine(at, 0.f); break;
    case LineBreaker::TYPE::Vertical: CreateGuideLine(at, 90.f); break;
    case LineBreaker::TYPE::DiagonalLeft: CreateGuideLine(at, -45.f); break;
    case LineBreaker::TYPE::DiagonalRight: CreateGuideLine(at, 45.f); break;
    case LineBreaker::TYPE::Cross:
      CreateGuideLine(at, 0.f);
      CreateGuideLine(at, 90.f);
      break;
    case LineBreaker::TYPE::X:
      CreateGuideLine(at, 45.f);
      CreateGuideLine(at, -45.f);
      break;
    case LineBreaker::TYPE::All:
      for (float angle : {0.f, 90.f, 45.f, -45.f}) CreateGuideLine(at, angle);
      break;
    case LineBreaker::TYPE::None: break;
  }
}

void GameManager::CreateGuideLine(const rt::Vector3& position, float angle) {
  rt::GameObject* line = QVPool::GetItem("GuideLine", transform());
  if (!line) return;
  line->transform()->SetPosition(position);
  line->transform()->SetRotation(rt::Quaternion::Euler(0.f, 0.f, angle));
  lineEffects_.push_back(line);
}

void GameManager::ClearLineEffects() {
  if (lineEffects_.empty()) return;
  for (rt::GameObject* line : lineEffects_)
    if (line && QVPool::IsOccupied(line)) QVPool::Abandon(line);
  lineEffects_.clear();
  lineEffectCount = 0;
}

void GameManager::LineBreakerGuide(bool) {
  removeLineBreakerGuide();
  if (selectedBoard_.size() < kPreviewLength) return;
  breakerGuide = NewLineBreaker(selectedBoard_.back(), GetLineBreakerType(selectedBoard_), true, true);
}

void GameManager::CheckSpecialPiece(Point pt) {
  const size_t n = selectedBoard_.size();
  if (n != 5 && n != 7 && n != 10) return;
  Board* bd = Item(pt);
  if (!bd) return;
  if (auto* flash = QVPool::GetItem<ParticlePlayer>("SpecialBlockAppear", transform())) {
    rt::Vector3 at = bd->Position();
    at.z -= kFlashDepth;
    flash->transform()->SetPosition(at);
    flash->Play(true);
  }
}

// ---- Match resolution ----

void GameManager::CreateLineBreaker(std::span<Board* const> link, float delay) {
  MatchResolution::CreateLineBreaker(this, link, delay);
}

void GameManager::CreateLineBreakerByRoundMatch(std::span<Board* const> link) {
  MatchResolution::CreateLineBreakerByRoundMatch(this, link, roundMatchBoards_);
}

void GameManager::SplashHit(std::span<Board* const> baseBoards, float roundMatchDelay) {
  MatchResolution::SplashHit(this, baseBoards, roundMatchDelay, splashScratch_);
}

std::vector<Board*> GameManager::GetAroundBoards(std::span<Board* const> baseBoards) const {
  std::vector<MatchResolution::Splash> around;
  MatchResolution::GetAroundBoards(baseBoards, false, around);
  std::vector<Board*> out;
  out.reserve(around.size());
  for (const auto& s : around) out.push_back(s.first);
  return out;
}

void GameManager::PlaySoundSequence(const char* clipName, int count, float delay, float volume) {
  MatchResolution::PlaySoundSequence(this, clipName, count, delay, volume);
}

// ---- Level reset ----

void GameManager::ResetMoveState() {
  rt::tw::Kill(MatchResolution::MoveTweenId(this));
  // Tokens still firing or waiting are dropped with their views; those on cells go with the cells too.
  for (auto& token : breakerStore_)
    if (!token->IsRemoved()) token->Remove();
  gainFlights_.Reset();
  if (!selectedBoard_.empty()) selectedBoard_.front()->HideRoundMatchEffect();
  pendingRelease_ = false;
  if (lineHandler) {
    lineHandler->StopLineRoutine();
    lineHandler->ResetLine();
  }
  ClearLineEffects();
}
