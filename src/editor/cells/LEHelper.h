#pragma once
// The editor's shared editing state: the current tool, the 81 cells in index order and the conveyor
// stroke in progress. It lives for the run and is put back by the runtime's reset.
#include <array>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "framework/util/Point.h"

class LECell;
class LEItem;

class LEHelper {
 public:
  // The four steps in ConveyorPanel.DIRECTION order: LEFT, DOWN, RIGHT, UP (y grows upward).
  static const std::array<Point, 4> direction;

  static LEItem* CurrentItem();
  static void CurrentItem(LEItem* item);
  static const std::vector<rt::Ref<LECell>>& Cells();
  static void Cells(std::vector<rt::Ref<LECell>> cells);
  // The cell at a grid point, or null off the grid (or before the grid exists).
  static LECell* CellAt(int x, int y);
  static LECell* SelectedCell();
  static void SelectedCell(LECell* cell);

  // The cells of the stroke in progress, in the order the pointer entered them.
  static std::vector<rt::Ref<LECell>>& conveyorList();

  // Turns the stroke into a belt (more than one cell), or refuses it; the stroke is emptied either way.
  static void EndConveyorDrawing();
  // The direction from stroke cell `index` to the previous (isIn) or next cell: its position in the step
  // table, −1 when they are not side by side (or there is no such cell).
  static int GetConveyorDirection(int index, bool isIn);

  // Keeps what a cell held before the stroke first painted it, to put back a refused stroke.
  static void BeginStrokeCell(LECell* cell);

  // Why the last placement was refused (a stroke: the build's reason for the belt it would have made; a
  // picture that does not fit), or empty; the screen shows it.
  static const std::string& LastRefusal();
  static void Refuse(std::string why);
  static void ClearRefusal();
};
