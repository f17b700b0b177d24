/*
 * Keeps the record of a line-breaker token: its kind, state, cell, position, fall speed and
 * removal. Dropping updates the speed and moves the record to the new cell at once, while firing
 * counts the token and marks it removed.
 */
#include "pieces/LineBreaker.h"

#include <algorithm>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "runtime/Reset.h"
#include "runtime/Time.h"

int LineBreaker::firedCount_ = 0;
static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "LineBreaker", &LineBreaker::ResetStatics);

LineBreaker::LineBreaker(Board* owner, TYPE type, bool isGuide, bool isCreateEffect)
    : owner_(owner), type_(type), isGuide_(isGuide) {
  Reset(type, isCreateEffect);
}

// Owner, position and guide flag stay as they were, as does the velocity when there is no
// controller.
void LineBreaker::Reset(TYPE type, bool /*isCreateEffect*/) {
  type_ = type;
  state_ = STATE::WAIT;
  removed_ = false;
  if (const GameManager* gm = QKVUtils::GM) velocity = gm->startVelocity;
}

void LineBreaker::WaitingDestroy(float /*delay*/) { state_ = STATE::WAIT; }

void LineBreaker::Remove() { removed_ = true; }

void LineBreaker::PerformPower() {
  ++firedCount_;
  Remove();
}

void LineBreaker::Drop(Board* cell, Action onComplete) {
  if (const GameManager* gm = QKVUtils::GM) velocity = std::min(gm->maxVelocity, velocity + rt::Time::deltaTime() * gm->gravity);
  // A null cell leaves owner and position alone, yet onComplete still runs.
  if (cell) {
    owner_ = cell;
    position_ = cell->Position();
  }
  if (onComplete) onComplete();
}
