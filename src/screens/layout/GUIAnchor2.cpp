/*
 * Captures the object's position and scale on Awake, then compares the camera's aspect with a
 * design aspect and shifts or scales from the captured values. RecalcLayout picks the camera and
 * the design aspect that both steps use, so it must run before them. The horizontal step goes
 * first, because the vertical one reads back the x it set.
 */
#include "screens/layout/GUIAnchor2.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/data/NumberFormat.h"
#include "runtime/draw/Camera.h"
#include "screens/layout/OrientationObserver.h"

using rt::Vector3;

std::string GUIAnchor2::Range::ToString() const {
  return "min(" + rt::data::FormatShortest(min) + "), max(" + rt::data::FormatShortest(max) + ")";
}

bool GUIAnchor2::IsPortrate() { return OrientationObserver::IsScreenPortrait(); }

void GUIAnchor2::Awake() {
  position = transform()->position();
  localScale = transform()->localScale();
  RecalcLayout();
}

void GUIAnchor2::RecalcLayout() {
  camera_ = viewCamera.get();
  if (!camera_) {
    if ((anchor.left && anchor.right) || (anchor.top && anchor.bottom)) rt::Log::Warning("Invalid Camera !!!");
    camera_ = rt::Camera::main();
  }
  if (!camera_) return;
  float A = IsPortrate() ? 2.f / 3.f : 1.5f;
  _aspect = A;
  float c = camera_->aspect();
  // A screen without area has no aspect to adapt to.
  if (!std::isfinite(c) || c <= 0.f) return;
  // Brings both aspects to the same orientation: a camera aspect of 0.625 against a design of 1.5
  // becomes 1.6.
  if ((c < 1.f && A > 1.f) || (c > 1.f && A < 1.f)) c = 1.f / c;
  if (c == A || c <= range.min || c >= range.max) return;
  RecalcLayoutNormal(c);
  RecalcLayoutOrthgraphic(c);
}

void GUIAnchor2::RecalcLayoutNormal(float c) {
  if (!camera_) return;
  const float A = _aspect, r = rate, S = camera_->orthographicSize;
  const Vector3 cp = camera_->transform()->position();
  rt::Transform* t = transform();
  bool moves = true;
  float x = position.x;
  // Between two edges the offset from the camera scales by c / A. For one edge the shift is how
  // far that edge moved: with S = 5, A = 1.5, c = 1.25 and rate 1, a left anchor moves right by 5
  // * 0.25 = 1.25.
  if (anchor.left && anchor.right) x = r * (position.x - cp.x) * c / A + cp.x;
  else if (anchor.left) x = position.x + r * S * (A - c);
  else if (anchor.right) x = position.x - r * S * (A - c);
  else moves = false;
  if (moves) t->SetPosition({x, position.y, position.z});
  if (scale == eScaleType::ALL) t->SetLocalScale(localScale * (r * c / A));
  else if (scale == eScaleType::HORIZON) t->SetLocalScale({localScale.x * r * c / A, localScale.y, localScale.z});
}

void GUIAnchor2::RecalcLayoutOrthgraphic(float c) {
  if (!camera_) return;
  const float A = _aspect, r = rate, S = camera_->orthographicSize;
  if (!(c < A)) return;
  const Vector3 cp = camera_->transform()->position();
  rt::Transform* t = transform();
  bool moves = true;
  float y = position.y;
  // With the same numbers A / c is 1.2, so a top anchor moves up by 0.2 * 5 = 1 and a bottom one
  // down by 1.
  if (anchor.top && anchor.bottom) y = r * (position.y - cp.y) * A / c + cp.y;
  else if (anchor.top) y = position.y + (A / c - 1.f) * S * r;
  else if (anchor.bottom) y = position.y - (A / c - 1.f) * S * r;
  else moves = false;
  // Only y: the x the horizontal step chose stays.
  if (moves) t->SetPosition({t->position().x, y, position.z});
  // The field holds one scale type, so at most one of the two steps changes the scale.
  if (scale == eScaleType::ORTH_ALL) t->SetLocalScale(localScale * (A * r / c));
  // As authored: the vertical step's "horizon" scale stretches y.
  else if (scale == eScaleType::ORTH_HORIZON) t->SetLocalScale({localScale.x, localScale.y * A * r / c, localScale.z});
}
