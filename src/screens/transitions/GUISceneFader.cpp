/*
 * Darkens and clears the window by tweening one colour that the GUI pass draws. FadeIn and FadeOut
 * both go through FadeTo, which makes sure a fader exists and starts a tween on its `fadeColor`;
 * OnGUI then paints whatever value the tween last wrote.
 */
#include "screens/transitions/GUISceneFader.h"

#include "framework/util/QVTool.h"
#include "framework/util/SceneObjectTweenExt.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"
#include "runtime/tween/Tweens.h"

namespace {

GUISceneFader* Fader() {
  GUISceneFader::ValidateInstance();
  return GUISceneFader::Instance();
}

void FadeTo(float alpha, float sec) {
  // The tween's callbacks hold this reference and test it on each call, because the fader may be
  // destroyed while the tween still runs.
  rt::Ref<GUISceneFader> fader = Fader();
  if (!fader) return;
  rt::tw::ToColor([fader] { return fader ? fader->fadeColor : rt::Color::clear(); },
                  [fader](rt::Color c) {
                    if (fader) fader->fadeColor = c;
                  },
                  rt::Color(0.f, 0.f, 0.f, alpha), sec, fader.get());
}

}  // namespace

void GUISceneFader::ValidateInstance() {
  // Made persistent here, not through Instance(), whose stand-in would go with the next engine scene.
  if (!rt::FindObjectOfType<GUISceneFader>()) Pallomir::SceneObjectExt::CreateTemporaryObjectWithComponent<GUISceneFader>();
}

void GUISceneFader::FadeIn(float sec) { FadeTo(0.f, sec); }

void GUISceneFader::FadeOut(float sec, float alpha) { FadeTo(alpha, sec); }

void GUISceneFader::Start() {
  backgroundStyle.normal.background = QVCommon::QVTool::CreateDummyTexture(32, 32, rt::Color::black());
}

void GUISceneFader::OnGUI() {
  if (fadeColor.a <= 0.f) return;
  // Colour and depth are shared by all GUI code, so both are put back after the label; otherwise
  // later GUI would be drawn tinted and at this depth.
  rt::Color oldColor = rt::GUI::color;
  int oldDepth = rt::GUI::depth;
  rt::GUI::color = fadeColor;
  rt::GUI::depth = -1000;  // in front of every other immediate-mode GUI
  rt::GUI::Label(rt::Rect(-10.f, -10.f, static_cast<float>(rt::Screen::width() + 10), static_cast<float>(rt::Screen::height() + 10)),
                 "", backgroundStyle);
  rt::GUI::color = oldColor;
  rt::GUI::depth = oldDepth;
}
