#pragma once
// The world map's overlay "WorldOverlay": the coin count, up to two event banners (the daily spin's
// button and the starter-pack offer with its countdown), and the map's buttons: back to the title, the
// coin store, the starter pack, the settings and one that scrolls the map back to the current level.
// It also queues the daily starter-pack popup when that is due.
//
// The countdown counts the whole time left, days included ("51:00:00" with two days and three hours
// left), and ends only when nothing is left; the banners are then set again in the next frame, never
// within the frame that ended it, and the daily popup is queued at most once per showing of an offer.
#include <optional>
#include <string>

#include "runtime/Math.h"
#include "runtime/Routine.h"
#include "runtime/data/DateTime.h"
#include "screens/scene/IUIOverlay.h"

namespace Pallomir {
class InventoryItem;
}
namespace rt {
class Camera;
namespace tk {
class TextMesh;
class UIItem;
}  // namespace tk
}  // namespace rt
class DailySpinTimer;

class WorldOverlayHandler : public IUIOverlay {
  RT_COMPONENT(WorldOverlayHandler, IUIOverlay, "WorldOverlayHandler")

 public:
  WorldOverlayHandler() = default;
  static constexpr const char* kName = "WorldOverlay";
  static constexpr float EventBannerOffsetX[3] = {5.f, 2.f, -1.f};

  rt::Ref<rt::Camera> cam;
  rt::Ref<rt::GameObject> curtain;
  rt::Ref<rt::tk::TextMesh> coinCount;
  rt::Ref<DailySpinTimer> dailySpin;
  rt::Ref<rt::GameObject> starterPack;
  rt::Ref<rt::tk::TextMesh> starterPackTimer;
  rt::Coroutine countdown;

  // The starter-pack offer as the overlay reads it.
  static std::optional<rt::data::DateTime> StarterPackEndTime();
  static bool IsShowStarterPackBanner();
  static bool IsShowDailyStarterPackPopup();
  // "hh:mm:ss" of a time left, the days counted into the hours.
  static std::string CountdownText(rt::data::TimeSpan left);

  void DoDataExchange() override {}
  void OnEnterUIOveray(const rt::Any& param) override;
  void OnLeaveUIOveray() override;
  void OnChangedItem(Pallomir::InventoryItem& item, int count);
  void UpdateCoinCountInfo();
  void SetEventBanner();
  rt::Routine CoEventTimer(rt::data::DateTime endTime);

  void OnClickBack(rt::tk::UIItem* item);
  void OnClickCoinStore(rt::tk::UIItem* item);
  void OnClickStarterPack(rt::tk::UIItem* item);
  void OnClickSetting(rt::tk::UIItem* item);
  void OnClickMePosition(rt::tk::UIItem* item);

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

 private:
  int walletSub_ = 0;
  // The end time whose daily popup this showing has queued.
  std::optional<rt::data::DateTime> queuedFor_;
};
