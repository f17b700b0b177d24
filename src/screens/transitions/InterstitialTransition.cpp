#include "screens/transitions/InterstitialTransition.h"

#include "framework/diagnostics/Debugger.h"
#include "runtime/Log.h"
#include "screens/scene/ScreenServices.h"

using Pallomir::Diagnostics::Debugger;

namespace {
const std::string kInterstitial = "Interstitial";
}

const std::string& InterstitialTransition::Name() const { return kInterstitial; }

void InterstitialTransition::SetCond(std::string name, bool enter) {
  *sceneName_ = std::move(name);
  isEnter_ = enter;
  // The ad facade locks the screens while the ad shows; the change itself runs unlocked.
  needLock = false;
}

rt::Routine InterstitialTransition::CoTransitionOut(float) {
  rt::Log::Info("InterstitialTransition.CoTransitionOut");
  IInterstitialAds& ads = ScreenServices::InterstitialAds();
  Debugger::Assert(!sceneName_->empty(), "InterstitialTransition.CoTransitionOut : no zone name");
  // The screen change chose this transition because the check said yes for this zone and direction;
  // asking again (least of all inside an assertion) would use up a one-time skip meant for later.
  std::shared_ptr<std::string> stored = sceneName_;
  ads.ShowCheckedInterstitial(*sceneName_, isEnter_, [stored](bool) { stored->clear(); });
  co_yield rt::NextFrame{};
}

rt::Routine InterstitialTransition::CoTransitionIn(float) { co_yield rt::NextFrame{}; }
