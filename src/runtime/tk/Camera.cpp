/*
 * Works out which rectangle of the world a 2D camera shows and applies it to the host camera on
 * the same object as orthographic size, view offset and aspect. Native resolution, scale, origin
 * and overrides are read from the end of the inheritance chain, while the target size comes from
 * the camera's own host. UpdateCameraMatrix redoes this on waking, on enabling, in each LateUpdate
 * and after a setter changes the settings. Anchors use the same extents to place their transform
 * at an edge, corner or centre of the view.
 */
#include "runtime/tk/Camera.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"

namespace rt::tk {
namespace {
// Non-owning pointers in the order of enabling; OnDisable must remove a camera before it dies, or
// Instance could return a dangling pointer.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> v;
  return v;
}
}  // namespace

// Null ends the inheritance. If A inherits from B, B.SetInheritConfig(A) walks from A to B, meets
// itself and keeps its previous setting.
void Camera::SetInheritConfig(Camera* other) {
  // A chain that comes back to this camera would never end: refuse it.
  for (Camera* c = other; c; c = c->inherit_.get())
    if (c == this) {
      Log::Error("tk.Camera.SetInheritConfig : a camera cannot inherit from itself");
      return;
    }
  inherit_.Reset(other);
  UpdateCameraMatrix();
}

Camera* Camera::SettingsRoot() {
  Camera* c = this;
  // Follows at most 16 links, so even a cycle ends; without inheritance the camera is its own
  // root.
  for (int guard = 0; guard < 16 && c->inherit_; ++guard) c = c->inherit_.get();
  return c;
}
const Camera* Camera::SettingsRoot() const { return const_cast<Camera*>(this)->SettingsRoot(); }

rt::Camera* Camera::hostCamera() const { return GetComponent<rt::Camera>(); }

Vector2 Camera::TargetResolution() const {
  rt::Camera* host = hostCamera();
  if (host) return {static_cast<float>(host->pixelWidth()), static_cast<float>(host->pixelHeight())};
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vector2 Camera::NativeResolution() const {
  const Camera* s = SettingsRoot();
  // At least 1 in each direction, because the extents divide by these values.
  return {static_cast<float>(std::max(1, s->nativeResolutionWidth)), static_cast<float>(std::max(1, s->nativeResolutionHeight))};
}

ResolutionOverride Camera::CurrentResolutionOverride() const {
  const Camera* s = SettingsRoot();
  Vector2 t = TargetResolution();
  // The first match in list order wins, so a broad entry hides narrower ones after it.
  for (const ResolutionOverride& o : s->resolutionOverride)
    if (o.Match(static_cast<int>(t.x), static_cast<int>(t.y))) return o;
  ResolutionOverride none;
  none.autoScaleMode = AutoScaleMode::None;
  return none;
}

float Camera::WorldPerNativePixel() const {
  const Camera* s = SettingsRoot();
  // The orthographic size is half the visible height: size 5 at a native height of 1000 gives 10 /
  // 1000 = 0.01 units per pixel.
  if (s->orthographicType == OrthographicType::OrthographicSize) return 2.f * s->orthographicSize / NativeResolution().y;
  return s->orthographicPixelsPerMeter > 0.f ? 1.f / s->orthographicPixelsPerMeter : 0.01f;
}

Rect Camera::ScreenExtents() const {
  Vector2 n = NativeResolution();
  Vector2 t = TargetResolution();
  float tw = std::max(1.f, t.x), th = std::max(1.f, t.y);
  ResolutionOverride o = CurrentResolutionOverride();
  // A zero or negative scale counts as 1.
  float scale = o.scale > 0.f ? o.scale : 1.f;
  // The visible size in native pixels.
  float vw = tw / scale, vh = th / scale;
  switch (o.autoScaleMode) {
    case AutoScaleMode::FitWidth: vw = n.x, vh = n.x * th / tw; break;
    case AutoScaleMode::FitHeight: vw = n.y * tw / th, vh = n.y; break;
    case AutoScaleMode::FitVisible:
      // The axis with the smaller ratio limits the view, so the whole native area stays visible.
      // Native 960 x 640 on a 1920 x 1080 target has ratios 2 and 1.69: the height stays 640 and
      // the width grows to about 1138.
      if (tw / n.x < th / n.y) vw = n.x, vh = n.x * th / tw;
      else vw = n.y * tw / th, vh = n.y;
      break;
    case AutoScaleMode::StretchToFit: vw = n.x, vh = n.y; break;
    // Keeps the target size divided by the scale: 1920 x 1080 at scale 2 shows 960 x 540 native
    // pixels.
    case AutoScaleMode::None:
    case AutoScaleMode::PixelPerfect: break;
  }
  float k = WorldPerNativePixel();
  float w = vw * k, h = vh * k;
  if (SettingsRoot()->orthographicOrigin == CameraOrigin::BottomLeft) return {0, 0, w, h};
  return {-w * 0.5f, -h * 0.5f, w, h};
}

// Ignores the target size and overrides, so anchors bound to it keep their place relative to the
// native area on any screen.
Rect Camera::NativeScreenExtents() const {
  Vector2 n = NativeResolution();
  float k = WorldPerNativePixel();
  float w = n.x * k, h = n.y * k;
  if (SettingsRoot()->orthographicOrigin == CameraOrigin::BottomLeft) return {0, 0, w, h};
  return {-w * 0.5f, -h * 0.5f, w, h};
}

void Camera::SetNativeResolution(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("tk.Camera.SetNativeResolution : " + std::to_string(width) + " x " + std::to_string(height) +
               " is not a resolution");
    return;
  }
  // Writes to the root, so every camera inheriting from it is affected; the root and this camera
  // update now, others at their next UpdateCameraMatrix.
  Camera* s = SettingsRoot();
  s->nativeResolutionWidth = width;
  s->nativeResolutionHeight = height;
  s->UpdateCameraMatrix();
  if (s != this) UpdateCameraMatrix();
}

void Camera::UpdateCameraMatrix() {
  rt::Camera* host = hostCamera();
  if (!host) return;
  Rect e = ScreenExtents();
  host->orthographic = true;
  host->orthographicSize = e.height * 0.5f;
  // Zero for a centred origin; half the extents for a bottom-left one.
  host->viewOffset = e.center();
  // A stretched 960 x 640 view needs aspect 1.5 whatever the screen's shape; in other modes the
  // reset also clears an aspect left by an earlier stretch.
  Vector2 t = TargetResolution();
  // Only a stretched view differs in shape from the screen.
  if (CurrentResolutionOverride().autoScaleMode == AutoScaleMode::StretchToFit && e.height > 0 && t.y > 0)
    host->SetAspect(e.width / e.height);
  else
    host->ResetAspect();
}

Camera* Camera::Instance() { return Enabled().empty() ? nullptr : Enabled().front(); }

Camera* Camera::CameraForHost(const rt::Camera* host) { return host ? host->GetComponent<Camera>() : nullptr; }

void Camera::Awake() { UpdateCameraMatrix(); }
void Camera::OnEnable() {
  Enabled().push_back(this);
  UpdateCameraMatrix();
}
// Keeps the order of the rest, so the next camera enabled longest becomes Instance.
void Camera::OnDisable() { std::erase(Enabled(), this); }
void Camera::LateUpdate() { UpdateCameraMatrix(); }

// ---- Anchor ---------------------------------------------------------------------------------------

void CameraAnchor::UpdateTransform() {
  rt::Camera* cam = anchorCamera.get();
  if (!cam) {
    // The search starts at the parent and takes the nearest ancestor with a camera; a camera on
    // the anchor's own object is not considered.
    for (Transform* t = transform()->parent(); t && !cam; t = t->parent()) cam = t->gameObject()->GetComponent<rt::Camera>();
  }
  if (!cam) cam = rt::Camera::main();
  if (!cam) return;
  Camera* tkCam = Camera::CameraForHost(cam);
  Rect r;
  float perPixel;
  if (tkCam) {
    r = anchorToNativeBounds ? tkCam->NativeScreenExtents() : tkCam->ScreenExtents();
    perPixel = tkCam->WorldPerNativePixel();
  } else {
    r = cam->orthographicRect();
    // Without a tk camera, offsets count in the host's screen pixels instead of native ones; a
    // zero pixel height drops the offset.
    perPixel = cam->pixelHeight() > 0 ? r.height / static_cast<float>(cam->pixelHeight()) : 0.f;
  }
  int a = static_cast<int>(anchorPoint);
  // Points run row by row from yMin: value 5 gives column 2, row 1, the middle of the right edge.
  int col = a % 3, row = a / 3;
  float x = col == 0 ? r.xMin() : col == 1 ? r.center().x : r.xMax();
  float y = row == 0 ? r.yMin() : row == 1 ? r.center().y : r.yMax();
  Vector3 camPos = cam->transform()->position();
  Vector3 p = transform()->position();
  // The extents are relative to the camera, so its position is added, but not its rotation. Camera
  // x 10, edge 5 and offset -20 at 0.01 per pixel give 14.8; the anchor keeps its own z.
  Vector3 target(camPos.x + x + anchorOffsetPixels.x * perPixel, camPos.y + y + anchorOffsetPixels.y * perPixel, p.z);
  if (!(target == p)) transform()->SetPosition(target);
}

}  // namespace rt::tk
