#pragma once
// "StarterPackPopup": the starter pack (the catalogue product "starterpack"). Its first showing starts
// a three-day limited offer with a countdown; afterwards the pack stays on sale without it. Opened
// without a parameter; closes with true when the pack was bought, false otherwise. The offer's stored
// state (StarterPackPopupState) is written here.
//
// A purchase grants the pack's rewards, unlocks the in-level items and marks the pack as bought, all
// stored in one save with the billing facade's record of the purchase.
#include <optional>
#include <string>

#include "app/records/StarterPackPopupState.h"
#include "runtime/Routine.h"
#include "runtime/data/DateTime.h"
#include "runtime/Math.h"
#include "screens/scene/IPopupWnd.h"

namespace rt::tk {
class TextMesh;
class UIItem;
}  // namespace rt::tk

class StarterPackPopupHandler : public IPopupWnd, public StarterPackPopupState {
  RT_COMPONENT(StarterPackPopupHandler, IPopupWnd, "StarterPackPopupHandler")

 public:
  static constexpr const char* kName = "StarterPackPopup";
  static constexpr const char* kEndTimeFormat = "yyyyMMddHHmmss";

  StarterPackPopupHandler() = default;

  // Screen assets.
  rt::tk::TextMesh* timer = nullptr;
  rt::GameObject* limitedOffer = nullptr;
  rt::GameObject* coinBox = nullptr;
  rt::GameObject* items = nullptr;
  rt::tk::TextMesh* priceText = nullptr;

  // "STARTER_PACK_END_TIME" read with its exact format; none when absent or unreadable.
  std::optional<rt::data::DateTime> StarterPackEndTime() const;

  void Awake() override;
  void DoDataExchange() override {}
  void OnEnterPopup(const rt::Any& param) override;
  void OnLeavePopup() override;
  void OnEscape();
  void OnClickBuy(rt::tk::UIItem* item);
  void OnClickClose(rt::tk::UIItem* item);

  void UpdateUIByLimitedOffer();
  void OnBiginStarterPackTime();
  void OnEndStarterPackTime();
  static void UnLockItems();
  rt::Routine CoStarterPackTimer();

  static rt::GameObject* Build(rt::Transform* root, const std::string& name, rt::Vector3 position);

 private:
  // The pack's rewards as the picture shows them (icons and counts), from the catalogue.
  void ShowRewards();
  rt::Coroutine timerRoutine_;
};
