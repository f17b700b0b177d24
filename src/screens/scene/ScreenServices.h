#pragma once
// The two services of later layers the screen manager calls: the ad facade's interstitials and the
// billing facade's buyer state. Each answers with an inert default until its layer installs one.
#include <memory>

#include "screens/scene/IBuyerState.h"
#include "screens/scene/IInterstitialAds.h"

class ScreenServices {
 public:
  // Null puts the inert default back.
  static void SetInterstitialAds(std::shared_ptr<IInterstitialAds> ads);
  static void SetBuyerState(std::shared_ptr<IBuyerState> buyer);
  static IInterstitialAds& InterstitialAds();
  static IBuyerState& BuyerState();
  // Both back to the inert defaults (registered with the runtime's reset).
  static void Clear();
};
