/*
 * Stands in for the play overlay with default behaviour that animates nothing itself. Each gain,
 * increase or rocket call passes its completion to one local helper, which hands it to the current
 * controller's inert flights, or to a temporary one when there is no controller. The remaining
 * methods write a count onto a piece's view and gather the level's goals. No state is kept here;
 * the controller is looked up through QKVUtils::GM on each call.
 */
#include "engine/IPlayOverlay.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/GainFlights.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "pieces/LevelGoals.h"
#include "runtime/tk/TextMesh.h"

namespace {
// The inert flight: the object goes back to the pool and the item lands after the fixed time, on a
// tween that ends with the controller.
void Land(rt::GameObject* object, float seconds, Action onLand) {
  if (GameManager* gm = QKVUtils::GM) {
    gm->InertFlights().LandAfter(object, seconds, std::move(onLand), gm);
    return;
  }
  GainFlights().LandAfter(object, 0.f, std::move(onLand), nullptr);  // no level to wait for
}
}  // namespace

void IPlayOverlay::AnimateGainMissionItem(const GainItem& item, Action onLand) {
  Land(item.object, kInertFlightSeconds, std::move(onLand));
}
void IPlayOverlay::AnimateGainMissionPackage(const GainItem& item, Action onLand) {
  Land(item.object, kInertFlightSeconds, std::move(onLand));
}
void IPlayOverlay::AnimateGainMissionPuzzle(const GainItem& item, Action onLand) {
  Land(item.object, kInertFlightSeconds, std::move(onLand));
}
void IPlayOverlay::AnimateGainMissionTreasure(const GainItem& item, Action onLand) {
  Land(item.object, kInertFlightSeconds, std::move(onLand));
}
void IPlayOverlay::AnimateGainMissionPenguin(const GainItem& item, Action onLand) {
  Land(item.object, kInertFlightSeconds, std::move(onLand));
}
void IPlayOverlay::AnimateGainMissionCupcake(const GainItem& item, Action onLand) {
  Land(item.object, kInertFlightSeconds, std::move(onLand));
}
void IPlayOverlay::AnimateGainPackageItem(rt::GameObject* object, Board*, Action onLand) {
  Land(object, kInertFlightSeconds, std::move(onLand));
}
// No object travels here, so null is passed and only the landing is timed; both cells are ignored.
void IPlayOverlay::AnimateToIncrease(Board*, Board*, Action onLand) { Land(nullptr, kInertFlightSeconds, std::move(onLand)); }
void IPlayOverlay::AnimateFireRocket(rt::GameObject*, Board*, Board*, float startSec, Action onLand) {
  // Time already spent before the start counts towards the fixed flight; a startSec beyond it
  // gives 0, never a negative wait.
  Land(nullptr, std::max(0.f, kInertFlightSeconds - startSec), std::move(onLand));
}
void IPlayOverlay::SetDurabilityCount(rt::GameObject* pieceView, int count) {
  rt::Transform* label = pieceView ? pieceView->transform()->Find("Count") : nullptr;
  // A null view, a missing "Count" child or a child without a TextMesh leaves everything
  // unchanged. Negative counts are shown as 0, so -1 reads "0".
  if (auto* text = label ? label->gameObject()->GetComponent<rt::tk::TextMesh>() : nullptr)
    text->SetText(std::to_string(std::max(count, 0)));
}

void IPlayOverlay::CurrentMissions(std::vector<MissionGoal>& out) const { LevelGoals::Of(QKVUtils::GM, out); }
