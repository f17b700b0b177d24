#pragma once
// The ad request of every load: the single extra "npa" ("1": no personalised ads) for a player in the
// EU who has not agreed to targeted ads, else "0". Built anew for every load, so a consent change
// applies from the next load.
#include "runtime/vendor/AdNetwork.h"

namespace Pallomir::Promotion {

rt::vendor::AdRequest CreateAdRequest();

// An ad event's work handed to the main thread in arrival order, dropped when the ad object is gone
// by then (the network raises its events on a thread of its own).
class AdEventGate {
 public:
  AdEventGate();
  ~AdEventGate();
  AdEventGate(const AdEventGate&) = delete;
  AdEventGate& operator=(const AdEventGate&) = delete;
  void Post(std::function<void()> work) const;
  // The work as an action that does nothing once the owner is gone (for delayed and next-frame steps).
  std::function<void()> Guarded(std::function<void()> work) const;

 private:
  std::shared_ptr<bool> alive_;
};

}  // namespace Pallomir::Promotion
