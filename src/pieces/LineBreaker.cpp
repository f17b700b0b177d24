#include "pieces/LineBreaker.h"

#include "engine/GameManager.h"
#include "engine/QKVUtils.h"

LineBreaker::LineBreaker(Board* owner, TYPE type, bool isGuide, bool isCreateEffect)
    : owner_(owner), type_(type), isGuide_(isGuide) {
  Reset(type, isCreateEffect);
}

void LineBreaker::Reset(TYPE type, bool /*isCreateEffect*/) {
  type_ = type;
  state_ = STATE::WAIT;
  removed_ = false;
  if (const GameManager* gm = QKVUtils::GM) velocity = gm->startVelocity;
}

void LineBreaker::WaitingDestroy(float /*delay*/) { state_ = STATE::WAIT; }

void LineBreaker::Remove() { removed_ = true; }
