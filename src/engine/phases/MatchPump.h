#pragma once
// Resolves the link the player released. Once the board has settled it takes the linked cells in the
// order of drawing (a loop's first cell once), has the controller leave the token the link earns or
// arm the loop's tokens, sends pieces of the link into the packages it touches, hits every linked cell
// with a rising delay and extra score, plays the destroy sound and splash-hits the link's neighbours,
// then hands the turn to the puzzle phase.
#include <vector>

#include "engine/phases/GamePump.h"

class MatchPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::MATCH; }
  GamePump* Next() override;

  static constexpr float kTokenAfterLastHit = 0.1f;
  static constexpr float kLoopDelay = 0.3f;

 private:
  void ResolveLink(const std::vector<Board*>& link);
  // Gives each package of the link, lowest durability first, the next durability + 1 normal pieces of
  // the link from where the previous package stopped.
  void FeedPackages(const std::vector<Board*>& link);
  std::vector<Board*> link_;
  std::vector<Board*> packages_;
};
