/*
 * Turns a cell's index text into a number and puts a pooled figure over a board cell. Read answers
 * with the index or a reason; Convert builds on it and turns a failure into a logged error and an
 * empty result. CellOf and PlaceFigure both work through the current controller and answer null
 * without one.
 */
#include "pieces/rockets/BlockIndexInfo.h"

#include <string>

#include "engine/Board.h"
#include "engine/GameManager.h"
#include "engine/InfoText.h"
#include "engine/Panel.h"
#include "engine/QKVUtils.h"
#include "engine/Trackers.h"
#include "framework/pool/QVPool.h"
#include "engine/PuzzleLog.h"
#include "framework/diagnostics/Debugger.h"

namespace BlockIndexInfo {

rt::data::Result<int> Read(std::string_view data) {
  using R = rt::data::Result<int>;
  auto object = PuzzleInfoText::ReadObject(data);
  if (!object) return R::Fail(object.error());
  auto index = PuzzleInfoText::ReadInt(object.value(), "Index");
  if (!index) return R::Fail(index.error());
  // Both ends are allowed: 0 and 80 pass, while -1 and 81 fail with a reason that names the value.
  if (index.value() < 0 || index.value() > kMaxIndex)
    return R::Fail("\"Index\" " + std::to_string(index.value()) + " is outside 0.." + std::to_string(kMaxIndex));
  return R::Ok(index.value());
}

std::optional<int> Convert(std::string_view data, std::string_view kindName) {
  Pallomir::Diagnostics::Debugger::Assert(!data.empty());
  // Tested again after the assertion, so that an empty text gives no index even where the
  // assertion lets the call go on.
  if (data.empty()) return std::nullopt;
  auto index = Read(data);
  if (!index) {
    PuzzleLog::ErrorOnce(std::string(kindName) + ".ConvertToPanelInfo : the panel information is not usable (" +
                         index.error() + "); the cell stands without its figure.");
    return std::nullopt;
  }
  return index.value();
}

Board* CellOf(const Panel& view) {
  GameManager* gm = QKVUtils::GM;
  return gm && view.PT ? gm->Item(view.PT->PT) : nullptr;
}

rt::GameObject* PlaceFigure(const char* poolName, const Board* cell, float right, float up, float front) {
  GameManager* gm = QKVUtils::GM;
  if (!gm || !cell) return nullptr;
  rt::GameObject* figure = QVPool::GetItem(poolName, gm->transform());
  if (!figure) return nullptr;
  const float size = gm->Size();
  // The sideways and upward offsets are in cells and scale with the cell size, while front is used
  // as it is: right 0.5 at size 2 moves the figure 1 unit.
  figure->transform()->SetPosition(cell->Position() + rt::Vector3{right * size, up * size, -front});
  return figure;
}

}  // namespace BlockIndexInfo
