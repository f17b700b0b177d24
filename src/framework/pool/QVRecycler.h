#pragma once
// The component every pooled object carries: its pool state and what releasing and resetting mean for
// it. Pooled classes of other subsystems override Release and Reset to clear or restart their own state.
#include "runtime/Behaviour.h"

enum class RECYCLE_STATE : int {
  ABANDONED = 0,  // given back, waiting for the pool's next per-frame step
  PREPARED = 1,   // free
  OCCUPIED = 2,   // handed out
};

class QVRecycler : public rt::Behaviour {
  RT_COMPONENT(QVRecycler, rt::Behaviour, "QVRecycler")

 public:
  QVRecycler() = default;

  RECYCLE_STATE State = RECYCLE_STATE::PREPARED;

  // True when the object is not active in itself.
  virtual bool IsRecycleable() const;
  // Deactivates the object.
  virtual void Release();
  // Activates the object.
  virtual void Reset();

  // Only prepared, inactive objects are handed out again.
  bool IsPrepared() const { return State == RECYCLE_STATE::PREPARED && IsRecycleable(); }
};
