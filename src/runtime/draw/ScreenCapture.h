#pragma once
// Screenshots of the whole screen. A capture asked for during a frame is written after that frame's
// render and GUI pass (a headless run draws that frame for it).
#include <memory>
#include <string>

namespace rt {

class Texture2D;

class ScreenCapture {
 public:
  // Writes a PNG file; errors are logged, never thrown.
  static void CaptureScreenshot(const std::string& path, int superSize = 1);
  // The screen as last drawn, as a new texture (empty when nothing can be read).
  static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
  static int pendingCount();
};

namespace detail {
void ProcessScreenCaptures();
void DropScreenCaptures();
bool HasPendingScreenCaptures();
}  // namespace detail

}  // namespace rt
