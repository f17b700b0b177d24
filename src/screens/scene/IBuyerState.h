#pragma once
// The billing facade's buyer state as the screen manager reads it (`Tollvane.IsRich`): a buyer is never
// shown an interstitial, and the ad facade is not even asked. The billing facade, built in a later
// layer, installs it through ScreenServices::SetBuyerState; until then nobody is a buyer.
class IBuyerState {
 public:
  virtual ~IBuyerState() = default;
  virtual bool IsRich() = 0;
};
