#pragma once
// One flat colour drawn over the whole window in the immediate-mode GUI pass, in front of all other GUI;
// the fade transition tweens its alpha to darken and clear the screen. Created by the first fade (or
// found in the scene) and kept for the rest of the run, across engine-scene loads.
#include <memory>

#include "framework/tasks/SingletonComponent.h"
#include "runtime/Math.h"
#include "runtime/draw/GUI.h"

class GUISceneFader : public Pallomir::SingletonComponent<GUISceneFader> {
  RT_COMPONENT(GUISceneFader, rt::Behaviour, "GUISceneFader")

 public:
  GUISceneFader() = default;

  // A fader made by the first fade therefore starts from a 30 % dark screen.
  rt::Color fadeColor{0.f, 0.f, 0.f, 0.3f};
  rt::GUIStyle backgroundStyle;

  // Tweens the colour from where it is to clear black over `sec` seconds.
  static void FadeIn(float sec);
  // Tweens the colour from where it is to black with that alpha over `sec` seconds. A new fade does
  // not stop a running one: the later one writes last in each frame.
  static void FadeOut(float sec, float alpha);
  // Makes a persistent fader when none exists.
  static void ValidateInstance();

  void Start() override;
  void OnGUI() override;
};
