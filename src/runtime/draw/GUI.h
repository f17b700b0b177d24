#pragma once
// The immediate-mode GUI: calls made during OnGUI record labels and textures over screen rectangles
// (pixels, top-left origin); the GUI pass draws them after the cameras, deeper depth first (a lower
// depth lands in front), calls of equal depth in call order.
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Math.h"
#include "runtime/draw/Font.h"

namespace rt {

class Texture;
class Backend;

struct GUIStyleState {
  std::shared_ptr<Texture> background;
  Color textColor = Color::white();
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
};

class GUIStyle {
 public:
  GUIStyleState normal;
  std::shared_ptr<Font> font;  // null: the "Default" font
  int fontSize = 0;            // pixels; 0: the font's own size
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  RectOffset padding;
};

enum class ScaleMode { StretchToFill = 0, ScaleAndCrop = 1, ScaleToFit = 2 };

class GUI {
 public:
  // Tints everything drawn after it is set (background and text).
  static Color color;
  static Color backgroundColor;
  static Color contentColor;
  static int depth;

  static void Label(const Rect& position, std::string_view text, const GUIStyle& style);
  static void Label(const Rect& position, std::string_view text);
  static void Box(const Rect& position, std::string_view text, const GUIStyle& style) { Label(position, text, style); }
  static void DrawTexture(const Rect& position, const std::shared_ptr<Texture>& texture, ScaleMode mode = ScaleMode::StretchToFill,
                          bool alphaBlend = true);

  // Commands recorded this frame (tests).
  static int pendingCount();
};

namespace detail {
// Draws (when a backend is given) and forgets the frame's GUI commands; resets colour and depth.
void FlushGUI(Backend* backend);
}  // namespace detail

}  // namespace rt
