#pragma once
// The goal icons a result popup (continue, fail, quit, clear) shows: one icon per goal icon of the
// running level (the goal bar's, as the level controller's overlay reports them), in bar order, under the
// popup's own container, icon k of n at (pitch · k − pitch · (n − 1) / 2, 0, −1) at `scale`, and taken
// down when the popup closes. A met goal (count 0 or less) shows its check mark instead of its number.
#include <string>
#include <vector>

#include "engine/IPlayOverlay.h"
#include "runtime/Object.h"

namespace rt {
class GameObject;
class Transform;
}  // namespace rt

class GoalRow {
 public:
  GoalRow() = default;
  GoalRow(const GoalRow&) = delete;
  GoalRow& operator=(const GoalRow&) = delete;
  ~GoalRow() { Clear(); }

  // The goals of the running level (none without a level controller).
  static std::vector<MissionGoal> CurrentGoals();
  // The picture of a goal kind and sub-goal ("" for kinds without one).
  static std::string SpriteName(GAME_MODE mode, int index);

  // Replaces the row with the given goals (the running level's by default).
  void Show(rt::Transform* container, float pitch, float scale);
  void Show(rt::Transform* container, const std::vector<MissionGoal>& goals, float pitch, float scale);
  // Every goal shown met: check marks, no numbers (the clear popup).
  void CheckAll();
  void Clear();

  int Count() const { return static_cast<int>(icons_.size()); }
  rt::GameObject* At(int k) const;

 private:
  std::vector<rt::Ref<rt::GameObject>> icons_;
};
