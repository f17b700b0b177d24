#pragma once
// The transitions of a screen change: the out-half hides the old screen, the in-half reveals the new
// one. One small class family; the screen manager keeps one object of each in its table of named
// transitions ("Fade", "Delay", "Spotlight", "StarSpotlight", "HexagonSpotlight", "Custom",
// "Interstitial") and a separate fade as the default. The objects are shared by every change.
#include <string>

#include "runtime/Any.h"
#include "runtime/GameObject.h"
#include "runtime/Routine.h"

class Transition {
 public:
  virtual ~Transition() = default;

  // When true the screen change locks input during each half.
  bool needLock = true;

  virtual const std::string& Name() const = 0;
  // Reveals the new screen over `duration` seconds of scaled time.
  virtual rt::Routine CoTransitionIn(float duration) = 0;
  // Hides the old screen.
  virtual rt::Routine CoTransitionOut(float duration) = 0;

  // One half of a screen change wrapped in the steps of entering or leaving the current screen.
  rt::Routine TranslateIn(float duration, rt::Any param);
  rt::Routine TranslateOut(float duration, rt::Ref<rt::GameObject> nextScene);

 protected:
  Transition() = default;
};

// The full-screen fade through the scene fader: to opaque black and back to clear.
class FadeTransition final : public Transition {
 public:
  const std::string& Name() const override;
  rt::Routine CoTransitionIn(float duration) override;
  rt::Routine CoTransitionOut(float duration) override;
};

// Only waits; a duration of 0 ends at once.
class DelayTransition final : public Transition {
 public:
  const std::string& Name() const override;
  rt::Routine CoTransitionIn(float duration) override;
  rt::Routine CoTransitionOut(float duration) override;
};

// A shaped hole in a covering plane closes over the old screen and opens over the new one (the scene
// spotlight, in the mode of the transition's name). The in-half waits 0.2 s before it opens.
class SpotlightTransition : public Transition {
 public:
  const std::string& Name() const override;
  rt::Routine CoTransitionIn(float duration) override;
  rt::Routine CoTransitionOut(float duration) override;
};

class StarSpotlightTransition final : public SpotlightTransition {
 public:
  const std::string& Name() const override;
};

class HexagonSpotlightTransition final : public SpotlightTransition {
 public:
  const std::string& Name() const override;
};

class CustomTransition final : public SpotlightTransition {
 public:
  const std::string& Name() const override;
};
