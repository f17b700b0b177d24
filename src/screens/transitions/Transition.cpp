/*
 * Implements the fade, delay and spotlight halves of a screen change as routines. A half starts
 * its effect, which then runs on its own tween, and waits the same duration so that it ends about
 * when the effect does.
 */
#include "screens/transitions/Transition.h"

#include "screens/transitions/GUISceneFader.h"
#include "screens/transitions/GUISceneSpotlight.h"

namespace {
const std::string kFade = "Fade";
const std::string kDelay = "Delay";
// These four names are also the modes GUISceneSpotlight compares against, so a change here must be
// made there too, or the spot would not be switched.
const std::string kSpotlight = "Spotlight";
const std::string kStarSpotlight = "StarSpotlight";
const std::string kHexagonSpotlight = "HexagonSpotlight";
const std::string kCustom = "Custom";
}  // namespace

const std::string& FadeTransition::Name() const { return kFade; }

rt::Routine FadeTransition::CoTransitionOut(float duration) {
  GUISceneFader::FadeOut(duration, 1.f);
  co_yield rt::WaitForSeconds{duration};
}

rt::Routine FadeTransition::CoTransitionIn(float duration) {
  GUISceneFader::FadeIn(duration);
  co_yield rt::WaitForSeconds{duration};
}

const std::string& DelayTransition::Name() const { return kDelay; }

rt::Routine DelayTransition::CoTransitionOut(float duration) {
  // A zero or negative duration ends the routine without yielding a wait.
  if (duration > 0.f) co_yield rt::WaitForSeconds{duration};
}

rt::Routine DelayTransition::CoTransitionIn(float duration) {
  if (duration > 0.f) co_yield rt::WaitForSeconds{duration};
}

const std::string& SpotlightTransition::Name() const { return kSpotlight; }
const std::string& StarSpotlightTransition::Name() const { return kStarSpotlight; }
const std::string& HexagonSpotlightTransition::Name() const { return kHexagonSpotlight; }
const std::string& CustomTransition::Name() const { return kCustom; }

// The spotlight family differs only in its name, which is also the spot's mode.
rt::Routine SpotlightTransition::CoTransitionOut(float duration) {
  // Name() is virtual, so a derived transition picks its own hole shape by overriding only that.
  GUISceneSpotlight::Show(duration, Name());
  co_yield rt::WaitForSeconds{duration};
}

rt::Routine SpotlightTransition::CoTransitionIn(float duration) {
  // The plane stays closed during this wait, so a duration of 0.5 makes the half last 0.7 seconds.
  co_yield rt::WaitForSeconds{0.2f};
  GUISceneSpotlight::Hide(duration, Name());
  co_yield rt::WaitForSeconds{duration};
}
