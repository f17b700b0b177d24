/*
 * Holds one process-wide set of screen values behind static accessors. The setters only store what
 * they are given, apart from clamping sizes and DPI at zero, so changing the size does not turn
 * the orientation; FollowWindowShape does that separately. A runtime reset restores the starting
 * values.
 */
#include "runtime/draw/Screen.h"

#include "runtime/Reset.h"

namespace rt {
namespace {
struct ScreenState {
  int width = 640, height = 960;
  float dpi = 160.f;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  ScreenOrientation device = ScreenOrientation::Portrait;
  bool safeAreaSet = false;
  Rect safeArea;
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

bool Screen::autorotateToPortrait = true;
bool Screen::autorotateToPortraitUpsideDown = true;
bool Screen::autorotateToLandscapeLeft = true;
bool Screen::autorotateToLandscapeRight = true;
int Screen::sleepTimeout = -2;

namespace {
// The public statics live outside ScreenState, so each is restored by hand and must match its
// initial value above.
const bool kReset = RegisterReset(Layer::Runtime, "Screen", [] {
  S() = ScreenState{};
  Screen::autorotateToPortrait = Screen::autorotateToPortraitUpsideDown = true;
  Screen::autorotateToLandscapeLeft = Screen::autorotateToLandscapeRight = true;
  Screen::sleepTimeout = -2;
});
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
void Screen::SetSize(int w, int h) {
  S().width = w > 0 ? w : 0;
  S().height = h > 0 ? h : 0;
}
void Screen::SetDpi(float d) { S().dpi = d > 0 ? d : 0; }
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::SetOrientation(ScreenOrientation o) {
  S().orientation = o;
  // AutoRotation and Unknown are not positions a device can be in, so the last real one is kept.
  if (o != ScreenOrientation::AutoRotation && o != ScreenOrientation::Unknown) S().device = o;
}
ScreenOrientation Screen::deviceOrientation() { return S().device; }
void Screen::SetDeviceOrientation(ScreenOrientation o) { S().device = o; }
void Screen::FollowWindowShape(int w, int h) {
  if (w <= 0 || h <= 0) return;
  // A square window counts as portrait.
  ScreenOrientation shape = w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
  S().device = shape;
  if (S().orientation != ScreenOrientation::AutoRotation) S().orientation = shape;
}
Rect Screen::safeArea() {
  auto& s = S();
  // Until one is set, the area follows every SetSize; a set one stays unchanged through resizes
  // until ResetSafeArea.
  return s.safeAreaSet ? s.safeArea : Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
}
void Screen::SetSafeArea(const Rect& r) {
  S().safeArea = r;
  S().safeAreaSet = true;
}
void Screen::ResetSafeArea() { S().safeAreaSet = false; }

}  // namespace rt
