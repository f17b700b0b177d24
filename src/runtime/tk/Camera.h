#pragma once
// The toolkit camera: sits beside an engine camera and sets its orthographic size from a native
// (design) resolution, so screens laid out for 640 x 960 fill any real screen by a fit mode.
//
// Screen extents: the rectangle the camera shows, in world units relative to the camera's position
// (from its lower-left corner when the origin is BottomLeft, around its centre when it is Center).
// With the fit modes of the current resolution override: FitWidth shows the native width and as much
// height as the screen's shape gives; FitHeight the native height; FitVisible all of the native
// rectangle; StretchToFit exactly the native rectangle (the image is stretched); None and
// PixelPerfect one native pixel per screen pixel times the override's scale.
//
// A camera may inherit its configuration (native resolution, projection, overrides) from another
// toolkit camera; changes then go to that one, and both report extents from it.
//
// The engine camera is given the extents as its view: with origin BottomLeft its position becomes the
// lower-left corner of what it shows (drawing, conversions and rays alike), so a camera at (0, 0) puts
// world (0, 0) on the screen's bottom-left corner.
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Math.h"
#include "runtime/tk/Sprite.h"

namespace rt {
class Camera;
}

namespace rt::tk {

enum class CameraOrigin { BottomLeft = 0, Center = 1 };
enum class OrthographicType { PixelsPerMeter = 0, OrthographicSize = 1 };
enum class AutoScaleMode { None = 0, StretchToFit = 1, FitWidth = 2, FitHeight = 3, FitVisible = 4, PixelPerfect = 5 };

struct ResolutionOverride {
  std::string name = "Default";
  // The screen size it applies to; -1 matches any.
  int width = -1, height = -1;
  AutoScaleMode autoScaleMode = AutoScaleMode::FitWidth;
  float scale = 1.f;
  bool Match(int w, int h) const { return (width < 0 || width == w) && (height < 0 || height == h); }
};

class Camera : public Behaviour {
  RT_COMPONENT(Camera, Behaviour, "Toolkit.Camera")

 public:
  Camera() = default;

  int nativeResolutionWidth = 640;
  int nativeResolutionHeight = 960;
  OrthographicType orthographicType = OrthographicType::PixelsPerMeter;
  float orthographicPixelsPerMeter = 100.f;
  float orthographicSize = 4.8f;  // half the native height, in OrthographicSize mode
  CameraOrigin orthographicOrigin = CameraOrigin::Center;
  // Tried in order against the target resolution; the first match applies.
  std::vector<ResolutionOverride> resolutionOverride{ResolutionOverride{}};

  // The camera whose settings apply: the inherited one (followed to its end), or this one.
  Camera* inheritConfig() const { return inherit_.get(); }
  void SetInheritConfig(Camera* other);
  Camera* SettingsRoot();
  const Camera* SettingsRoot() const;

  // The engine camera on the same object.
  rt::Camera* hostCamera() const;
  // The real screen size the camera draws to, in pixels.
  Vector2 TargetResolution() const;
  Vector2 NativeResolution() const;
  // The override that applies to the target resolution, or a neutral one (no scaling) when none does.
  ResolutionOverride CurrentResolutionOverride() const;
  // What the camera shows and what the native rectangle covers, in world units, relative to the camera.
  Rect ScreenExtents() const;
  Rect NativeScreenExtents() const;
  // World units per native pixel.
  float WorldPerNativePixel() const;

  // Sets the native resolution of the settings root and rebuilds the projection.
  void SetNativeResolution(int width, int height);
  // Pushes the current settings to the engine camera (orthographic size, aspect, view offset).
  void UpdateCameraMatrix();

  // The first enabled toolkit camera, or null.
  static Camera* Instance();
  // The toolkit camera on an engine camera's object, or null.
  static Camera* CameraForHost(const rt::Camera* host);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Ref<Camera> inherit_;
};

// Keeps its object on an anchor point of a camera's screen extents (or of the native rectangle),
// offset by some native pixels; follows the camera every frame.
class CameraAnchor : public Behaviour {
  RT_COMPONENT(CameraAnchor, Behaviour, "Toolkit.CameraAnchor")

 public:
  CameraAnchor() = default;
  Anchor anchorPoint = Anchor::UpperLeft;
  Vector2 anchorOffsetPixels;
  bool anchorToNativeBounds = false;
  // The engine camera to follow; the camera of an ancestor, or the main camera, when unset.
  Ref<rt::Camera> anchorCamera;

  // Places the object now.
  void UpdateTransform();
  void Start() override { UpdateTransform(); }
  void LateUpdate() override { UpdateTransform(); }
};

}  // namespace rt::tk
