#pragma once
// A conveyor belt cell. Every cell of a belt has this kind and its own settings (Info, the panel
// record's information): whether it begins, continues or ends the belt, from which side the belt comes
// in and through which it goes out, and how it is drawn. Pieces on a belt fall, fill, match and link as
// on an ordinary cell; once per turn the conveyor phase shifts them one cell along (ConveyorPump).
//
// The information text is a JSON object {"Type":"BEGIN","In":"LEFT","Out":"RIGHT","ImageType":"DEFAULT"},
// each member the name of its value. A text that does not read is logged and the cell plays as an
// ordinary one: it has no Info, so no belt takes it.
#include <string_view>

#include "pieces/blockers/ConstantPanels.h"
#include "runtime/Math.h"
#include "runtime/data/Result.h"

class ConveyorPanel : public ConstantPanel {
  RT_COMPONENT(ConveyorPanel, ConstantPanel, "Puzzle.ConveyorPanel")

 public:
  enum class TYPE : int { BEGIN = 0, MIDDLE = 1, END = 2 };
  enum class DIRECTION : int { LEFT = 0, DOWN = 1, RIGHT = 2, UP = 3 };
  // A belt, or a cell of a turning plate (a closed loop drawn as one round plate).
  enum class IMAGE_TYPE : int { DEFAULT = 0, PLATE_CLOCKWISE = 1, PLATE_COUNTERCLOCKWISE = 2 };

  struct Info {
    TYPE Type = TYPE::MIDDLE;
    DIRECTION In = DIRECTION::LEFT;   // towards the previous belt cell
    DIRECTION Out = DIRECTION::RIGHT;  // towards the next belt cell
    IMAGE_TYPE ImageType = IMAGE_TYPE::DEFAULT;
    bool operator==(const Info&) const = default;
  };

  ConveyorPanel();

  // The Info read from the text; none (logged) when it does not read.
  rt::Any ConvertToPanelInfo(std::string_view data) override;
  // The text read, or why not.
  static rt::data::Result<Info> ReadInfo(std::string_view data);

  static DIRECTION Opposite(DIRECTION d) { return static_cast<DIRECTION>((static_cast<int>(d) + 2) % 4); }
  // The cell's Info: none when the cell is no conveyor cell or its text did not read.
  static const Info* InfoOf(const Board* bd);

  TYPE GetType(BoardPanel* bp) const;
  DIRECTION GetIn(BoardPanel* bp) const;
  DIRECTION GetOut(BoardPanel* bp) const;
  // The neighbour on that side; none at the edge of the grid.
  static Board* GetNeighbor(Board* bd, DIRECTION dir);
  // None for a BEGIN cell, else the neighbour on the In side (asserts a conveyor cell).
  Board* GetPrev(Board* bd) const;
  // None for an END cell, else the neighbour on the Out side (asserts a conveyor cell).
  Board* GetNext(Board* bd) const;
  // The cell's world position one cell size towards that side (also past the edge of the grid).
  static rt::Vector3 GetNeighborPosition(const Board* bd, DIRECTION dir);
  // Where a piece entering the belt here starts, and where a piece leaving it goes.
  static rt::Vector3 GetInPosition(const Board* bd);
  static rt::Vector3 GetOutPosition(const Board* bd);
};
