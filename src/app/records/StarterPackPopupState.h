#pragma once
// The stored state of the starter-pack offer (the catalogue product "starterpack"), read by the play
// screen, the world overlay and the continue popup, written by the starter-pack popup (and the store's
// pack row for the purchase). The popup's handler, a later layer, derives from this class so that the
// state reads as StarterPackPopupHandler::IsShowed() and so on.
#include <string_view>

class StarterPackPopupState {
 public:
  // The level number (Data::Level::GlobalIndex, 1-based over all themes) from which the pack is offered.
  static constexpr int STARTER_PACK_STAGE = 17;

  static constexpr std::string_view kShowedKey = "STARTER_PACK_SHOWED";        // integer 1 once shown
  static constexpr std::string_view kBuyKey = "STARTER_PACK_BUY";              // integer 1 once bought
  static constexpr std::string_view kEndTimeKey = "STARTER_PACK_END_TIME";     // "yyyyMMddHHmmss", written once
  static constexpr std::string_view kDailyDateKey = "DAILY_STARTER_PACK_DATE"; // "yyyy/MM/dd 00:00:00"

  static bool IsShowed();
  static bool IsPurchased();
  // The controller's current level is at least STARTER_PACK_STAGE; false without a current level.
  static bool IsClearStarterPackStage();
};
