#pragma once
// Start boosters the player was given before the ready popup opens (the fail popup's "retry" video pays
// a bomb): the ready popup's Play records them with its own boosters and then forgets them, so they reach
// the next level played whatever its toggles say. Cleared by the runtime's reset.
class ReadyRewards {
 public:
  static bool PendingBomb();
  static void GrantBomb();
  // Takes the pending bomb (true once per grant).
  static bool TakeBomb();
  static void Clear();
};
