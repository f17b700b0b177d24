#pragma once
// The billing facade. Here only its buyer state, the game's no-ads state: whether the player has ever
// bought something. A buyer is offered no interstitial, and the application root stops the ad services
// for a buyer at every start. Stored under the buyer key, the application's package identifier
// followed by ".isRich", as "yes" or "no".
#include <string>

namespace Pallomir::Store {

class Tollvane {
 public:
  // The flag, read from the store on first use. A wallet holding a non-consumable item (the no-ads
  // pack, say) makes a non-buyer a buyer, stored at once.
  static bool IsRich();
  // Sets the flag and stores "yes" or "no" under the buyer key (not saved: the caller saves).
  static void SetIsRich(bool value);
  static std::string BuyerKey();

  // Hands the buyer state to the screen manager (ScreenServices), so popups and screen changes ask it.
  static void InstallBuyerState();
  static void Reset();
};

}  // namespace Pallomir::Store
