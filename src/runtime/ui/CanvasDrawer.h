#pragma once
// Drawing the canvases. Screen space overlay canvases are drawn straight onto the screen after the
// cameras (and before the immediate-mode GUI), by sorting order. Camera and world space canvases are
// drawn by their camera (any camera for world space) through a renderer on the canvas object, so
// they sort with the scene's other renderers by sorting layer and order.
//
// Within a canvas the graphics draw in hierarchy order; each graphic's colour alpha is multiplied by
// its cross-fade alpha and the canvas groups above it.
#include "runtime/draw/DrawList.h"
#include "runtime/draw/Renderer.h"

namespace rt::ui {

class CanvasDrawer final : public Renderer {
  RT_COMPONENT(CanvasDrawer, Renderer, "Engine.UI.CanvasDrawer")

 public:
  Bounds bounds() const override;
  void Submit(DrawContext& ctx) override;
};

// The overlay canvases' triangles in screen pixels (top-left origin), unsorted.
void BuildOverlayDrawList(DrawList& out, int screenWidth, int screenHeight);

namespace detail {
// Draws the overlay canvases when the frame draws; installed with the first canvas.
void DrawOverlayCanvases();
}  // namespace detail

}  // namespace rt::ui
