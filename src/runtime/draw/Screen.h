#pragma once
// The screen the game draws on: its size in pixels, DPI, orientation and safe area. Set from the
// window, or from the program's options in headless runs.
#include "runtime/Math.h"

namespace rt {

enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static void SetSize(int width, int height);  // from the window or --screen
  static void SetDpi(float dpi);
  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);
  // The orientation the device is actually in (never AutoRotation).
  static ScreenOrientation deviceOrientation();
  static void SetDeviceOrientation(ScreenOrientation o);
  // A desktop window has no rotation sensor: its shape is the device's orientation (wider than high
  // is landscape left, otherwise portrait), and a screen not in auto-rotation turns with it. The
  // window calls this when it opens and whenever it is resized.
  static void FollowWindowShape(int width, int height);
  static bool autorotateToPortrait;
  static bool autorotateToPortraitUpsideDown;
  static bool autorotateToLandscapeLeft;
  static bool autorotateToLandscapeRight;
  // In pixels; the whole screen unless set.
  static Rect safeArea();
  static void SetSafeArea(const Rect& r);
  static void ResetSafeArea();
  static int sleepTimeout;
};

}  // namespace rt
