#pragma once
// Decides every frame whether the game is laid out in portrait or in landscape left, re-targets the
// toolkit camera to the design resolution of that orientation (640 x 960 or 960 x 640), follows the
// device's rotation lock as the maker's Android plugin reports it, and, once the screen has really
// taken the new shape, tells its subscribers and the active screen handlers ("OnOrientationChanged").
//
// All state is static and shared by every observer. Each change supersedes the checks of the earlier
// ones, so a change that is overtaken before the screen turned never reports itself late.
#include "runtime/Behaviour.h"
#include "runtime/Routine.h"
#include "runtime/draw/Screen.h"
#include "runtime/ui/UIEvent.h"

class OrientationObserver : public rt::Behaviour {
  RT_COMPONENT(OrientationObserver, rt::Behaviour, "OrientationObserver")

 public:
  static constexpr const char* kMessage = "OnOrientationChanged";

  OrientationObserver() = default;

  // Subscribers told when a change is complete (the banner anchor re-places itself).
  static rt::ui::Event<rt::ScreenOrientation> onChange;

  static rt::ScreenOrientation Orientation() { return orientation_; }
  static bool androidLock() { return androidLock_; }
  // Whether the game is to be laid out in portrait now.
  static bool IsPortrate();
  // The same rules without the device lock: what the screen's own orientation (and, under
  // auto-rotation, the rotations allowed) says.
  static bool IsScreenPortrait();
  // Locks or unlocks automatic rotation; unlocking is refused while the device lock is on.
  static void OrientationLock(bool isLock);
  // Portrait: 640 x 960; landscape left: 960 x 640; anything else changes nothing.
  static void UpdateCamResolution(rt::ScreenOrientation ori);

  // Settles on `ori` at once and starts the check that reports the change once the screen has turned.
  void setOrientation(rt::ScreenOrientation ori);
  // Re-reads the device rotation lock ("isRotationLock" of the plugin; "not locked" off Android).
  void UpdateAndroidScreenLock();

  void Awake() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;

  // Back to the start of a run: portrait, lock off, no subscribers, no pending change.
  static void Clear();

 private:
  rt::Routine checkOrientationComplete(rt::ScreenOrientation ori, unsigned serial);
  static bool ScreenHasShape(rt::ScreenOrientation ori);
  static void NotifyHandlers(rt::ScreenOrientation ori);

  static rt::ScreenOrientation orientation_;
  static bool androidLock_;
  static unsigned changeSerial_;
};
