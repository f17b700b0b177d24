/*
 * Keeps the shared pointer to the current bag from outliving its object.
 */
#include "pieces/CoinBag.h"

#include "runtime/Reset.h"

CoinBag* CoinBag::Current = nullptr;

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "CoinBag", &CoinBag::ResetForTests);

void CoinBag::OnDestroy() {
  // Destroying an older bag leaves a newer one's pointer in place.
  if (Current == this) Current = nullptr;
}
