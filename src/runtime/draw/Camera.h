#pragma once
// A camera renders the objects of its culling mask, in depth order with the other cameras. Its
// conversions map world points to the screen (pixels from the bottom-left), the viewport (0..1) and back.
#include <memory>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"

namespace rt {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Behaviour {
  RT_COMPONENT(Camera, Behaviour, "Engine.Camera")

 public:
  bool orthographic = true;
  float orthographicSize = 5.f;
  float fieldOfView = 60.f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float depth = 0.f;
  int cullingMask = -1;  // every layer
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Rect rect{0, 0, 1, 1};  // normalised viewport rectangle
  // Where the centre of an orthographic view lies from the camera's position, in the camera's own x
  // and y (world units). Zero keeps the view centred on the position; a view of half-size (w, h)
  // moved by (w, h) starts at the position, as a lower-left origin wants. Perspective ignores it.
  Vector2 viewOffset;

  // Renders into the texture instead of the screen when set.
  std::shared_ptr<RenderTexture> targetTexture;

  // width / height of the target unless set explicitly.
  float aspect() const;
  void SetAspect(float a) { aspectOverride_ = a; }
  void ResetAspect() { aspectOverride_ = 0.f; }
  int pixelWidth() const;
  int pixelHeight() const;
  Rect pixelRect() const;

  // The orthographic view in the camera's own x and y, relative to its position.
  Rect orthographicRect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& p) const;
  Vector3 ScreenToWorldPoint(const Vector3& p) const;  // z: distance in front of the camera
  Vector3 WorldToViewportPoint(const Vector3& p) const;
  Vector3 ViewportToWorldPoint(const Vector3& p) const;
  Vector3 ScreenToViewportPoint(const Vector3& p) const;
  Vector3 ViewportToScreenPoint(const Vector3& p) const;
  Ray ScreenPointToRay(const Vector3& p) const;
  Ray ViewportPointToRay(const Vector3& p) const;
  // False for a zero-size target: nothing can be drawn or converted.
  bool HasArea() const { return pixelWidth() > 0 && pixelHeight() > 0; }

  // Renders this camera once now, into its target texture or the screen (enabled or not).
  void Render();

  // The first enabled camera tagged "MainCamera".
  static Camera* main();
  // Every enabled camera on an active object, by depth (ties keep creation order).
  static std::vector<Camera*> allCameras();

  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspectOverride_ = 0.f;
};

}  // namespace rt
