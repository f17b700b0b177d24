/*
 * Decides whether a special piece may appear during the refill, from the level's numbers and a
 * running counter. SpawnTable::Read turns level fields into SpawnNumbers; GetSpawnableDefinition
 * checks the entry switch and the column, then IsChanceOfSpawn tests the counter and books the
 * spawn. Relay handlers drive the counter: a player move raises its moves, and a stable board
 * renews the budget and restarts the wait after a spawn. The two treasure kinds share one static
 * counter, so only the first enabled one runs those handlers.
 */
#include "pieces/belts/SpawnRule.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/GameManager.h"
#include "engine/PuzzleLog.h"
#include "engine/QKVRelay.h"
#include "leveldata/LevelTree.h"
#include "pieces/belts/SpawnedBlock.h"
#include "runtime/Reset.h"

using Data::PieceCode;

namespace {

// The ice pop and the ice-cream cone share one move counter, one flag and one budget, and are counted
// together on the board. `active` holds the enabled kinds of the group; the first runs the handlers.
struct SpawnGroup {
  SpawnCounter counter;
  std::vector<SpawningPiece*> active;
};
// The pointers in its active list are not owned: OnEnable adds a kind and OnDisable must take it
// out again, or the list would keep a dangling pointer.
SpawnGroup treasures;

bool IsTreasure(int code) {
  return code == static_cast<int>(PieceCode::IcePopPiece) || code == static_cast<int>(PieceCode::IcecreamConePiece);
}

SpawnGroup* GroupOf(int code) { return IsTreasure(code) ? &treasures : nullptr; }

std::string LevelName(const Data::Level& level) { return "level " + (level.key.empty() ? std::string("(no key)") : level.key); }

// One number of a row, by the name of its level field (a row without a minimum gives none).
struct Field {
  const char* name;
  int value;
};

// A row of the table. Numbers below 0 make no rule: logged once, and the kind does not spawn.
SpawnNumbers Row(const Data::Level& level, PieceCode code, bool entry, bool further, Field moves, Field minimum,
                 Field maximum, Field budget) {
  bool ok = true;
  // The loop goes on after a bad number so that each one is logged. A field with a null name is
  // skipped, which lets a row without a minimum pass whatever its value.
  for (const Field& f : {moves, minimum, maximum, budget}) {
    if (!f.name || f.value >= 0) continue;
    ok = false;
    PuzzleLog::ErrorOnce(LevelName(level) + ": " + f.name + " is " + std::to_string(f.value) + ", below 0; " +
                         std::string(Data::kPieceClassNames[static_cast<size_t>(code)]) + " does not spawn.");
  }
  // Returned untouched when a number is bad; callers see that known is not set and treat the kind
  // as having no rule.
  SpawnNumbers n;
  if (!ok) return n;
  n.known = true;
  n.entry = entry;
  n.further = further;
  n.movesNeeded = moves.value;
  n.hasMinimum = minimum.name != nullptr;
  n.minimum = minimum.value;
  n.maximum = maximum.value;
  n.budget = budget.value;
  return n;
}

// The blockers read their rule from the level's blockerInfos by blocker type, and test the column
// against blockerSpawnColumn, or the level's defaultSpawnColumn when it has none.
// The members' names for the messages of blocker kind `i`, made once (the spawn rules are read every
// turn, the names needed only when something is logged).
const std::array<std::string, 4>& BlockerNames(size_t i) {
  // The list grows up to the index asked for: a first call with 2 makes entries 0, 1 and 2. A
  // later call that grows it can move the entries, so the returned reference is for immediate use.
  static std::vector<std::array<std::string, 4>> names;
  while (names.size() <= i) {
    const std::string prefix = "blockerInfos[" + std::to_string(names.size()) + "].";
    names.push_back({prefix + "interval", prefix + "minCount", prefix + "maxCount", prefix + "spawnCount"});
  }
  return names[i];
}

SpawnNumbers Blocker(const Data::Level& level, PieceCode code, BLOCKER_TYPE type) {
  SpawnNumbers n;
  const size_t i = static_cast<size_t>(type);
  // The blocker type is the index into blockerInfos. A level that lists fewer entries has no rule
  // for this blocker, and nothing is logged.
  if (i >= level.blockerInfos.size()) return n;
  const Data::ImpressionInfo& info = level.blockerInfos[i];
  const std::array<std::string, 4>& names = BlockerNames(i);
  const bool doughnut = type == BLOCKER_TYPE::DOUGHNUT;
  // The entry switch is always on for blockers, so enable acts through the further condition. A
  // doughnut has no minimum, and in a doughnut game it does not spawn by this rule at all.
  n = Row(level, code, true, info.enable && !(doughnut && level.isDoughnutGame), {names[0].c_str(), info.interval},
          {doughnut ? nullptr : names[1].c_str(), info.minCount}, {names[2].c_str(), info.maxCount},
          {names[3].c_str(), info.spawnCount});
  if (!n.known) return n;
  n.columnRule = SpawnNumbers::Columns::ListOrNever;
  // The columns are pointed to and not copied, so these numbers are usable only while the level
  // lives and its lists stay unchanged.
  n.columns = !level.blockerSpawnColumn.empty() ? &level.blockerSpawnColumn : &level.defaultSpawnColumn;
  if (n.columns->empty() && info.enable)
    PuzzleLog::ErrorOnce(LevelName(level) + ": " + std::string(Data::kPieceClassNames[static_cast<size_t>(code)]) +
                         " may spawn, but the level has neither blockerSpawnColumn nor defaultSpawnColumn; it does not spawn.");
  return n;
}

}  // namespace

static const bool kReset = rt::RegisterReset(rt::Layer::Puzzle, "SpawningPiece", &SpawningPiece::ResetStatics);

void SpawningPiece::ResetStatics() { treasures = SpawnGroup{}; }

// An empty list means opposite things under the two list rules: ListOrAny then accepts every
// column, ListOrNever none. The search after the switch is reached only with a list that has
// entries; with {2, 5}, column 5 passes and 3 does not.
bool SpawnNumbers::AllowsColumn(int x) const {
  switch (columnRule) {
    case Columns::None: return true;
    case Columns::ListOrAny:
      if (!columns || columns->empty()) return true;
      break;
    case Columns::ListOrNever:
      if (!columns || columns->empty()) return false;
      break;
  }
  return std::find(columns->begin(), columns->end(), x) != columns->end();
}

// ---- The table ----

namespace SpawnTable {

// These are the kinds that Read has a row for; a new kind has to be added to both switches.
bool IsSpawnable(PieceCode code) {
  switch (code) {
    case PieceCode::TimeBombPiece:
    case PieceCode::SpiralSnowPiece:
    case PieceCode::MysteryPiece:
    case PieceCode::ChameleonPiece:
    case PieceCode::FairyPiece:
    case PieceCode::IcePopPiece:
    case PieceCode::IcecreamConePiece:
    case PieceCode::MagicBubblePiece:
    case PieceCode::HoneyBreadPiece:
      return true;
    default:
      return false;
  }
}

SpawnNumbers Read(PieceCode code, const Data::Level& l, const SpawningPiece& kind) {
  SpawnNumbers n;
  switch (code) {
    case PieceCode::TimeBombPiece:
      return Row(l, code, l.enableTimeBomb, !l.isGetTimeBombGame, {"movePerTimeBomb", l.movePerTimeBomb},
                 {"minTimeBombCount", l.minTimeBombCount}, {"maxTimeBombCount", l.maxTimeBombCount},
                 {"timeBombSpawnCountPerMove", l.timeBombSpawnCountPerMove});
    case PieceCode::SpiralSnowPiece:
      // A spiral snow destroyed in the turn refuses through the counter (RefuseForThisTurn).
      return Row(l, code, l.enableSpiralSnow, true, {"movePerSpiralSnow", l.movePerSpiralSnow},
                 {"minSpiralSnowCount", l.minSpiralSnowCount}, {"maxSpiralSnowCount", l.maxSpiralSnowCount},
                 {"spiralSnowSpawnCountPerMove", l.spiralSnowSpawnCountPerMove});
    case PieceCode::MysteryPiece:
      return Row(l, code, l.enableMysteryPiece, true, {"movePerMysteryPiece", l.movePerMysteryPiece},
                 {"minMysteryPieceCount", l.minMysteryPieceCount}, {"maxMysteryPieceCount", l.maxMysteryPieceCount},
                 {"mysteryPieceSpawnCountPerMove", l.mysteryPieceSpawnCountPerMove});
    case PieceCode::ChameleonPiece:
      n = Row(l, code, l.enableChameleon, true, {"movePerChameleon", l.movePerChameleon},
              {"minChameleonPieceCount", l.minChameleonPieceCount}, {"maxChameleonPieceCount", l.maxChameleonPieceCount},
              {"chameleonSpawnCountPerMove", l.chameleonSpawnCountPerMove});
      n.columnRule = SpawnNumbers::Columns::ListOrNever;
      n.columns = &l.chameleonSpawnColumn;
      return n;
    case PieceCode::FairyPiece: {
      const GameManager* gm = kind.GM();
      // This row depends on live play as well as on the level. Fairies already matched and those
      // still on the board both count towards the total: with numberOfFairy 10, 7 matched and 3
      // standing allow no more.
      const bool further = gm && gm->State() == QKV_GAMESTATE::PLAY && l.enableFairyPiece &&
                           gm->FairyMatchCount + kind.OnBoard() < l.numberOfFairy;
      return Row(l, code, l.isFairyGame, further, {"movePerFairyPiece", l.movePerFairyPiece},
                 {"minFairyPieceCount", l.minFairyPieceCount}, {"maxFairyPieceCount", l.maxFairyPieceCount},
                 {"fairyPieceSpawnCountPerMove", l.fairyPieceSpawnCountPerMove});
    }
    case PieceCode::IcePopPiece:
    case PieceCode::IcecreamConePiece:
      // The level's own need of each treasure is the kind's say (KindAllows).
      n = Row(l, code, l.enableTreasure, l.isTreasureGame, {"movePerTreasure", l.movePerTreasure}, {nullptr, 0},
              {"maxOnScreen", l.maxOnScreen}, {"treasureSpawnCountPerMove", l.treasureSpawnCountPerMove});
      n.columnRule = SpawnNumbers::Columns::ListOrAny;
      n.columns = &l.treasureSpawnColumn;
      return n;
    case PieceCode::MagicBubblePiece:
      return Blocker(l, code, BLOCKER_TYPE::DOUGHNUT);
    case PieceCode::HoneyBreadPiece:
      return Blocker(l, code, BLOCKER_TYPE::INCREASER_HOLDER);
    default:
      return n;
  }
}

}  // namespace SpawnTable

// ---- The kind base ----

SpawnNumbers SpawningPiece::Numbers() const {
  // The numbers are read again on each call, so a change of level or of the fairy count takes
  // effect at once.
  const GameManager* gm = GM();
  const Data::Level* level = gm ? gm->CurrentLevel() : nullptr;
  if (!level || KindCode() < 0) return {};
  return SpawnTable::Read(static_cast<PieceCode>(KindCode()), *level, *this);
}

SpawnCounter& SpawningPiece::Counter() {
  // A treasure's own_ counter stays unused; going through this method keeps both treasures on the
  // same moves and budget.
  if (SpawnGroup* group = GroupOf(KindCode())) return group->counter;
  return own_;
}

int SpawningPiece::OnBoard() const {
  if (IsTreasure(KindCode()))
    return SpawnedBlock::TotalCount(PieceCode::IcePopPiece) + SpawnedBlock::TotalCount(PieceCode::IcecreamConePiece);
  return KindCode() < 0 ? 0 : SpawnedBlock::TotalCount(static_cast<PieceCode>(KindCode()));
}

// A true answer is already a booking: it marks the counter as spawned and takes one from the
// budget, so ask only when the piece will be made. The tests that can refuse come first, so a
// refusal leaves the counter unchanged.
bool SpawningPiece::IsChanceOfSpawn() {
  const SpawnNumbers n = Numbers();
  SpawnCounter& c = Counter();
  if (!n.known || !n.further || c.refusedThisTurn) return false;
  if (c.moves < n.movesNeeded) return false;
  const int count = OnBoard();
  // A stored maximum of 0 works as 1 here, so one piece can still stand on the board.
  if (count >= std::max(1, n.maximum)) return false;
  if (!KindAllows()) return false;
  // The minimum rule: while fewer than the minimum stand, every request succeeds whatever the budget.
  const bool belowMinimum = n.hasMinimum && count < std::max(1, n.minimum);
  // With a minimum of 2, one piece standing and a budget of 0, the request succeeds and the budget
  // falls to -1. Once two stand, further requests fail until OnBoardStable renews the budget.
  if (!belowMinimum && c.spawnableCount <= 0) return false;
  c.spawned = true;
  --c.spawnableCount;
  return true;
}

bool SpawningPiece::IsChanceOfSpawn(Point pt) {
  const SpawnNumbers n = Numbers();
  // The entry switch is left out here. The column is tested before the chance, because a chance
  // granted for a forbidden column would spend budget without a piece.
  return n.known && n.AllowsColumn(pt.X) && IsChanceOfSpawn();
}

PieceDefinition* SpawningPiece::GetSpawnableDefinition(Point pt) {
  const SpawnNumbers n = Numbers();
  if (!n.known || !n.entry || !n.AllowsColumn(pt.X)) return nullptr;
  return IsChanceOfSpawn() ? this : nullptr;
}

int SpawningPiece::GetColorIndex() {
  // The kinds listed get the fixed index 0; the others keep the base class's choice.
  switch (static_cast<PieceCode>(KindCode())) {
    case PieceCode::IcePopPiece:
    case PieceCode::IcecreamConePiece:
    case PieceCode::SpiralSnowPiece:
    case PieceCode::MagicBubblePiece:
    case PieceCode::HoneyBreadPiece:
      return 0;
    default:
      return PieceDefinition::GetColorIndex();
  }
}

// ---- Relay handlers ----

bool SpawningPiece::Leads() const {
  const SpawnGroup* group = GroupOf(KindCode());
  // A kind outside a group leads itself. In the group only the first active kind does; otherwise
  // one player move would add 2 to the shared counter when both treasures are enabled.
  return !group || (!group->active.empty() && group->active.front() == this);
}

void SpawningPiece::OnGameReady() {
  if (!Leads()) return;
  SpawnCounter& c = Counter();
  c.refusedThisTurn = false;
  const SpawnNumbers n = Numbers();
  if (!n.known) return;
  c.moves = 0;
  c.spawned = false;
  // A budget of 0 in the level still gives one spawn per turn.
  c.spawnableCount = std::max(1, n.budget);
}

void SpawningPiece::OnPlayerMove() {
  if (!Leads()) return;
  const SpawnNumbers n = Numbers();
  // While the board holds the maximum (as the level stores it) moves are not counted.
  if (n.known && OnBoard() < n.maximum) ++Counter().moves;
}

void SpawningPiece::OnBoardStable() {
  if (!Leads()) return;
  SpawnCounter& c = Counter();
  c.refusedThisTurn = false;
  const SpawnNumbers n = Numbers();
  if (!n.known) return;
  c.spawnableCount = std::max(1, n.budget);
  // Moves restart only after a spawn. If 5 are needed and no piece could be placed, the count
  // stays at 5 or more and the kind is still due next turn.
  if (c.spawned) {
    c.spawned = false;
    c.moves = 0;
  }
}

void SpawningPiece::OnEnable() {
  // Joining the group comes before the early return, so a kind that still holds its handlers can
  // rejoin after ResetStatics has emptied the list. The search prevents a second entry.
  if (SpawnGroup* group = GroupOf(KindCode()))
    if (std::find(group->active.begin(), group->active.end(), this) == group->active.end()) group->active.push_back(this);
  // The first handle stands for all three: they are added and cleared together, and a second
  // enable must not subscribe twice.
  if (handlers_[0]) return;
  handlers_[0] = QKVRelay::OnGameReady.Add([this] { OnGameReady(); }, this);
  handlers_[1] = QKVRelay::OnPlayerMove.Add([this] { OnPlayerMove(); }, this);
  handlers_[2] = QKVRelay::OnBoardStable.Add([this] { OnBoardStable(); }, this);
}

void SpawningPiece::OnDisable() {
  // When the leader goes, the next kind in the list takes over with the shared counter as it
  // stands.
  if (SpawnGroup* group = GroupOf(KindCode())) std::erase(group->active, this);
  QKVRelay::OnGameReady.Remove(handlers_[0]);
  QKVRelay::OnPlayerMove.Remove(handlers_[1]);
  QKVRelay::OnBoardStable.Remove(handlers_[2]);
  // Zeroed handles let the next OnEnable subscribe again.
  handlers_[0] = handlers_[1] = handlers_[2] = 0;
}
