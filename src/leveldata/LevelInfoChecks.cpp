// The authoring checks of a level's information across its cells (LevelChecker::CheckInfoTexts): what each
// text says is read as the kinds read it (LevelInfo); here the cells are followed and paired the way board
// set-up follows and pairs them, so that a level that would be played round at set-up fails its build.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "leveldata/Kinds.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/LevelInfo.h"

namespace Data {
namespace {

using LevelInfo::Belt;

// Texts are built by appending: GCC 12 misreports "literal" + std::string as an overlapping copy.
std::string Cell(int x, int y) {
  std::string s("(");
  s += std::to_string(x);
  s += ", ";
  s += std::to_string(y);
  s += ')';
  return s;
}
// Turns a position in the cell arrays into board coordinates. The arrays start with the top row
// while y grows upward, so 0 is (0, 8), 10 is (1, 7) and 80 is (8, 0).
std::string CellOf(int i) { return Cell(i % kBoardSize, kBoardSize - 1 - i / kBoardSize); }
bool OnBoard(int x, int y) { return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize; }

// Writes findings into a list owned by the caller, which must outlive this object. Unlike Problems
// in the level repair, it logs nothing and puts the entry number into the text itself.
class Findings {
 public:
  Findings(const Level& level, std::vector<LevelChecker::Problem>& out)
      : key_(level.key.empty() ? std::string("(no key)") : level.key), out_(out) {}
  void Add(const std::string& member, int element, const std::string& what) {
    std::string text = "level " + key_ + ": " + member;
    // An element of -1 leaves the bare member name, as in a finding about the whole level; 12
    // gives "panelInfos[12]".
    if (element >= 0) {
      text += '[';
      text += std::to_string(element);
      text += ']';
    }
    out_.push_back({member, text + " " + what, element});
  }

 private:
  std::string key_;
  std::vector<LevelChecker::Problem>& out_;
};

// ---- Belts: as the conveyor phase builds them, open belts from their BEGIN cells first, then loops ----

struct Belts {
  const Level& level;
  Findings& found;
  // Belt of each cell by array position, filled by Check. A cell stays empty when it is no
  // conveyor or its text cannot be read.
  std::vector<std::optional<Belt>> cells = std::vector<std::optional<Belt>>(kCellCount);
  // Cells that already belong to a followed belt or were named in a finding, so that the later
  // pass does not start from them again.
  std::vector<bool> visited = std::vector<bool>(kCellCount, false);

  // Gives null off the board and for cells without a readable belt. The board test comes first so
  // that ArrayIndex is not used for a position outside the arrays.
  const Belt* At(int x, int y) const {
    return OnBoard(x, y) && cells[static_cast<size_t>(ArrayIndex(x, y))] ? &*cells[static_cast<size_t>(ArrayIndex(x, y))]
                                                                          : nullptr;
  }

  // Walks one belt from its start and reports at most one finding. The start must hold a belt and
  // must already be marked as visited by the caller. Each further step marks a new cell or
  // returns, so the walk ends after at most 81 cells.
  void Follow(int sx, int sy) {
    const int start = ArrayIndex(sx, sy);
    // A belt that starts anywhere but at a BEGIN cell is taken for a loop: it has to come back to
    // its start, and reaching an END cell is a fault.
    const bool open = At(sx, sy)->type == ConveyorType::BEGIN;
    std::vector<int> chain{start};
    auto refuse = [&](int at, const std::string& why) {
      found.Add("panelInfos", at, "the belt from " + Cell(sx, sy) + " " + why + "; its cells would play as ordinary cells");
    };
    for (int x = sx, y = sy;;) {
      const int here = ArrayIndex(x, y);
      const Belt& b = *At(x, y);
      if (b.type == ConveyorType::END) {
        if (!open) refuse(here, "ends at " + Cell(x, y) + " without a BEGIN cell");
        return;
      }
      // Limited to MIDDLE cells, so the In of a BEGIN cell is not held against it.
      if (b.in == b.out && b.type == ConveyorType::MIDDLE) return refuse(here, "goes out of " + Cell(x, y) + " where it came in");
      int nx = x, ny = y;
      LevelInfo::Step(b.out, nx, ny);
      if (!OnBoard(nx, ny)) return refuse(here, "leaves the board at " + Cell(x, y));
      const Belt* next = At(nx, ny);
      if (!next) return refuse(here, "leaves the belt at " + Cell(nx, ny));
      // In names the side a cell is entered from, not the direction of travel. A belt going RIGHT
      // from (3, 4) reaches (4, 4), whose In must be LEFT, as one step left of it leads back to
      // (3, 4).
      int bx = nx, by = ny;
      LevelInfo::Step(next->in, bx, by);
      const bool comesFromHere = bx == x && by == y;
      const int there = ArrayIndex(nx, ny);
      // Has to come before the visited test: the start of a loop is marked from the outset, so a
      // sound loop would otherwise be refused as it closes.
      if (!open && there == start) {
        if (!comesFromHere) refuse(there, "does not close at " + Cell(nx, ny));
        return;
      }
      // Tested before the In of the next cell is judged, so that meeting a BEGIN cell is reported
      // as such whichever way it points.
      if (next->type == ConveyorType::BEGIN) return refuse(there, "runs into the start of a belt at " + Cell(nx, ny));
      if (!comesFromHere) {
        // The cell it runs into is told once, not again as a belt of its own.
        visited[static_cast<size_t>(there)] = true;
        return refuse(there, "goes on to " + Cell(nx, ny) + ", which does not come from " + Cell(x, y));
      }
      // The next cell does point back here but is already taken; the chain tells whether by this
      // belt or by an earlier one.
      if (visited[static_cast<size_t>(there)]) {
        const bool own = std::find(chain.begin(), chain.end(), there) != chain.end();
        return refuse(there, own ? "comes back to " + Cell(nx, ny) + " without an END cell"
                                 : "runs into another belt at " + Cell(nx, ny));
      }
      visited[static_cast<size_t>(there)] = true;
      chain.push_back(there);
      x = nx;
      y = ny;
    }
  }

  // Reads the conveyor cells, follows the belts from their BEGIN cells, and then treats what no
  // belt has reached as loops. The open belts must go first, or their middle cells would be taken
  // for the starts of loops.
  void Check() {
    for (int i = 0; i < kCellCount; ++i) {
      if (level.panels[static_cast<size_t>(i)] != static_cast<int>(PanelCode::ConveyorPanel)) continue;
      auto belt = LevelInfo::ReadBelt(level.panelInfos[static_cast<size_t>(i)]);
      // An unreadable text adds no finding here and leaves a gap, so a belt that leads into the
      // cell is reported as leaving the belt.
      if (belt) cells[static_cast<size_t>(i)] = *belt;
    }
    // Cell order as the phase visits cells: x + 9·y.
    std::vector<std::pair<int, int>> order;
    for (int y = 0; y < kBoardSize; ++y)
      for (int x = 0; x < kBoardSize; ++x) order.push_back({x, y});
    std::vector<std::pair<int, int>> starts;
    for (auto [x, y] : order)
      if (const Belt* b = At(x, y); b && b->type == ConveyorType::BEGIN) {
        visited[static_cast<size_t>(ArrayIndex(x, y))] = true;
        starts.push_back({x, y});
      }
    for (auto [x, y] : starts) Follow(x, y);
    for (auto [x, y] : order) {
      // The first unvisited cell in this order becomes the start of its loop, and following it
      // marks the others, so a sound loop is walked once.
      if (!At(x, y) || visited[static_cast<size_t>(ArrayIndex(x, y))]) continue;
      visited[static_cast<size_t>(ArrayIndex(x, y))] = true;
      Follow(x, y);
    }
  }
};

// ---- Portals: the panel codes give role and strength − 1, the cell arrays override with role and index ----

void CheckPortals(const Level& level, Findings& found) {
  // Collects entrances and exits by pair number from both sources, then matches the two sets. If
  // just one of the two cell arrays is present, that is reported and the panel codes alone count.
  const bool types = !level.portalTypes.empty(), indices = !level.portalIndices.empty();
  if (types != indices)
    found.Add(types ? "portalTypes" : "portalIndices", -1,
              std::string("comes without ") + (types ? "portalIndices" : "portalTypes") + "; set-up reads neither");
  struct End {
    int cell;
    const char* member;  // where the portal was written
  };
  std::map<int, std::vector<End>> in, out;  // by pair number
  for (int i = 0; i < kCellCount; ++i) {
    const size_t c = static_cast<size_t>(i);
    const int panel = level.panels[c];
    // Role 1 is an entrance, 2 an exit and 0 no portal.
    int role = 0, pair = 0;
    const char* member = "panels";
    if (panel == static_cast<int>(PanelCode::PortalA) || panel == static_cast<int>(PanelCode::PortalB)) {
      role = panel == static_cast<int>(PanelCode::PortalA) ? 1 : 2;
      // A strength of 3 means pair 2. Strengths are not limited to a range, and taking 1 from the
      // smallest int would overflow, so that value is kept as it is.
      pair = level.strengths[c] == std::numeric_limits<int>::min() ? level.strengths[c] : level.strengths[c] - 1;
    }
    // The lengths are tested here because Whole does not cover the portal arrays. A valid entry
    // replaces the role and pair taken from the panel; one with a pair number of 0 or less is
    // reported and the panel's own portal, if there is one, stands.
    if (types && indices && c < level.portalTypes.size() && c < level.portalIndices.size() && level.portalTypes[c] > 0) {
      if (level.portalIndices[c] > 0) {
        role = level.portalTypes[c];
        pair = level.portalIndices[c];
        member = "portalTypes";
      } else {
        found.Add("portalIndices", i, "is " + std::to_string(level.portalIndices[c]) + " under the portal at " + CellOf(i) +
                                          ": a portal of the cell arrays needs a pair number above 0");
      }
    }
    if (role == 1) in[pair].push_back({i, member});
    if (role == 2) out[pair].push_back({i, member});
  }
  // Run once in each direction. Two entrances of pair 2 without an exit give two findings for the
  // missing exit and one for the second entrance.
  auto unpaired = [&](const std::map<int, std::vector<End>>& ends, const std::map<int, std::vector<End>>& others,
                      const char* what, const char* missing) {
    for (const auto& [pair, list] : ends) {
      if (!others.count(pair))
        for (const End& e : list)
          found.Add(e.member, e.cell, std::string("makes the portal ") + what + " at " + CellOf(e.cell) + " with pair number " +
                                          std::to_string(pair) + ", which has no " + missing);
      // One finding per pair number names the second portal, even when there are three or more.
      if (list.size() > 1)
        found.Add(list[1].member, list[1].cell, "makes a second portal " + std::string(what) + " with pair number " +
                                                    std::to_string(pair) + " (the first is at " + CellOf(list[0].cell) + ")");
    }
  };
  unpaired(in, out, "entrance", "exit");
  unpaired(out, in, "exit", "entrance");
}

// ---- Cave and boss blocks: one cell of Index 0 (the bag, the figure), no Index twice ----

void CheckBlock(const Level& level, Findings& found, PanelCode code, const char* name, const char* zeroHolds) {
  std::map<int, int> cellOfIndex;
  int cells = 0;
  for (int i = 0; i < kCellCount; ++i) {
    const size_t c = static_cast<size_t>(i);
    if (level.panels[c] != static_cast<int>(code)) continue;
    // Counted before the text is read, so a block whose texts are all unreadable still counts as
    // present and is reported for lacking Index 0.
    ++cells;
    auto index = LevelInfo::ReadIndex(level.panelInfos[c]);
    if (!index) continue;  // reported with the text
    // emplace keeps the first cell stored for an Index, so every later duplicate is reported
    // against that first one.
    auto [it, fresh] = cellOfIndex.emplace(*index, i);
    if (!fresh)
      found.Add("panelInfos", i, std::string("gives the ") + name + " cell " + CellOf(i) + " the Index " + std::to_string(*index) +
                                     " of " + CellOf(it->second) + " again");
  }
  if (cells > 0 && !cellOfIndex.count(0))
    found.Add("panelInfos", -1, std::string("has ") + name + " cells but none of Index 0, which " + zeroHolds);
  // Tied to the boss pass, so that these two level-wide findings are not also made during the cave
  // pass.
  if (code == PanelCode::BossPanel && level.isBossGame) {
    if (cells == 0) found.Add("isBossGame", -1, "is set on a level without a boss cell; the boss could never be hit");
    if (level.bossHealth <= 0) found.Add("bossHealth", -1, "is not above 0 on a boss level; the boss would be beaten at once");
  }
}

// ---- Pictures: inside the board from their top-left cell, and never over each other ----

void CheckPictures(const Level& level, Findings& found) {
  std::vector<int> owner(kCellCount, -1);  // picture covering the cell (index x + 9·y)
  for (size_t k = 0; k < level.puzzleInfos.size(); ++k) {
    auto picture = LevelInfo::ReadPicture(level.puzzleInfos[k]);
    if (!picture) continue;  // reported with the text
    // cellIndex counts rows from the bottom, so 20 is (2, 2); the panel arrays count theirs from
    // the top.
    const int ax = picture->cellIndex % kBoardSize, ay = picture->cellIndex / kBoardSize;
    const std::string size = std::to_string(picture->width) + "x" + std::to_string(picture->height);
    // Pictures extend right and down from their top-left cell, which ReadPicture has already
    // placed on the board, so testing the opposite corner is enough. A 2x1 picture at (8, 3) would
    // need x = 9 and is refused.
    if (!OnBoard(ax + picture->width - 1, ay - picture->height + 1)) {
      found.Add("puzzleInfos", static_cast<int>(k), "is a " + size + " picture from " + Cell(ax, ay) + " (its top-left cell) that reaches off the board");
      continue;
    }
    for (int dy = 0; dy < picture->height; ++dy)
      for (int dx = 0; dx < picture->width; ++dx) {
        const int cell = ax + dx + kBoardSize * (ay - dy);
        if (owner[static_cast<size_t>(cell)] >= 0) {
          found.Add("puzzleInfos", static_cast<int>(k), "is a " + size + " picture that lies over picture [" +
                                                            std::to_string(owner[static_cast<size_t>(cell)]) + "] at " + Cell(ax + dx, ay - dy));
          // Ends the outer loop together with the break, so a picture is reported for one overlap
          // at most. Cells it claimed before that stay marked as its own.
          dy = picture->height;
          break;
        }
        owner[static_cast<size_t>(cell)] = static_cast<int>(k);
      }
  }
}

}  // namespace

namespace {
// A level whose cell arrays are not whole was already refused; nothing here would be sound.
bool Whole(const Level& level) {
  // These three arrays are indexed by cell without further tests in the checks below.
  return level.panels.size() == static_cast<size_t>(kCellCount) && level.panelInfos.size() == level.panels.size() &&
         level.strengths.size() == level.panels.size();
}
}  // namespace

// An empty result also comes back for a level whose arrays are not whole, so it proves the belts
// sound just for a level that is. The input is not changed.
std::vector<LevelChecker::Problem> LevelChecker::CheckBelts(const Level& level) {
  std::vector<Problem> out;
  if (!Whole(level)) return out;
  Findings found(level, out);
  Belts{level, found}.Check();
  return out;
}

// Findings come in a fixed order: belts, portals, cave, boss, pictures. Texts that cannot be read
// are passed over, as CheckAndRepair is what reports them.
std::vector<LevelChecker::Problem> LevelChecker::CheckInfoTexts(const Level& level) {
  std::vector<Problem> out;
  if (!Whole(level)) return out;
  Findings found(level, out);
  Belts{level, found}.Check();
  CheckPortals(level, found);
  CheckBlock(level, found, PanelCode::CavePanel, "cave", "carries the coin bag");
  CheckBlock(level, found, PanelCode::BossPanel, "boss", "places the boss");
  CheckPictures(level, found);
  return out;
}

}  // namespace Data
