#pragma once
// A cell of the prototype's board: holds at most one block; a generator cell makes a new block whenever
// it is empty. A press on the cell removes the settled blocks of a plus of five cells around it.
#include <memory>

#include "editor/prototype/ZVXSetting.h"
#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/physics/PointerEvents.h"

namespace rt {
class BoxCollider;
class SpriteRenderer;
}  // namespace rt
class ZVXBlock;
class ZVXBoard;

class ZVXCell : public rt::Behaviour, public rt::IPointerHandler {
  RT_COMPONENT(ZVXCell, rt::Behaviour, "ZVXCell")

 public:
  rt::Ref<rt::SpriteRenderer> background;
  int X = 0, Y = 0;
  float Size = 1.f;
  rt::Ref<ZVXBoard> Board;
  ZVX_DIRECTION GravityDirection = ZVX_DIRECTION::DOWN;
  rt::Ref<ZVXBlock> block;
  ZVX_CELL_TYPE cellType = ZVX_CELL_TYPE::NORMAL;
  rt::Ref<rt::BoxCollider> boxCollider;

  void Awake() override;
  void Initialize(ZVXBoard* board, int x, int y, float size);
  ZVX_CELL_TYPE Type() const { return cellType; }
  void Type(ZVX_CELL_TYPE type);
  ZVXBlock* Block() const { return block.get(); }
  // Attaches the block's object to this cell, keeping its place in the world (none only clears).
  void Block(ZVXBlock* b);
  bool IsFilled() const { return block.get() != nullptr; }

  ZVXCell* Neighbour(ZVX_DIRECTION direction) const;
  ZVXCell* Left() const { return Neighbour(ZVX_DIRECTION::LEFT); }
  ZVXCell* LeftUp() const { return Neighbour(ZVX_DIRECTION::LEFTUP); }
  ZVXCell* Up() const { return Neighbour(ZVX_DIRECTION::UP); }
  ZVXCell* RightUp() const { return Neighbour(ZVX_DIRECTION::RIGHTUP); }
  ZVXCell* Right() const { return Neighbour(ZVX_DIRECTION::RIGHT); }
  ZVXCell* RightDown() const { return Neighbour(ZVX_DIRECTION::RIGHTDOWN); }
  ZVXCell* Down() const { return Neighbour(ZVX_DIRECTION::DOWN); }
  ZVXCell* LeftDown() const { return Neighbour(ZVX_DIRECTION::LEFTDOWN); }
  // The neighbour in the gravity direction.
  ZVXCell* Next() const { return Neighbour(GravityDirection); }

  // The next cell exists and is empty.
  bool CanDrop() const;
  // Hands the block to the next cell.
  void Drop();
  void UpdateCell();
  // Removes a settled block (a falling one stays).
  void RemoveBlock();

  void OnPointerPressed() override;
};
