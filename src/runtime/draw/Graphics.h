#pragma once
// The drawing of the frame: picks a backend, renders every enabled camera by depth in the frame's
// render phase (into its target texture or the screen), then the GUI pass, screenshots and present.
// Headless runs draw only when something asks for pixels (a screenshot, a camera render into a
// texture) unless SetDrawEveryFrame says otherwise.
#include <string>
#include <vector>

#include "runtime/Math.h"
#include "runtime/draw/DrawList.h"

namespace rt {

class Camera;
class RenderTexture;
class Backend;

enum class GraphicsBackend { Auto, Window, Software, Null };

struct DrawStats {
  int cameras = 0;
  int renderers = 0;  // submitted, after culling
  int triangles = 0;
  int batches = 0;
};

class Graphics {
 public:
  // Auto: the window's renderer when a window is open, else the software renderer. Registers the
  // frame's render and GUI hooks (done lazily by the first camera or renderer too).
  static void Init(GraphicsBackend kind = GraphicsBackend::Auto);
  static void Shutdown();
  static const char* backendName();
  static bool windowed();

  static void SetDrawEveryFrame(bool always);
  static bool drawEveryFrame();
  // Makes the current frame draw even when headless (screenshots ask for it).
  static void RequestDraw();
  // Whether this frame's render phase draws.
  static bool drawingThisFrame();

  // Renders one camera now into its target texture (or the screen). Works headless.
  static void RenderCamera(Camera& camera);
  // Builds (and sorts) what the camera would draw into a target of that size, without drawing.
  static void BuildDrawList(Camera& camera, int targetWidth, int targetHeight, DrawList& out);

  // The screen as last drawn, rows from the bottom. False when nothing can be read.
  static bool ReadScreen(std::vector<Color32>& pixels, int& width, int& height);

  static const DrawStats& lastFrameStats();

  // Frame hooks; called by the frame, or by hand in tools.
  static void RenderFrame();
  static void EndGUI();

  static Backend* backend();
};

namespace detail {
void EnsureGraphicsHooks();
void ForgetTexture(int uid);
// Reads a rectangle with a bottom-left origin from a render texture (null: the screen), rows from the bottom.
bool ReadTargetPixels(RenderTexture* target, const RectInt& bottomLeftRect, std::vector<Color32>& out);
}  // namespace detail

}  // namespace rt
