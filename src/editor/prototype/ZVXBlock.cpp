#include "editor/prototype/ZVXBlock.h"

#include "editor/prototype/ZVXCell.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"

void ZVXBlock::Awake() { tf = transform(); }

void ZVXBlock::UpdateBlock() {
  const float dt = rt::Time::deltaTime();
  speed -= dt * ZVXCFG::Gravity();
  rt::Vector3 p = tf->localPosition();
  const float y = p.y + speed * dt;
  ZVXCell* holder = cell.get();
  if (y > 0.f) {
    tf->SetLocalPosition({p.x, y, p.z});
    State = ZVX_BLOCK_STATE::DROPPING;
  } else if (holder && holder->CanDrop()) {
    // On into the empty cell below, at the same place in the world: its local height is above 0 again.
    tf->SetLocalPosition({p.x, y, p.z});
    holder->Drop();
  } else {
    speed = 0.f;
    tf->SetLocalPosition({p.x, 0.f, p.z});
    State = ZVX_BLOCK_STATE::STABLE;
  }
}
