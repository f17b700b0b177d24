/*
 * Compares the layout the screen and device lock call for with the stored one in every Update, and
 * calls setOrientation when they differ. That stores the new value at once and starts a coroutine,
 * which re-targets the camera, waits until the screen's width and height agree, then tells the
 * subscribers and after them the scene's handlers. The static changeSerial_ ties each coroutine to
 * its change, so a newer change or Clear silences the older ones. The device lock is read again in
 * Awake and on focus changes.
 */
#include "screens/layout/OrientationObserver.h"

#include "framework/diagnostics/Debugger.h"
#include "framework/platform/AndroidExt.h"
#include "runtime/Log.h"
#include "runtime/Reset.h"
#include "runtime/android/Java.h"
#include "runtime/draw/Camera.h"
#include "runtime/tk/Camera.h"
#include "screens/scene/Scene.h"

using rt::Screen;
using rt::ScreenOrientation;

rt::ui::Event<ScreenOrientation> OrientationObserver::onChange;
ScreenOrientation OrientationObserver::orientation_ = ScreenOrientation::Portrait;
bool OrientationObserver::androidLock_ = false;
unsigned OrientationObserver::changeSerial_ = 0;

static const bool kReset = rt::RegisterReset(rt::Layer::Screens, "OrientationObserver", &OrientationObserver::Clear);

void OrientationObserver::Clear() {
  onChange.RemoveAllListeners();
  orientation_ = ScreenOrientation::Portrait;
  androidLock_ = false;
  // Counted on rather than set back to 0: a check still waiting with serial 3 would otherwise
  // match the third change after the reset.
  ++changeSerial_;
}

bool OrientationObserver::IsPortrate() { return androidLock_ || IsScreenPortrait(); }

bool OrientationObserver::IsScreenPortrait() {
  switch (Screen::orientation()) {
    case ScreenOrientation::Portrait:
    case ScreenOrientation::PortraitUpsideDown: return true;
    case ScreenOrientation::LandscapeLeft:
    case ScreenOrientation::LandscapeRight: return false;
    // Under auto-rotation one permitted landscape side is enough to count as landscape; portrait
    // needs both of them switched off.
    case ScreenOrientation::AutoRotation:
      return !(Screen::autorotateToLandscapeLeft || Screen::autorotateToLandscapeRight);
    default: return true;
  }
}

void OrientationObserver::OrientationLock(bool isLock) {
  if (androidLock_ && !isLock) return;
  Screen::autorotateToPortrait = !isLock;
  Screen::autorotateToPortraitUpsideDown = !isLock;
  Screen::autorotateToLandscapeRight = !isLock;
  Screen::autorotateToLandscapeLeft = !isLock;
  if (!isLock) Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

void OrientationObserver::UpdateCamResolution(ScreenOrientation ori) {
  rt::Camera* main = rt::Camera::main();
  Pallomir::Diagnostics::Debugger::Assert(main != nullptr);
  rt::tk::Camera* cam = rt::tk::Camera::CameraForHost(main);
  if (!cam) return;
  // SetNativeResolution changes the camera the configuration is inherited from, when there is one.
  if (ori == ScreenOrientation::Portrait) cam->SetNativeResolution(640, 960);
  else if (ori == ScreenOrientation::LandscapeLeft) cam->SetNativeResolution(960, 640);
}

void OrientationObserver::setOrientation(ScreenOrientation ori) {
  orientation_ = ori;
  StartCoroutine(checkOrientationComplete(ori, ++changeSerial_));
}

// Both comparisons are strict, so a square screen fits neither shape and the check goes on
// waiting.
bool OrientationObserver::ScreenHasShape(ScreenOrientation ori) {
  if (ori == ScreenOrientation::LandscapeLeft) return Screen::height() < Screen::width();
  if (ori == ScreenOrientation::Portrait) return Screen::width() < Screen::height();
  return false;
}

rt::Routine OrientationObserver::checkOrientationComplete(ScreenOrientation ori, unsigned serial) {
  UpdateCamResolution(ori);
  for (;;) {
    // The shape is measured before the yield and acted on after it, so a report comes at least one
    // frame after the change, even when the screen already fits.
    bool complete = ScreenHasShape(ori);
    co_yield rt::NextFrame{};
    // A later change (or a reset) took over: its own check reports, this one must not.
    if (serial != changeSerial_) co_return;
    if (complete) break;
  }
  if (onChange.listenerCount() > 0) onChange.Invoke(ori);
  NotifyHandlers(ori);
}

void OrientationObserver::NotifyHandlers(ScreenOrientation ori) {
  Scene::SendMessage<IHandlerBase>(kMessage, ori, rt::SendMessageOptions::DontRequireReceiver);
}

void OrientationObserver::UpdateAndroidScreenLock() {
  rt::android::JavaValue answer =
      rt::android::JavaClass(Pallomir::Native::AndroidExt::kPluginClass).CallStatic(rt::android::JavaType::Bool, "isRotationLock");
  // A failed query keeps the last known lock instead of counting as unlocked.
  if (answer.isException()) {
    rt::Log::Warning("OrientationObserver.UpdateAndroidScreenLock : " + answer.error());
    return;
  }
  // Off Android the query answers "not locked".
  bool lock = answer.ok() && answer.AsBool(false);
  if (lock == androidLock_) return;
  // Must be stored before OrientationLock(false) below, which returns without doing anything while
  // this is still true.
  androidLock_ = lock;
  if (lock) {
    OrientationLock(true);
    if (orientation_ != ScreenOrientation::Portrait) {
      Screen::SetOrientation(ScreenOrientation::Portrait);
      setOrientation(ScreenOrientation::Portrait);
    }
  } else {
    OrientationLock(false);
  }
}

void OrientationObserver::Awake() {
  // This can be a value that UpdateCamResolution ignores, such as LandscapeRight; the first Update
  // then settles on LandscapeLeft or Portrait and sizes the camera.
  orientation_ = Screen::orientation();
  UpdateCamResolution(orientation_);
  UpdateAndroidScreenLock();
}

void OrientationObserver::Update() {
  bool portrait = IsPortrate();
  if (portrait && orientation_ != ScreenOrientation::Portrait) setOrientation(ScreenOrientation::Portrait);
  else if (!portrait && orientation_ != ScreenOrientation::LandscapeLeft) setOrientation(ScreenOrientation::LandscapeLeft);
}

void OrientationObserver::OnApplicationFocus(bool) { UpdateAndroidScreenLock(); }
