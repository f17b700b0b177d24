/*
 * Takes a picture by pointing the camera at a temporary target for one Render, copying the pixels
 * out and putting the camera back as it was. Both BuildTexture2D forms and Clear pass through
 * ReadyCamera, which checks camera and size, before RenderInto does the work. With useFullScreen
 * the size is read from the screen once, in Awake.
 */
#include "screens/widgets/RenderTextureCamera.h"

#include <string>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/RenderTexture.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Texture.h"

void RenderTextureCamera::Awake() {
  if (useFullScreen) {
    width = rt::Screen::width();
    height = rt::Screen::height();
  }
  if (auto* cam = GetComponent<rt::Camera>()) cam->SetEnabled(false);
}

rt::Camera* RenderTextureCamera::ReadyCamera() const {
  rt::Camera* cam = GetComponent<rt::Camera>();
  if (!cam) {
    rt::Log::Error("RenderTextureCamera : no camera on " + gameObject()->name());
    return nullptr;
  }
  // Checked at each request, since width and height are public and may be changed after Awake.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    rt::Log::Error("RenderTextureCamera : " + std::to_string(width) + " x " + std::to_string(height) +
                   " is not a picture size");
    return nullptr;
  }
  return cam;
}

void RenderTextureCamera::RenderInto(rt::Camera& cam, rt::Texture2D* texture, int cullingMask) {
  auto target = rt::RenderTexture::GetTemporary(width, height, 16);
  // The target, the mask and the active render target are all saved here, because the camera and
  // the active target are shared with other code.
  auto previousTarget = cam.targetTexture;
  const int previousMask = cam.cullingMask;
  cam.targetTexture = target;
  cam.cullingMask = cullingMask;
  rt::RenderTexture* previousActive = rt::RenderTexture::active();
  rt::RenderTexture::SetActive(target.get());
  cam.Render();
  if (texture) {
    // ReadPixels is given no source: it reads the active target, so this must happen before the
    // previous one is made active again.
    texture->ReadPixels(rt::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    texture->Apply();
  }
  rt::RenderTexture::SetActive(previousActive);
  cam.cullingMask = previousMask;
  cam.targetTexture = previousTarget;
  // Released last, once neither the camera nor the active slot points at it.
  rt::RenderTexture::ReleaseTemporary(target);
}

std::shared_ptr<rt::Texture2D> RenderTextureCamera::BuildTexture2D() {
  rt::Camera* cam = ReadyCamera();
  if (!cam) return nullptr;
  auto texture = std::make_shared<rt::Texture2D>(width, height, rt::TextureFormat::ARGB32, useMipMap);
  RenderInto(*cam, texture.get(), cam->cullingMask);
  return texture;
}

bool RenderTextureCamera::BuildTexture2D(rt::Texture2D* texture2d) {
  rt::Camera* cam = ReadyCamera();
  if (!cam) return false;
  // A larger texture is accepted: a 256 x 256 picture in a 512 x 512 texture covers one quarter,
  // starting at (0, 0).
  if (!texture2d || texture2d->width() < width || texture2d->height() < height) {
    rt::Log::Error("RenderTextureCamera.BuildTexture2D : the texture must be at least " + std::to_string(width) + " x " +
                   std::to_string(height) +
                   (texture2d ? ", not " + std::to_string(texture2d->width()) + " x " + std::to_string(texture2d->height())
                              : std::string(", not missing")));
    return false;
  }
  RenderInto(*cam, texture2d, cam->cullingMask);
  return true;
}

void RenderTextureCamera::Clear() {
  // Mask 0 selects no layer, and the null texture skips the read back.
  if (rt::Camera* cam = ReadyCamera()) RenderInto(*cam, nullptr, 0);
}
