/*
 * Converts the screen size and the insets from pixels to world units, then places the object
 * relative to the camera's position, leaving its z alone. If the main camera is missing or not
 * orthographic, mainCamera and orthoSize keep their set values, and an unset mainCamera ends the
 * method without a move.
 */
#include "screens/layout/AnchorMultiResolution.h"

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/draw/Camera.h"
#include "runtime/draw/Screen.h"

void AnchorMultiResolution::setAnchor() {
  screenY = static_cast<float>(rt::Screen::height());
  screenX = static_cast<float>(rt::Screen::width());
  rt::Camera* main = rt::Camera::main();
  if (!main) {
    rt::Log::Info(
        "Main Camera not found. \n Camera must be TAGGED as \"MainCamera\" unless you want to set the ortho size "
        "manually or you prefer to use the default orthoSize as 1");
    rt::Log::Info("If you do not want to use the camera, check the script comments for more info.");
  } else if (main->orthographic) {
    mainCamera = main->transform();
    orthoSize = main->orthographicSize;
  } else {
    rt::Log::Info("Camera is not set to orthographic!");
  }
  // Without a camera or a screen height there is nothing to place against.
  if (!mainCamera || screenY <= 0.f) return;
  // Half the screen height spans orthoSize: 5 over a 1000-pixel height gives 0.01, so a 600-pixel
  // width has W = 3 and H = 5.
  pixelFactor = orthoSize / (screenY * 0.5f);
  const float W = screenX * 0.5f * pixelFactor, H = screenY * 0.5f * pixelFactor;
  const float ix = pixelInsetX * pixelFactor, iy = pixelInsetY * pixelFactor;
  const int a = static_cast<int>(anchor);
  // CenterRight is 5, which gives column 2 and row 1.
  const int column = a % 3, row = a / 3;
  // Insets push inwards from an edge, but right and up from the centre.
  const float ox = column == 0 ? -W + ix : column == 1 ? ix : W - ix;
  const float oy = row == 0 ? H - iy : row == 1 ? iy : -H + iy;
  rt::Vector3 cam = mainCamera->position();
  transform()->SetPosition({cam.x + ox + xTransform, cam.y + oy + yTransform, transform()->position().z});
}
