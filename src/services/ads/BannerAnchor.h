#pragma once
// Keeps a screen element clear of the bottom banner: the element is placed just above the banner's top
// edge (offsetMilli millimetres higher), or that far above the screen's bottom edge while the ad
// manager is not running. It re-places itself one frame after it is enabled and after each orientation
// change; writing BannerAnchor::SetBannerActive with a new value re-places every enabled anchor.
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"
#include "runtime/Routine.h"
#include "runtime/draw/Screen.h"

class BannerAnchor : public rt::Behaviour {
  RT_COMPONENT(BannerAnchor, rt::Behaviour, "BannerAnchor")

 public:
  BannerAnchor() = default;
  ~BannerAnchor() override;

  float offsetMilli = 0.f;

  // Whether banners are meant to be active (true at start). The application root sets it false at
  // start; the play screen and the clear popup read it.
  static bool BannerActive();
  static void SetBannerActive(bool active);
  // One anchor polls the manager's running state every checkPeriod seconds when this is set (nothing
  // in this game sets it).
  static bool useCheckBannerAnchorAutomatically;
  static float checkPeriod;

  // Re-places this anchor one frame later.
  void UpdatePosition();
  void UpdatePosition(rt::ScreenOrientation orientation);
  // Places this anchor now.
  void UpdatePositionInternal();
  // Places every enabled anchor now, in the order they were enabled.
  static void RearrangeBanners();
  static const std::vector<rt::Ref<BannerAnchor>>& EnabledAnchors();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Clear();

 private:
  rt::Routine CoUpdatePosition();
  int orientationListener_ = -1;
};
