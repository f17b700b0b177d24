#pragma once
// Lets pieces fall into empty cells, refills the board from the top, creators and portals, and fires
// the queued line-breaker tokens: one per pass in play, all together in bonus time, going back to the
// puzzle phase after each so that what a token destroys is resolved and refilled in turn. Entered
// after the candy-jar phase, after a reset or a continue (so a level settles before input) and from
// the clear phase in bonus time.
#include "engine/phases/GamePump.h"

class DropPump : public GamePump {
 public:
  using GamePump::GamePump;
  PUMP_STATE State() const override { return PUMP_STATE::DROP; }
  GamePump* Next() override;

  // Every token on the board becomes STABLE.
  void PrepareForDrop();
  // Queues the first token (in cell order) whose piece is missing or not a normal piece; it fires on a
  // later pass.
  bool IsForcedPerformPower();
  // Fires the first queued token, or every one in bonus time; false when none is queued.
  bool IsTimeToPerformPower();
};
