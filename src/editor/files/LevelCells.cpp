/*
 * Moves a level's per-cell data into the editor's cells and back, and combines an edited level
 * with the one it came from. Fill resets the cells, copies the arrays, marks and picture texts
 * into them, and only then lets them show themselves. Export builds the arrays anew from the cells
 * and leaves the optional ones empty when they hold nothing but neutral values. Merge then decides
 * field by field whether the edited or the original value goes on. Both copying directions convert
 * a cell's index with LevelArrayIndex, so they must change together.
 */
#include "editor/files/LevelCells.h"

#include <set>
#include <string>

#include "editor/cells/EditorCodes.h"
#include "editor/cells/LECell.h"
#include "leveldata/LevelInfo.h"

namespace LevelCells {
namespace {

template <class T>
T At(const std::vector<T>& v, size_t i, T fallback) {
  // Arrays may be absent or short in a level, so each read names the value that stands for a
  // missing entry.
  return i < v.size() ? v[i] : fallback;
}

bool AtBool(const std::vector<bool>& v, size_t i, bool fallback) { return i < v.size() ? static_cast<bool>(v[i]) : fallback; }

// Marked cells are stored as (x, y) pairs.
void Mark(const std::vector<int>& pairs, const std::vector<rt::Ref<LECell>>& cells, bool LECell::*flag) {
  // An odd number left over at the end is ignored, and a pair off the grid is skipped.
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const int x = pairs[i], y = pairs[i + 1];
    if (x < 0 || y < 0 || x >= EditorCodes::kWidth || y >= EditorCodes::kWidth) continue;
    const size_t c = static_cast<size_t>(x + EditorCodes::kWidth * y);
    if (c < cells.size() && cells[c]) cells[c].get()->*flag = true;
  }
}

}  // namespace

void Fill(const Data::Level& level, const std::vector<rt::Ref<LECell>>& cells) {
  for (const auto& ref : cells) {
    LECell* c = ref.get();
    if (!c) continue;
    // Clears what the previous level left, including the marks and picture texts, which are only
    // added further down.
    c->ResetAll();
    const size_t a = static_cast<size_t>(EditorCodes::LevelArrayIndex(c->Index));
    c->panelIndex = At(level.panels, a, EditorCodes::kNormalPanel);
    c->pStrength = At(level.strengths, a, 1);
    c->shaded = At(level.shaded, a, -1);
    c->pieceIndex = At(level.pieces, a, EditorCodes::kNormalPiece);
    c->colorIndex = At(level.colors, a, 0);
    c->panelInfo = At(level.panelInfos, a, std::string());
    c->startPiece = AtBool(level.startPieces, a, true);
    const int pieceStrength = At(level.pieceStrengths, a, 0);
    // The piece index must already be set, because it decides whether the strength is a package
    // count. The plain assignment follows, so pieceStrength ends up as the level's value either
    // way.
    if (c->IsPackagePiece()) c->PackageCount(pieceStrength);
    c->pieceStrength = pieceStrength;
    c->portalType = At(level.portalTypes, a, 0);
    c->PortalIndex(At(level.portalIndices, a, 0));
    c->blockerH = At(level.blockerH, a, -1);
    c->blockerV = At(level.blockerV, a, -1);
    c->FallbackTime(At(level.fallBackTime, a, 0));
  }
  Mark(level.treasureGoal, cells, &LECell::hasTreaserGoal);
  Mark(level.penguinSpawn, cells, &LECell::hasPenguinSpawn);
  for (const std::string& text : level.puzzleInfos) {
    auto picture = Data::LevelInfo::ReadPicture(text);
    if (!picture) continue;
    // A negative index becomes a huge unsigned number and fails the size test. A text that does
    // not read as a picture is dropped.
    const size_t c = static_cast<size_t>(picture->cellIndex);
    if (c < cells.size() && cells[c]) cells[c]->puzzleInfo = text;
  }
  // A separate pass, so a cell whose display reaches into its neighbours finds them already reset
  // and filled.
  for (const auto& ref : cells)
    if (LECell* c = ref.get()) c->UpdateForLoadedLevelData();
}

void Export(const std::vector<rt::Ref<LECell>>& cells, Data::Level& level) {
  const size_t n = EditorCodes::kCellCount;
  // Every entry starts neutral, so a missing cell or one with an index off the grid still leaves a
  // full-length array.
  level.panels.assign(n, EditorCodes::kNormalPanel);
  level.strengths.assign(n, 1);
  level.shaded.assign(n, -1);
  level.pieces.assign(n, EditorCodes::kNormalPiece);
  level.colors.assign(n, 0);
  level.panelInfos.assign(n, std::string());
  level.pieceStrengths.assign(n, 0);
  level.fallBackTime.assign(n, 0);
  level.blockerH.assign(n, -1);
  level.blockerV.assign(n, -1);
  std::vector<bool> start(n, true);
  std::vector<int> portalTypes(n, 0), portalIndices(n, 0);
  bool anyEmptyStart = false, anyPortal = false;
  level.puzzleInfos.clear();
  level.treasureGoal.clear();
  level.penguinSpawn.clear();
  for (const auto& ref : cells) {
    const LECell* c = ref.get();
    if (!c || c->Index < 0 || c->Index >= EditorCodes::kCellCount) continue;
    const size_t a = static_cast<size_t>(EditorCodes::LevelArrayIndex(c->Index));
    level.panels[a] = c->panelIndex;
    // "None" in the editor is the level's neutral value.
    level.strengths[a] = c->pStrength < 0 ? 1 : c->pStrength;
    level.shaded[a] = c->shaded;
    level.pieces[a] = c->pieceIndex;
    level.colors[a] = c->colorIndex;
    level.panelInfos[a] = c->panelInfo;
    // A cell's −1 for no strength becomes 0, the same value Fill assumes for a missing entry.
    level.pieceStrengths[a] = c->pieceStrength < 0 ? 0 : c->pieceStrength;
    level.fallBackTime[a] = c->fallbackTime;
    level.blockerH[a] = c->blockerH;
    level.blockerV[a] = c->blockerV;
    start[a] = c->startPiece;
    anyEmptyStart = anyEmptyStart || !c->startPiece;
    portalTypes[a] = c->portalType;
    portalIndices[a] = c->portalIndex;
    // A portal number without a type counts too, so it is not lost when the arrays are dropped.
    anyPortal = anyPortal || c->portalType != 0 || c->portalIndex != 0;
  }
  // Cells in index order, so the lists come out the same however they were drawn.
  for (const auto& ref : cells) {
    const LECell* c = ref.get();
    if (!c) continue;
    if (!c->puzzleInfo.empty()) level.puzzleInfos.push_back(c->puzzleInfo);
    // Written as x then y, the order in which Mark reads them: a cell at (4, 2) adds 4, 2.
    if (c->hasTreaserGoal) level.treasureGoal.insert(level.treasureGoal.end(), {c->PT.X, c->PT.Y});
    if (c->hasPenguinSpawn) level.penguinSpawn.insert(level.penguinSpawn.end(), {c->PT.X, c->PT.Y});
  }
  // Absent arrays mean every cell starts with its piece and none is a portal.
  level.startPieces = anyEmptyStart ? start : std::vector<bool>{};
  level.portalTypes = anyPortal ? portalTypes : std::vector<int>{};
  level.portalIndices = anyPortal ? portalIndices : std::vector<int>{};
}

// A field that is equal in `edited` and `baseline` was not touched and gets the original's value
// back. With original 0 and baseline 1, an edited 1 gives 0, while an edited 2 stays 2. So
// differences that exist only between the original and the baseline do not end up in the result.
std::unique_ptr<Data::Level> Merge(const Data::Level& original, const Data::Level& baseline, const Data::Level& edited) {
  auto out = edited.CloneDefinition();
  // These fields are kept or replaced as one group: changing a single one keeps the edited values
  // of all of them, so old and new settings never mix.
  static const std::set<std::string> together = {"enableSpiralSnow",   "movePerSpiralSnow",
                                                 "minSpiralSnowCount", "maxSpiralSnowCount",
                                                 "spiralSnowSpawnCountPerMove", "blockerInfos", "blockers"};
  bool groupEdited = false;
// LevelFields.inc expands this macro once per field. This pass has to finish before the copying
// one, since the changed member of the group may come after others.
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number) \
  if (together.count(#name) && !(edited.name == baseline.name)) groupEdited = true;
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
#define NIB_LEVEL_FIELD(kind, name, wire, stem, number)                                    \
  if (together.count(#name) ? !groupEdited : edited.name == baseline.name) out->name = original.name;
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
  return out;
}

}  // namespace LevelCells
