#pragma once
// The panel information of a cell of a block that one figure stands on (the yeti cave, the boss):
// {"Index":n}, the cell's place in the block. Index 0 places the figure.
#include <optional>
#include <string_view>

#include "runtime/data/Result.h"

class Board;
class Panel;
namespace rt {
class GameObject;
}

namespace BlockIndexInfo {

// A place in a block lies on the board: 0 .. 80.
inline constexpr int kMaxIndex = 80;

// The index, or why the text gives none (not a JSON object, no integer "Index", outside 0 .. 80).
rt::data::Result<int> Read(std::string_view data);
// For a kind's ConvertToPanelInfo: an empty text fails the assertion; a text that gives no index is
// logged once, naming the kind; either way none.
std::optional<int> Convert(std::string_view data, std::string_view kindName);

// The cell a panel view stands for (its tracker's point), none without a controller.
Board* CellOf(const Panel& view);
// A pooled figure under the controller, placed over the cell: `right` and `up` cells from its centre
// and `front` units nearer. None when there is no cell or template.
rt::GameObject* PlaceFigure(const char* poolName, const Board* cell, float right, float up, float front);

}  // namespace BlockIndexInfo
