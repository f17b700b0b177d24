/*
 * Holds the editing state that the cells share and turns a finished conveyor stroke into a belt.
 * While a stroke is drawn, its cells collect in order and each one's earlier content is kept. At
 * the end the directions are worked out from neighbouring stroke cells, and the resulting belts
 * are checked on a temporary level before anything is drawn. A stroke that fails puts the kept
 * content back and leaves its reason as the last refusal. Cells are found by x + width × y, so the
 * cell list must be in index order.
 */
#include "editor/cells/LEHelper.h"

#include <algorithm>
#include <map>
#include <memory>

#include "editor/cells/EditorCodes.h"
#include "editor/cells/LECell.h"
#include "editor/palette/LEItem.h"
#include "editor/scene/LevelEditorSceneHandler.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/LevelTree.h"
#include "runtime/Reset.h"

namespace {

struct State {
  rt::Ref<LEItem> current;
  std::vector<rt::Ref<LECell>> cells;
  rt::Ref<LECell> selected;
  std::vector<rt::Ref<LECell>> stroke;
  std::map<int, LECellData> strokeBefore;  // by cell index
  std::string refusal;
};

// Built on first use, so it exists even when another file's static initializer asks for it early.
State& S() {
  static State s;
  return s;
}

// The constant exists only so that its initializer registers the reset, which replaces the whole
// state, including the tool, the cells and an unfinished stroke.
const bool kReset = rt::RegisterReset(rt::Layer::Editor, "LEHelper", [] { S() = State{}; });

// Built by appending: GCC 12 misreports "literal" + std::string as an overlapping copy.
std::string At(const Point& p) {
  std::string s("(");
  s += std::to_string(p.X);
  s += ", ";
  s += std::to_string(p.Y);
  s += ')';
  return s;
}

// The belts of the grid as the level would store them, with some cells' settings replaced.
std::unique_ptr<Data::Level> BeltLevel(const std::map<int, LECellData>& replaced) {
  // Only panels and their texts are taken from the cells. Strengths get the neutral 1, and a
  // missing cell stays a normal panel without text.
  auto owned = std::make_unique<Data::Level>();
  Data::Level& level = *owned;
  if (LevelEditorSceneHandler* h = LevelEditorSceneHandler::Instance()) level.key = h->LevelKey();
  level.panels.assign(EditorCodes::kCellCount, EditorCodes::kNormalPanel);
  level.strengths.assign(EditorCodes::kCellCount, 1);
  level.panelInfos.assign(EditorCodes::kCellCount, std::string());
  for (const auto& ref : S().cells) {
    const LECell* c = ref.get();
    if (!c) continue;
    const size_t a = static_cast<size_t>(EditorCodes::LevelArrayIndex(c->Index));
    // `replaced` is keyed by cell index, while the level arrays are addressed through
    // LevelArrayIndex; mixing the two would put a belt in the wrong place.
    auto it = replaced.find(c->Index);
    level.panels[a] = it != replaced.end() ? it->second.panelIndex : c->panelIndex;
    level.panelInfos[a] = it != replaced.end() ? it->second.panelInfo : c->panelInfo;
  }
  return owned;
}

}  // namespace

const std::array<Point, 4> LEHelper::direction = {Point(-1, 0), Point(0, -1), Point(1, 0), Point(0, 1)};

LEItem* LEHelper::CurrentItem() { return S().current.get(); }
void LEHelper::CurrentItem(LEItem* item) { S().current.Reset(item); }
const std::vector<rt::Ref<LECell>>& LEHelper::Cells() { return S().cells; }
void LEHelper::Cells(std::vector<rt::Ref<LECell>> cells) { S().cells = std::move(cells); }
LECell* LEHelper::SelectedCell() { return S().selected.get(); }
void LEHelper::SelectedCell(LECell* cell) { S().selected.Reset(cell); }

LECell* LEHelper::CellAt(int x, int y) {
  if (x < 0 || y < 0 || x >= EditorCodes::kWidth || y >= EditorCodes::kWidth) return nullptr;
  // The point (2, 3) is index 2 + 9 × 3 = 29. The size test covers the time before the cells are
  // set.
  const size_t i = static_cast<size_t>(x + EditorCodes::kWidth * y);
  return i < S().cells.size() ? S().cells[i].get() : nullptr;
}

std::vector<rt::Ref<LECell>>& LEHelper::conveyorList() { return S().stroke; }

void LEHelper::BeginStrokeCell(LECell* cell) {
  // emplace keeps the first entry for an index, so a cell the stroke enters again still has its
  // content from before the stroke.
  if (cell) S().strokeBefore.emplace(cell->Index, cell->Snapshot());
}

const std::string& LEHelper::LastRefusal() { return S().refusal; }
void LEHelper::Refuse(std::string why) { S().refusal = std::move(why); }
void LEHelper::ClearRefusal() { S().refusal.clear(); }

int LEHelper::GetConveyorDirection(int index, bool isIn) {
  const auto& stroke = S().stroke;
  const int other = isIn ? index - 1 : index + 1;
  if (index < 0 || other < 0 || index >= static_cast<int>(stroke.size()) || other >= static_cast<int>(stroke.size()))
    return -1;
  const LECell* here = stroke[static_cast<size_t>(index)].get();
  const LECell* there = stroke[static_cast<size_t>(other)].get();
  if (!here || !there) return -1;
  // The step leads from this cell to the other one, so for isIn it names the side the belt enters
  // by. From (3, 4) to (4, 4) the step is (1, 0), direction 2; a diagonal or a jump matches no
  // entry.
  const Point step(there->PT.X - here->PT.X, there->PT.Y - here->PT.Y);
  for (size_t d = 0; d < direction.size(); ++d)
    if (direction[d] == step) return static_cast<int>(d);
  return -1;
}

void LEHelper::EndConveyorDrawing() {
  State& s = S();
  // The kept contents leave the shared state at once, so no way out of this function can carry
  // them into the next stroke.
  std::map<int, LECellData> before = std::move(s.strokeBefore);
  s.strokeBefore.clear();
  const size_t n = s.stroke.size();
  if (n <= 1) {
    s.stroke.clear();  // one cell stays as painted
    return;
  }
  std::vector<ConveyorInfo> infos(n);
  for (size_t k = 0; k < n; ++k) {
    ConveyorInfo& info = infos[k];
    const int i = static_cast<int>(k);
    if (k == 0) {
      info.Type = ConveyorInfo::TYPE::BEGIN;
      info.Out = GetConveyorDirection(i, false);
      // The first cell has no predecessor, so the belt enters opposite to where it leaves: Out 2
      // gives In 0. The last cell gets its Out the same way, and −1 stays −1 so the check below
      // finds it.
      info.In = info.Out < 0 ? -1 : (info.Out + 2) % 4;
    } else if (k + 1 == n) {
      info.Type = ConveyorInfo::TYPE::END;
      info.In = GetConveyorDirection(i, true);
      info.Out = info.In < 0 ? -1 : (info.In + 2) % 4;
    } else {
      info.Type = ConveyorInfo::TYPE::MIDDLE;
      info.In = GetConveyorDirection(i, true);
      info.Out = GetConveyorDirection(i, false);
    }
  }
  // The stroke is taken out only now because GetConveyorDirection reads it from the shared state.
  std::vector<rt::Ref<LECell>> stroke = std::move(s.stroke);
  s.stroke.clear();
  // A stroke that closes on itself (the first cell's entry side faces the last cell) is a loop.
  const LECell* first = stroke.front().get();
  const LECell* last = stroke.back().get();
  bool closed = false;
  if (first && last && infos.front().In >= 0) {
    const Point step = direction[static_cast<size_t>(infos.front().In)];
    closed = Point(first->PT.X + step.X, first->PT.Y + step.Y) == last->PT;
  }
  // A loop has no open end, so it has neither a BEGIN nor an END.
  if (closed) infos.front().Type = infos.back().Type = ConveyorInfo::TYPE::MIDDLE;

  // Puts back every cell the stroke recorded, then keeps the reason for the screen.
  auto refuse = [&](const std::string& why) {
    for (auto& [index, data] : before)
      if (LECell* c = CellAt(index % EditorCodes::kWidth, index / EditorCodes::kWidth)) c->Restore(data);
    Refuse("The stroke is refused: " + why);
  };
  for (size_t k = 0; k + 1 < n; ++k)
    if (infos[k].Out < 0 || infos[k + 1].In < 0) {
      const LECell* a = stroke[k].get();
      const LECell* b = stroke[k + 1].get();
      return refuse("it goes from " + (a ? At(a->PT) : "?") + " to " + (b ? At(b->PT) : "?") +
                    ", which are not side by side.");
    }
  // The belts the level would have, checked as the build checks them: the stroke must not add a fault
  // (a belt without an END, one that turns back, leaves the board or runs into another belt).
  std::map<int, LECellData> drawn;
  for (size_t k = 0; k < n; ++k)
    if (const LECell* c = stroke[k].get()) {
      // The belt is tried on copies; the cells themselves are not changed until the check has
      // passed.
      LECellData d = c->Snapshot();
      d.panelIndex = EditorCodes::kConveyorPanel;
      d.panelInfo = infos[k].ToJson();
      drawn[c->Index] = d;
    }
  // The cells were already painted during the stroke, so the earlier grid has to be rebuilt from
  // the kept contents. Faults found there are matched by text and ignored below, so a level that
  // already has a broken belt can still be edited elsewhere.
  const auto old = Data::LevelChecker::CheckBelts(*BeltLevel(before));
  std::string reasons;
  for (const auto& problem : Data::LevelChecker::CheckBelts(*BeltLevel(drawn))) {
    const bool known = std::any_of(old.begin(), old.end(), [&](const auto& p) { return p.text == problem.text; });
    if (!known) reasons += (reasons.empty() ? "" : "; ") + problem.text;
  }
  if (!reasons.empty()) return refuse(reasons);
  for (size_t k = 0; k < n; ++k)
    if (LECell* c = stroke[k].get()) c->DrawConveyor(infos[k]);
  if (closed) {
    if (LECell* c = stroke.front().get()) c->DrawConveyor(infos.front());
    if (LECell* c = stroke.back().get()) c->DrawConveyor(infos.back());
  }
}
