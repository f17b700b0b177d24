#pragma once
// The scrollbar of the toolkit's scrollable areas in this game: a thin bar 0.5 mm wide at the right
// edge of the screen, made of three quads (a body and two end caps) in one material. It is invisible
// until a swipe scroll starts, fades in over 0.2 s, fades out over 0.3 s from 0.35 s after the swipe
// ends, and squashes its thumb against the end the content is pulled past.
//
// An area that starts without a scrollbar and asks for one (`createAutoScrollbar`) gets this bar on a
// new child "AutoScrollBar"; Install() sets that up (RegisterScreensLayer calls it).
#include <memory>

#include "runtime/Math.h"
#include "runtime/tk/ScrollableArea.h"

namespace rt {
class Camera;
class GameObject;
class Material;
}  // namespace rt

class SpriteScrollbarExt : public rt::tk::Scrollbar {
  RT_COMPONENT(SpriteScrollbarExt, rt::tk::Scrollbar, "SpriteScrollbarExt")

 public:
  SpriteScrollbarExt() = default;

  static constexpr float SCROLLBAR_OFFSET_MULIPLE = 0.05f;
  static constexpr float kWidthMillimeters = 0.5f;
  static constexpr float kShownAlpha = 0.5f;

  rt::Color matColor{0, 0, 0, 0};
  // This bar's own copy of "autoScrollMat", so bars of two areas fade independently.
  std::shared_ptr<rt::Material> mat;
  rt::Ref<rt::GameObject> pivot, center, top, bot;
  float rightOffsetX = 0.f;
  float pivotPosY = 0.f;
  float thumbImgLength = 0.f;

  // The bar's width in world units: 0.5 mm through the camera of the bar's screen (0 while there is
  // none to measure with).
  float SCROLLBAR_WIDTH();

  // Bar and thumb lengths for the area's lengths, and the bar's place at the right edge of the screen.
  void SetBarData(float visibleAreaLength, float contentLength);
  void InitScrollBar(float visibleAreaLength, float contentLength);
  void UpdateScrollBar(float visibleAreaLength, float contentLength);
  // Builds "Thumb", "Pivot" and the three quads, once (only when the bar has no children).
  void CreateThumb();
  void UpdateScrollBarAppearance();
  // Shortens the thumb by how far the content is pulled past an end (`flowAmount` below 0 past the
  // start, above 0 past the end), keeping it against that end.
  void ResizeThumb(float flowAmount);
  void UpdateThumbsPosition();
  void AnimateShow();
  void AnimateHide();

  // The camera the bar measures and places itself with: its screen's, else the main camera.
  rt::Camera* BarCamera() const;

  // Makes scrollable areas that ask for an automatic scrollbar create this one. Idempotent.
  static bool Install();

  void OnSwipeScrollStarted() override { AnimateShow(); }
  void OnSwipeScrollEnded() override { AnimateHide(); }
  void OnAreaLengths(float visibleLength, float contentLength) override;

  void Awake() override;
  void Update() override;

 private:
  void ApplyColor();
  void SetThumbLength(float length);
  float _SCROLLBAR_WIDTH = 0.f;
  bool squashed_ = false;
  bool measured_ = false;
};
