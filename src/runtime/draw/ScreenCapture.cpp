/*
 * Queues screenshot paths and later writes them as PNG files, or reads the screen into a texture
 * at once. A request also asks for a draw, and ProcessScreenCaptures then serves the whole queue
 * from a single read and encoding. DropScreenCaptures empties the queue instead, logging an error
 * for each path.
 */
#include "runtime/draw/ScreenCapture.h"

#include <fstream>
#include <vector>

#include "runtime/Log.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Texture.h"
#include "runtime/draw/backend/Backend.h"

namespace rt {
namespace {
std::vector<std::string>& Pending() {
  static std::vector<std::string> p;
  return p;
}
}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path, int) {
  if (path.empty()) {
    Log::Error("ScreenCapture.CaptureScreenshot: no file name");
    return;
  }
  Pending().push_back(path);
  Graphics::RequestDraw();
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
  std::vector<Color32> px;
  int w = 0, h = 0;
  // A failed read yields a 0 by 0 texture, not null; ProcessScreenCaptures recognises failure by
  // that width.
  if (!Graphics::ReadScreen(px, w, h)) return std::make_shared<Texture2D>(0, 0);
  auto t = std::make_shared<Texture2D>(w, h);
  t->SetPixels32(px);
  t->Apply();
  return t;
}

int ScreenCapture::pendingCount() { return static_cast<int>(Pending().size()); }

namespace detail {

bool HasPendingScreenCaptures() { return !Pending().empty(); }

void ProcessScreenCaptures() {
  // Taking the list first means that a path queued during the work waits for the next call.
  auto paths = std::move(Pending());
  Pending().clear();
  if (paths.empty()) return;
  auto shot = ScreenCapture::CaptureScreenshotAsTexture();
  std::vector<std::uint8_t> png = shot->width() > 0 ? shot->EncodeToPNG() : std::vector<std::uint8_t>{};
  for (const auto& path : paths) {
    if (png.empty()) {
      Log::Error("Screenshot \"" + path + "\" not written: the screen could not be read");
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // This also catches a file that could not be opened, since the stream stays failed through the
    // write.
    if (!out) Log::Error("Screenshot \"" + path + "\" could not be written");
  }
}

void DropScreenCaptures() {
  for (const auto& path : Pending()) Log::Error("Screenshot \"" + path + "\" not written: nothing is drawn in this run");
  Pending().clear();
}

}  // namespace detail
}  // namespace rt
