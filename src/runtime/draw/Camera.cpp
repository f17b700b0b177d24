/*
 * Keeps the list of enabled cameras and maps points between world, viewport and screen. The
 * conversions meet in viewport space: pixelRect scales between screen and viewport, while the
 * camera's position, rotation and lens lead between viewport and world, so the direct world and
 * screen conversions just chain the two. The target's size flows through pixelRect into aspect,
 * which both the projection matrix and the conversions use. Converted points carry in z the
 * distance in front of the camera.
 */
#include "runtime/draw/Camera.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/RenderTexture.h"
#include "runtime/draw/Screen.h"

namespace rt {
namespace {
// Built on first use, so it exists whenever a camera is enabled. It holds plain pointers in
// enabling order and owns none of them; OnDisable must take a camera out before it is destroyed.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cams;
  return cams;
}
}  // namespace

void Camera::OnEnable() {
  detail::EnsureGraphicsHooks();
  Enabled().push_back(this);
}

void Camera::Render() { Graphics::RenderCamera(*this); }

void Camera::OnDisable() { std::erase(Enabled(), this); }

// With several cameras tagged, the one enabled earliest wins; null when none is.
Camera* Camera::main() {
  for (Camera* c : Enabled())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out = Enabled();
  // Sorts a copy, so the list keeps its enabling order, and the stable sort leaves cameras of
  // equal depth in that order.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

// A rect of {0.5, 0, 0.5, 1} on a 1920 by 1080 target gives {960, 0, 960, 1080}.
Rect Camera::pixelRect() const {
  float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
  float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::pixelWidth() const { return std::max(0, static_cast<int>(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(0, static_cast<int>(std::lround(pixelRect().height))); }

// Uses the rounded pixel sizes; a target without height yields 1 instead of a division by zero.
float Camera::aspect() const {
  if (aspectOverride_ > 0.f) return aspectOverride_;
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.f;
}

Rect Camera::orthographicRect() const {
  // orthographicSize is half the height: size 5 at aspect 2 gives a view 20 wide and 10 high
  // around viewOffset.
  float h = orthographicSize, w = orthographicSize * aspect();
  return {viewOffset.x - w, viewOffset.y - h, 2.f * w, 2.f * h};
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Camera space looks down -z, as graphics APIs expect: flip z of the inverse placement.
  Transform* t = transform();
  // The object's scale is left out on purpose of the placement, so scaling a camera's object does
  // not zoom its view.
  Matrix4x4 inv = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
  Matrix4x4 flip;
  flip.at(2, 2) = -1.f;
  return flip * inv;
}

Matrix4x4 Camera::projectionMatrix() const {
  float a = aspect();
  if (orthographic) {
    Rect r = orthographicRect();
    return Matrix4x4::Ortho(r.xMin(), r.xMax(), r.yMin(), r.yMax(), nearClipPlane, farClipPlane);
  }
  // The cotangent of half the vertical field of view, about 1.73 for 60 degrees. With the -1 in
  // the last row, w becomes the distance in front, and after the division the near plane lands on
  // z = -1 and the far plane on 1.
  float f = 1.f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  Matrix4x4 p;
  p.at(0, 0) = f / a;
  p.at(1, 1) = f;
  p.at(2, 2) = (farClipPlane + nearClipPlane) / (nearClipPlane - farClipPlane);
  p.at(2, 3) = 2.f * farClipPlane * nearClipPlane / (nearClipPlane - farClipPlane);
  p.at(3, 2) = -1.f;
  p.at(3, 3) = 0.f;
  return p;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
  Transform* t = transform();
  // Unlike worldToCameraMatrix this does not flip z, so points in front have a positive z.
  Vector3 local = Quaternion::Inverse(t->rotation()) * (p - t->position());
  float a = aspect();
  if (orthographic) {
    if (orthographicSize == 0.f) return {0.5f, 0.5f, local.z};
    return {(local.x - viewOffset.x) / (2.f * orthographicSize * a) + 0.5f,
            (local.y - viewOffset.y) / (2.f * orthographicSize) + 0.5f, local.z};
  }
  float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  // A point in the camera's own plane has no projection, so it gets the view's centre. Points
  // behind are still converted, mirrored, and callers can tell them by a negative z.
  if (std::fabs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
  return {local.x / (local.z * tanHalf * a) * 0.5f + 0.5f, local.y / (local.z * tanHalf) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  Transform* t = transform();
  float a = aspect();
  Vector3 local;
  if (orthographic) {
    local = {(v.x - 0.5f) * 2.f * orthographicSize * a + viewOffset.x, (v.y - 0.5f) * 2.f * orthographicSize + viewOffset.y, v.z};
  } else {
    float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // The view widens with distance, so v.z scales x and y; at v.z = 0 every viewport point gives
    // the camera's position.
    local = {(v.x - 0.5f) * 2.f * v.z * tanHalf * a, (v.y - 0.5f) * 2.f * v.z * tanHalf, v.z};
  }
  return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const {
  Rect r = pixelRect();
  if (r.width <= 0.f || r.height <= 0.f) return {0, 0, p.z};
  return {(p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
  Transform* t = transform();
  if (orthographic) {
    // Orthographic rays are parallel: each starts on the near plane at its own point and runs
    // along the camera's forward.
    Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    return Ray(origin, t->forward());
  }
  Vector3 origin = t->position();
  // Any positive distance would give the same direction, so 1 serves.
  Vector3 through = ViewportToWorldPoint({v.x, v.y, 1.f});
  return Ray(origin + (through - origin).normalized() * nearClipPlane, through - origin);
}

Ray Camera::ScreenPointToRay(const Vector3& p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

}  // namespace rt
