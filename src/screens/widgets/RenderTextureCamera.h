#pragma once
// A camera that renders on request into a texture (the share operation attaches a picture of the game
// with it). The camera is switched off at creation so it draws nothing on its own.
#include <memory>

#include "runtime/Behaviour.h"

namespace rt {
class Camera;
class Texture2D;
}

class RenderTextureCamera : public rt::Behaviour {
  RT_COMPONENT(RenderTextureCamera, rt::Behaviour, "RenderTextureCamera")

 public:
  static constexpr int kMaxSide = 8192;

  RenderTextureCamera() = default;

  bool useFullScreen = false;
  int width = 256, height = 256;
  bool useMipMap = false;

  // A new texture with one rendered frame of the camera; null (logged) without a camera or a usable
  // size (1 to kMaxSide pixels a side).
  std::shared_ptr<rt::Texture2D> BuildTexture2D();
  // Renders into an existing texture, which must be at least width x height; false (logged) when it
  // is not, and nothing is read into it.
  bool BuildTexture2D(rt::Texture2D* texture2d);
  // Renders one frame with nothing visible (only the background is drawn).
  void Clear();

  void Awake() override;

 private:
  rt::Camera* ReadyCamera() const;
  void RenderInto(rt::Camera& cam, rt::Texture2D* texture, int cullingMask);
};
