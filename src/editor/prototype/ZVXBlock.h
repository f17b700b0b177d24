#pragma once
// A block of the prototype: held by a cell, it falls under a constant acceleration towards its cell's
// centre and on into the empty cells below, and rests when the cell below is filled.
#include "editor/prototype/ZVXSetting.h"
#include "runtime/Behaviour.h"
#include "runtime/Object.h"

class ZVXCell;

class ZVXBlock : public rt::Behaviour {
  RT_COMPONENT(ZVXBlock, rt::Behaviour, "ZVXBlock")

 public:
  rt::Transform* tf = nullptr;
  rt::Ref<ZVXCell> cell;
  float speed = 0.f;  // vertical, in local units per second; negative is downward
  ZVX_BLOCK_STATE State = ZVX_BLOCK_STATE::STABLE;

  void Awake() override;
  // One frame of the fall, run by the block's cell.
  void UpdateBlock();
};
