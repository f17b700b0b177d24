#pragma once
// What the puzzle engine asks of the play screen's overlay. The overlay (a later layer) implements it
// and hands itself to the controller (GameManager::playOverlayHandler); without one the engine runs
// with this inert default: input is allowed, no booster is armed and nothing is shown.
#include <vector>

#include "engine/PuzzleTypes.h"

namespace rt {
class GameObject;
}

// A collected item on its way to a goal icon: the object flown (the overlay takes it over and gives it
// back to the pool when the flight ends), the icon's goal kind and index, and for some goals the
// cell's drawing order or the treasure exit it left by.
struct GainItem {
  rt::GameObject* object = nullptr;
  GAME_MODE mode = GAME_MODE::COUNT;
  int index = 0;
  int layerOrder = 0;
  rt::GameObject* exitMarker = nullptr;
};

// One goal icon of the running level as the goal bar shows it: its kind and sub-index (colour, blocker
// or treasure kind), the number it asked for when the bar was built, and the number it shows now.
struct MissionGoal {
  GAME_MODE mode = GAME_MODE::COUNT;
  int index = 0;
  int missionCount = 0;
  int count = 0;
};

class IPlayOverlay {
 public:
  // How long an inert flight takes before it lands.
  static constexpr float kInertFlightSeconds = 0.4f;

  virtual ~IPlayOverlay() = default;
  // While true the piece trackers pass pointer events on to the controller.
  virtual bool canUseItem() const { return true; }
  // The armed in-level booster; while one is armed the idle phase does not count down to a hint.
  virtual GAME_ITEM equipment() const { return GAME_ITEM::NONE; }
  // Arms the bomb booster bought before the level.
  virtual void AllocateStartBombItem() {}
  // Shows the extra-moves hand (its three-move or five-move animation) and hides it again.
  virtual void AnimateMoreMoveHand(int /*count*/) {}
  virtual void StopMoreMoveHand() {}

  // The flights of collected items. Each calls onLand exactly once, when the item arrives; the inert
  // ones give the object back to the pool and land after kInertFlightSeconds, so goal counts and the
  // end of a level never wait for a screen that is not there.
  virtual void AnimateGainMissionItem(const GainItem& item, Action onLand);
  virtual void AnimateGainMissionPackage(const GainItem& item, Action onLand);
  virtual void AnimateGainMissionPuzzle(const GainItem& item, Action onLand);
  virtual void AnimateGainMissionTreasure(const GainItem& item, Action onLand);
  virtual void AnimateGainMissionPenguin(const GainItem& item, Action onLand);
  virtual void AnimateGainMissionCupcake(const GainItem& item, Action onLand);
  // A matched piece flying into the package cell the link feeds.
  virtual void AnimateGainPackageItem(rt::GameObject* object, Board* target, Action onLand);
  // The snowman spreading from a to b.
  virtual void AnimateToIncrease(Board* a, Board* b, Action onLand);
  // The counter label of a piece view (a package's hits left): the inert one shows max(count, 0) on the
  // view's text child "Count" when it has one.
  virtual void SetDurabilityCount(rt::GameObject* pieceView, int count);
  // A rocket view (the rocket's own: not given back) from one cell to another, starting startSec into
  // its flight.
  virtual void AnimateFireRocket(rt::GameObject* go, Board* start, Board* target, float startSec, Action onLand);
  // The goal icons of the running level, in bar order. The inert one builds them from the level and the
  // controller's own counts, as the goal bar would (pieces/LevelGoals.h). Into `out` (cleared first),
  // so a caller that keeps the list allocates nothing.
  virtual void CurrentMissions(std::vector<MissionGoal>& out) const;
  std::vector<MissionGoal> CurrentMissions() const {
    std::vector<MissionGoal> out;
    CurrentMissions(out);
    return out;
  }
};
