/*
 * Repairs decoded levels and episode counts in place, and returns what was wrong as a list of
 * problems that is logged as well. For a level, CheckAndRepair passes its members to small helpers
 * that report into one Problems collector and put the member right. Array sizes are settled first,
 * because the later steps index panels and panelInfos by the same cell number. The overload for a
 * Root runs this over the levels of the tree and then checks each theme's episode counts.
 * FillAbsentCellArrays belongs before the check, which reports an empty required array as a fault.
 */
#include "leveldata/LevelChecker.h"

#include <algorithm>
#include <optional>

#include "leveldata/Kinds.h"
#include "leveldata/LevelInfo.h"

namespace Data {
namespace {

// Gathers the faults of one level. The key is copied once at construction, so each text can name
// its level; an empty key shows as "(no key)".
class Problems {
 public:
  explicit Problems(const Level& level) : key_(level.key.empty() ? std::string("(no key)") : level.key) {}
  // An element of -1 stands for a fault of the member as a whole; otherwise it is the position of
  // the entry at fault.
  void Add(const std::string& member, const std::string& what, int element = -1) {
    list_.push_back({member, "level " + key_ + ": " + member + " " + what, element});
  }
  // Handed out by mutable reference so that CheckAndRepair can move the list out after logging it.
  std::vector<LevelChecker::Problem>& List() { return list_; }

 private:
  std::string key_;
  std::vector<LevelChecker::Problem> list_;
};

// A per-cell array must hold one entry per cell; `optional` arrays may also be absent.
template <class V, class T>
void CellArray(Problems& p, const char* name, V& cells, T neutral, bool optional) {
  if (cells.size() == static_cast<size_t>(kCellCount) || (optional && cells.empty())) return;
  p.Add(name, "has " + std::to_string(cells.size()) + " entries instead of 81");
  // Entries already there keep their places: with 80 of 81 the last cell gets the neutral value,
  // and with 90 the last nine are cut off.
  cells.resize(static_cast<size_t>(kCellCount), neutral);
}

// Both bounds are inclusive, which is why callers pass a kind count minus one. Each bad entry gets
// its own problem, and its text is built before the entry is overwritten, so it still shows the
// old code.
void CodeRange(Problems& p, const char* name, std::vector<int>& cells, int lo, int hi, int neutral) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] < lo || cells[i] > hi) {
      std::string what("[");  // built step by step: GCC 12 misreports "[" + std::string
      what += std::to_string(i);
      what += "] = ";
      what += std::to_string(cells[i]);
      what += " is not a known code";
      p.Add(name, what);
      cells[i] = neutral;
    }
  }
}

// An empty list is accepted and stays empty; a short one is padded by repeating its last value.
// With n = 6, {3, 5} becomes {3, 5, 5, 5, 5, 5}. Longer lists are not cut.
void AtLeast(Problems& p, const char* name, std::vector<int>& values, size_t n) {
  if (values.empty() || values.size() >= n) return;
  p.Add(name, "has " + std::to_string(values.size()) + " entries, needs " + std::to_string(n));
  values.resize(n, values.empty() ? 0 : values.back());
}

// Reports once however many columns are bad, then removes them and keeps the order of the rest:
// {0, 9, 4} becomes {0, 4}. A list of bad columns alone ends up empty.
void Columns(Problems& p, const char* name, std::vector<int>& columns) {
  auto bad = [](int c) { return c < 0 || c >= kBoardSize; };
  if (std::any_of(columns.begin(), columns.end(), bad)) {
    p.Add(name, "holds a column outside 0..8");
    columns.erase(std::remove_if(columns.begin(), columns.end(), bad), columns.end());
  }
}

// Reads a flat list x0, y0, x1, y1 and keeps the pairs that lie on the board. From {3, 4, 9, 1, 5}
// the pair (3, 4) stays, (9, 1) is off the board and the 5 has no partner, so {3, 4} remains under
// one problem.
void CellPairs(Problems& p, const char* name, std::vector<int>& pairs) {
  std::vector<int> kept;
  bool dropped = pairs.size() % 2 != 0;
  // Testing i + 1 keeps the read of pairs[i + 1] inside the list when its length is odd, and also
  // holds for an empty list.
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    int x = pairs[i], y = pairs[i + 1];
    if (x < 0 || x >= kBoardSize || y < 0 || y >= kBoardSize) {
      dropped = true;
      continue;
    }
    kept.push_back(x);
    kept.push_back(y);
  }
  if (dropped) {
    p.Add(name, "holds an incomplete pair or a cell outside the board");
    pairs = std::move(kept);
  }
}

// Colour weights: at least six entries and two colours with weight, or the draw could never end.
bool WeightsUsable(const std::vector<int>& w) {
  if (w.size() < 6) return false;
  int colours = 0;
  // The first six entries decide and later ones are not looked at. {1, 1, 0, 0, 0, 0} passes, {5,
  // 0, 0, 0, 0, 0} has a single colour and fails, and a negative weight fails at once.
  for (size_t i = 0; i < 6; ++i) {
    if (w[i] < 0) return false;
    if (w[i] > 0) ++colours;
  }
  return colours >= 2;
}

// Why the information text of a cell is not what its panel kind reads, or nothing; kinds without
// information ignore their text.
std::optional<std::string> PanelInfoFault(int panel, const std::string& text) {
  // The value read is thrown away; what counts is whether the reader accepts the text. A cave and
  // a boss cell share the same reader.
  if (panel == static_cast<int>(PanelCode::ConveyorPanel)) {
    auto belt = LevelInfo::ReadBelt(text);
    if (!belt) return belt.error();
  } else if (panel == static_cast<int>(PanelCode::CavePanel) || panel == static_cast<int>(PanelCode::BossPanel)) {
    auto index = LevelInfo::ReadIndex(text);
    if (!index) return index.error();
  }
  return std::nullopt;
}

}  // namespace

// Fills arrays that are empty and leaves a partly filled one alone, so that CheckAndRepair can
// still report its wrong length. The neutral values must match those CheckAndRepair uses. Panels,
// pieces and colors are not filled here, so their absence stays a reported fault.
void LevelChecker::FillAbsentCellArrays(Level& level) {
  auto fill = [](auto& cells, auto neutral) {
    if (cells.empty()) cells.assign(static_cast<size_t>(kCellCount), neutral);
  };
  fill(level.strengths, 1);
  fill(level.shaded, -1);
  fill(level.pieceStrengths, 0);
  fill(level.fallBackTime, 0);
  fill(level.blockerH, -1);
  fill(level.blockerV, -1);
  fill(level.panelInfos, std::string());
}

std::vector<LevelChecker::Problem> LevelChecker::CheckAndRepair(Level& level) {
  Problems p(level);
  const int basic = static_cast<int>(PanelCode::BasicPanel);
  CellArray(p, "panels", level.panels, basic, false);
  CellArray(p, "strengths", level.strengths, 1, false);
  CellArray(p, "shaded", level.shaded, -1, false);
  CellArray(p, "pieces", level.pieces, static_cast<int>(PieceCode::NormalPiece), false);
  CellArray(p, "pieceStrengths", level.pieceStrengths, 0, false);
  CellArray(p, "colors", level.colors, kColorRandom, false);
  CellArray(p, "fallBackTime", level.fallBackTime, 0, false);
  CellArray(p, "blockerH", level.blockerH, -1, false);
  CellArray(p, "blockerV", level.blockerV, -1, false);
  CellArray(p, "panelInfos", level.panelInfos, std::string(), false);
  // For these three, empty means the level does not use the array, so it passes; any other length
  // than 81 is reported and made whole.
  CellArray(p, "startPieces", level.startPieces, true, true);
  CellArray(p, "portalTypes", level.portalTypes, 0, true);
  CellArray(p, "portalIndices", level.portalIndices, 0, true);

  CodeRange(p, "panels", level.panels, 0, kPanelKindCount - 1, basic);
  CodeRange(p, "pieces", level.pieces, 0, kPieceKindCount - 1, static_cast<int>(PieceCode::NormalPiece));
  CodeRange(p, "colors", level.colors, 0, kColorCodeMax, kColorRandom);
  // Type 0 means no portal, so an unknown type removes the portal from the cell arrays.
  // portalIndices holds pair numbers rather than codes and is not ranged here.
  CodeRange(p, "portalTypes", level.portalTypes, 0, static_cast<int>(PortalType::OUT), 0);

  for (size_t i = 0; i < level.panels.size(); ++i) {
    // Indexing panelInfos by a panel's position relies on both having been brought to 81 entries
    // above.
    if (auto fault = PanelInfoFault(level.panels[i], level.panelInfos[i])) {
      // A cell whose kind cannot read its information becomes an ordinary cell.
      std::string what("[");
      what += std::to_string(i);
      what += "] is not the information its panel kind reads (" + *fault + "); the cell becomes a basic panel";
      p.Add("panelInfos", what, static_cast<int>(i));
      level.panels[i] = basic;
      level.panelInfos[i].clear();
    }
  }
  // Good pictures are moved to a new list, so those after a bad one shift down: with [1] refused,
  // the old [2] becomes [1]. The element in a problem is the position before this shift.
  std::vector<std::string> pictures;
  for (size_t k = 0; k < level.puzzleInfos.size(); ++k) {
    auto picture = LevelInfo::ReadPicture(level.puzzleInfos[k]);
    if (picture) {
      pictures.push_back(std::move(level.puzzleInfos[k]));
      continue;
    }
    std::string what("[");
    what += std::to_string(k);
    what += "] is not a picture {\"ImageType\", \"CellIndex\"} on the board (" + picture.error() + "); it is left out";
    p.Add("puzzleInfos", what, static_cast<int>(k));
  }
  level.puzzleInfos = std::move(pictures);
  // Written as a negated comparison so that a NaN time is reported too. The time itself is left
  // unchanged.
  if (level.isTimerGame && !(level.givenTime > 0.0f)) p.Add("givenTime", "is not above 0 on a timed level");
  if (level.scoreToReach.size() < 3) {
    p.Add("scoreToReach", "needs three star scores");
    // The last score is copied first, as back() on an empty list is undefined. {100} becomes {100,
    // 100, 100} and an empty list becomes three zeros; more than three scores are kept.
    int last = level.scoreToReach.empty() ? 0 : level.scoreToReach.back();
    level.scoreToReach.resize(3, last);
  }
  if (!level.normalProbability.empty() && !WeightsUsable(level.normalProbability)) {
    p.Add("normalProbability", "needs six weights with two colours; the default weights apply");
    // An empty list is the accepted way to ask for the default weights, so clearing it is the
    // repair.
    level.normalProbability.clear();
  }
  // Weights of a level with easy mode off are not judged. The repair turns the flag off and leaves
  // the weights as they were.
  if (level.enableEasy && !WeightsUsable(level.easyProbability)) {
    p.Add("easyProbability", "needs six weights with two colours; easy weights switched off");
    level.enableEasy = false;
  }
  AtLeast(p, "numToGet", level.numToGet, 6);
  AtLeast(p, "blockers", level.blockers, static_cast<size_t>(BlockerType::MAX_COUNT));
  AtLeast(p, "specialJewels", level.specialJewels, static_cast<size_t>(SjCombineType::MAX_COUNT));
  if (!level.blockerInfos.empty() && level.blockerInfos.size() < static_cast<size_t>(BlockerType::MAX_COUNT)) {
    p.Add("blockerInfos", "needs one record per blocker type");
    // The added records are default-constructed, unlike AtLeast, which repeats the last value.
    level.blockerInfos.resize(static_cast<size_t>(BlockerType::MAX_COUNT));
  }
  // Fewer weights than outcomes pass without a problem; a longer list loses its tail.
  if (level.mysteryPieceConvertProbability.size() > static_cast<size_t>(kMysteryOutcomeCount)) {
    p.Add("mysteryPieceConvertProbability", "holds more than 16 weights");
    level.mysteryPieceConvertProbability.resize(static_cast<size_t>(kMysteryOutcomeCount));
  }
  Columns(p, "defaultSpawnColumn", level.defaultSpawnColumn);
  Columns(p, "chameleonSpawnColumn", level.chameleonSpawnColumn);
  Columns(p, "treasureSpawnColumn", level.treasureSpawnColumn);
  Columns(p, "blockerSpawnColumn", level.blockerSpawnColumn);
  Columns(p, "yetiBallSpawnColumn", level.yetiBallSpawnColumn);
  CellPairs(p, "treasureGoal", level.treasureGoal);
  CellPairs(p, "penguinSpawn", level.penguinSpawn);
  if (!level.isTimerGame && level.allowedMoves <= 0 && !level.isBonusGame) {
    // Not repaired: a level may be meant to run on time alone; the designer is told.
    p.Add("allowedMoves", "is not above 0 on a level without a time limit");
  }
  // Logging has to come before the return, since moving the list out leaves the collector empty.
  for (const auto& problem : p.List()) rt::Log::Error("LevelChecker : " + problem.text);
  return std::move(p.List());
}

// With 10 levels and the counts "6", "x" and "8", the results are 6, 0 and 4: the unreadable count
// is reported on its own, and the last one is cut to the 4 levels left. The overrun is reported
// once for the theme, after the loop.
std::vector<LevelChecker::Problem> LevelChecker::CheckEpisodeCounts(Theme& theme) {
  std::vector<Problem> all;
  // Each count against the levels there are, compared without adding, so a count near the 32-bit limit
  // cannot wrap. A count that is not a number takes no levels, and counts past the theme's levels stop
  // at its last level; the counts are rewritten so, as the tree's linking would take them.
  int left = theme.LevelCount();
  bool over = false;
  for (auto& episode : theme.episodes) {
    auto count = EpisodeLevelCount(episode->count);
    if (!count) {
      std::string text = "theme " + theme.key + ": episode " + episode->key + " " + count.error();
      rt::Log::Error("LevelChecker : " + text);
      all.push_back({"episodes", text});
    }
    int n = count.value_or(0);
    if (n > left) {
      over = true;
      n = left;
    }
    // A count that could be read and fits keeps its text exactly as written.
    if (!count || n != *count) episode->count = std::to_string(n);
    // n is at most left here, so the remainder cannot drop below zero.
    left -= n;
  }
  if (over) {
    std::string text = "theme " + theme.key + ": its episodes count more levels than it has";
    rt::Log::Error("LevelChecker : " + text);
    all.push_back({"episodes", text});
  }
  return all;
}

// Problems come out theme by theme, those of the levels before those of the episode counts. The
// pointers to themes, levels and episodes are followed without a test, so the tree must hold no
// null entries.
std::vector<LevelChecker::Problem> LevelChecker::CheckAndRepair(Root& root) {
  std::vector<Problem> all;
  for (auto& theme : root.themes) {
    for (auto& level : theme->levels) {
      auto found = CheckAndRepair(*level);
      all.insert(all.end(), found.begin(), found.end());
    }
    auto found = CheckEpisodeCounts(*theme);
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

}  // namespace Data
