#pragma once
// The coin bag over a yeti cave. Here only what the other kinds ask of it: whether one is on the
// board. Its throwing and its view belong with the coin bag's own issue and are added to this class.
#include "framework/pool/QVRecycler.h"

class CoinBag : public QVRecycler {
  RT_COMPONENT(CoinBag, QVRecycler, "Puzzle.CoinBag")

 public:
  // The bag now on screen, or none.
  static CoinBag* Current;
  static void ResetForTests() { Current = nullptr; }

  void OnDestroy() override;
};
