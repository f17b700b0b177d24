#pragma once
// The one spawn decision of the level pieces that come onto the board instead of a normal piece: the
// time bomb, spiral snow, mystery piece, chameleon, fairy, the two treasures and the two spawned
// blockers. None is drawn at random. Each kind counts the level's moves, keeps a budget per turn and
// answers from the level's spawn fields whether a piece is due now.
//
// A spawning kind derives from SpawningPiece. Its numbers come from the table in SpawnRule.cpp, looked
// up by the kind's level code: the entry switch, the column list, the further conditions, the moves
// needed, the minimum and maximum on the board and the budget per turn. Its counters live on this
// base (the two treasures share one set). The pieces on the board are counted by the kind's views
// (SpawnedBlock with `countAs` the kind's code).
//
// Who asks:
// - a plain creator and the top of a column ask every registered kind, the last registered first,
//   for GetSpawnableDefinition(point): the entry switch and the column test come first, so a refused
//   entry leaves the counters alone;
// - the creator variants ask IsChanceOfSpawn() of a fixed kind: no entry switch, no column test.
//
// The counters follow the relay: OnGameReady starts a level afresh, OnPlayerMove counts a move while
// fewer than the maximum stand on the board, OnBoardStable (the end of a turn) restores the budget and,
// after a turn in which the kind spawned, restarts the move count.
#include <vector>

#include "engine/PieceDefinition.h"

namespace Data {
class Level;
}

// The counters of a kind (or of a group of kinds that share them).
struct SpawnCounter {
  int moves = 0;            // moves counted towards the next spawn
  bool spawned = false;     // a piece was made since the last end of turn
  int spawnableCount = 0;   // budget left in this turn; the minimum rule may take it below 0
  bool refusedThisTurn = false;  // refuses until the end of the turn (a spiral snow was destroyed)
};

// A kind's rule on one level, as the table reads it.
struct SpawnNumbers {
  // How the column list is read: no test; a listed column (any column without a list); a listed
  // column (never without a list).
  enum class Columns { None, ListOrAny, ListOrNever };

  bool known = false;  // the level has a rule for the kind; otherwise nothing counts and nothing spawns
  bool entry = false;  // the entry switch (asked by plain creators and column tops only)
  Columns columnRule = Columns::None;
  const std::vector<int>* columns = nullptr;  // x coordinates 0..8, in the level record
  bool further = true;                        // the further conditions of the chance rule hold now
  int movesNeeded = 0;
  bool hasMinimum = true;
  int minimum = 0;
  int maximum = 0;
  int budget = 0;  // per turn

  // The column test for column x.
  bool AllowsColumn(int x) const;
};

class SpawningPiece : public PieceDefinition {
  RT_COMPONENT(SpawningPiece, PieceDefinition, "Puzzle.SpawningPiece")

 public:
  // The chance rule: true when a piece is due now; the budget and `spawned` are then already updated.
  bool IsChanceOfSpawn() override;
  // The column test, then the chance rule.
  bool IsChanceOfSpawn(Point pt) override;
  // This kind when its entry switch is on, pt passes the column test and the chance rule says yes.
  PieceDefinition* GetSpawnableDefinition(Point pt) override;
  // The kinds with a single look (treasures, spiral snow, blockers) answer 0; the others a colour by
  // the level's weights within their skins.
  int GetColorIndex() override;

  // The kind's numbers on the current level (none without a level).
  virtual SpawnNumbers Numbers() const;
  // A kind's own say on top of the table (the treasures: whether the level still needs one).
  virtual bool KindAllows() { return true; }

  // Pieces of the kind on the board (the treasures: ice pops and ice-cream cones together).
  int OnBoard() const;
  SpawnCounter& Counter();
  const SpawnCounter& Counter() const { return const_cast<SpawningPiece*>(this)->Counter(); }
  // No more spawns of the kind until the end of the turn.
  void RefuseForThisTurn() { Counter().refusedThisTurn = true; }

  // ---- Relay handlers (subscribed while the kind is enabled) ----
  void OnGameReady();
  void OnPlayerMove();
  void OnBoardStable();

  void OnEnable() override;
  void OnDisable() override;

  // The shared counters of the treasures; the reset of the puzzle layer clears them.
  static void ResetStatics();

 protected:
  SpawningPiece() = default;

 private:
  // The kind that runs the handlers for its group (itself when it shares nothing).
  bool Leads() const;
  SpawnCounter own_;
  int handlers_[3] = {0, 0, 0};
};

namespace SpawnTable {

// Whether pieces of the kind of that code can be spawned (it has a row in the table).
bool IsSpawnable(Data::PieceCode code);
// The row of that code read from the level; `known` false for a kind without a row, a level without
// the kind's rule, or numbers below 0 (logged once).
SpawnNumbers Read(Data::PieceCode code, const Data::Level& level, const SpawningPiece& kind);

}  // namespace SpawnTable
