#pragma once
// The goal icons a popup shows (ribbon, ready, continue, fail, clear): pooled "Mission" copies under the
// popup's own container, one per icon of the goal bar (MissionManager::CurrentMissions) in bar order,
// laid out by GoalTable::Layout at the popup's pitch, and given back to the pool when the popup closes.
//
//   MissionRow row;                       // a member of the popup's handler
//   row.Show(container, 1.54f);           // OnEnterPopup: copies of the live bar, centred on the container
//   row.Clear();                          // OnLeavePopup
//
// More than four goals come in rows of four (see GoalTable.h), so a popup lays out any number.
#include <vector>

#include "runtime/Object.h"

class Mission;

namespace rt {
class Transform;
}

class MissionRow {
 public:
  MissionRow() = default;
  MissionRow(const MissionRow&) = delete;
  MissionRow& operator=(const MissionRow&) = delete;
  ~MissionRow() { Clear(); }

  // Replaces the row with copies of the given icons (the bar's by default). `y` and `z` place the row on
  // the container; `scale` multiplies each slot's scale.
  void Show(rt::Transform* container, float pitch, float y = 0.f, float z = 0.f, float scale = 1.f);
  void Show(rt::Transform* container, const std::vector<Mission*>& source, float pitch, float y = 0.f, float z = 0.f,
            float scale = 1.f);
  // Marks every copy met (the clear popup shows all goals checked), without effect or sound.
  void CheckAll();
  // Every copy back to the pool.
  void Clear();

  int Count() const { return static_cast<int>(copies_.size()); }
  // The copy at k, or null.
  Mission* At(int k) const;

 private:
  std::vector<rt::Ref<Mission>> copies_;
};
