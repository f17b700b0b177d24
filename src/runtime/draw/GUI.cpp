/*
 * Records GUI calls as commands during the frame and draws them together at its end. Label and
 * DrawTexture copy the current colours and depth into a command, so changing those afterwards
 * affects later calls only. FlushGUI sorts the commands by depth, turns textures and text into
 * quads in a DrawList and passes the batches to the backend. It then empties the queue and resets
 * the shared colours and depth, whether or not it drew.
 */
#include "runtime/draw/GUI.h"

#include <algorithm>
#include <vector>

#include "runtime/draw/DrawList.h"
#include "runtime/draw/Texture.h"
#include "runtime/draw/backend/Backend.h"
#include "runtime/Reset.h"

namespace rt {

Color GUI::color = Color::white();
Color GUI::backgroundColor = Color::white();
Color GUI::contentColor = Color::white();
int GUI::depth = 0;

namespace {

// Holds its own text and shares ownership of the texture and font, because drawing happens after
// the caller has returned.
struct Command {
  int depth = 0;
  Rect rect;
  std::shared_ptr<Texture> texture;
  Color tint;
  bool alphaBlend = true;
  std::string text;
  GUIStyle style;
  Color textTint;
  bool hasText = false;
  ScaleMode scale = ScaleMode::StretchToFill;
};

std::vector<Command>& Commands() {
  static std::vector<Command> c;
  return c;
}

// Dropping pending commands also releases the textures and fonts they hold.
const bool kReset = RegisterReset(Layer::Runtime, "GUI", [] {
  Commands().clear();
  GUI::color = GUI::backgroundColor = GUI::contentColor = Color::white();
  GUI::depth = 0;
});

// Corners go top-left, top-right, bottom-left, bottom-right. A uv range of 0 to 0.25 in y becomes
// v 0.75 at the top edge and 1 at the bottom.
void AddRect(DrawList& list, const Texture* tex, BlendMode blend, const Rect& r, const Rect& uv, const Color32& c) {
  static const int kQuad[6] = {0, 1, 3, 0, 3, 2};
  DrawItem key;
  key.texture = tex;
  key.blend = blend;
  DrawVertex* v = list.AddItem(key, 4, kQuad);
  // GUI rectangles are already top-left pixels; uv v runs up, the backend's down.
  v[0] = {r.xMin(), r.yMin(), c, uv.xMin(), 1.f - uv.yMax()};
  v[1] = {r.xMax(), r.yMin(), c, uv.xMax(), 1.f - uv.yMax()};
  v[2] = {r.xMin(), r.yMax(), c, uv.xMin(), 1.f - uv.yMin()};
  v[3] = {r.xMax(), r.yMax(), c, uv.xMax(), 1.f - uv.yMin()};
}

void AddText(DrawList& list, const Command& cmd) {
  std::shared_ptr<Font> font = cmd.style.font ? cmd.style.font : Font::Default();
  if (!font) return;
  Rect inner(cmd.rect.x + cmd.style.padding.left, cmd.rect.y + cmd.style.padding.top,
             cmd.rect.width - cmd.style.padding.left - cmd.style.padding.right,
             cmd.rect.height - cmd.style.padding.top - cmd.style.padding.bottom);
  TextLayout layout;
  layout.fontSize = static_cast<float>(cmd.style.fontSize > 0 ? cmd.style.fontSize : font->pixelSize());
  layout.anchor = cmd.style.alignment;
  // If padding leaves no width, the value is zero or negative, which Layout takes as no wrapping.
  layout.maxWidth = cmd.style.wordWrap ? inner.width : 0.f;
  int col = static_cast<int>(layout.anchor) % 3, row = static_cast<int>(layout.anchor) / 3;
  // The anchor point inside the rectangle, in top-left pixels.
  float ax = col == 0 ? inner.xMin() : col == 1 ? inner.center().x : inner.xMax();
  float ay = row == 0 ? inner.yMin() : row == 1 ? inner.center().y : inner.yMax();
  Color32 c = cmd.textTint;
  // With ay at 100, a glyph whose top lies 5 below the anchor (yMax -5) gets its top edge at y
  // 105.
  for (const GlyphQuad& q : font->Layout(cmd.text, layout)) {
    // Layout y grows up from the anchor; the screen's grows down.
    Rect r(ax + q.rect.x, ay - q.rect.yMax(), q.rect.width, q.rect.height);
    AddRect(list, font->texture().get(), BlendMode::Alpha, r, q.uv, c);
  }
}

}  // namespace

// The background is tinted by color and backgroundColor, the text by its style's colour, color and
// contentColor. Empty text still draws the background.
void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
  Command c;
  c.depth = depth;
  c.rect = position;
  c.texture = style.normal.background;
  c.tint = color * backgroundColor;
  c.text = std::string(text);
  c.hasText = !text.empty();
  c.style = style;
  c.textTint = style.normal.textColor * color * contentColor;
  Commands().push_back(std::move(c));
}

void GUI::Label(const Rect& position, std::string_view text) { Label(position, text, GUIStyle()); }

// Only GUI::color tints the texture; backgroundColor and contentColor play no part. A null texture
// records nothing.
void GUI::DrawTexture(const Rect& position, const std::shared_ptr<Texture>& texture, ScaleMode mode, bool alphaBlend) {
  if (!texture) return;
  Command c;
  c.depth = depth;
  c.rect = position;
  c.texture = texture;
  c.tint = color;
  c.alphaBlend = alphaBlend;
  c.scale = mode;
  Commands().push_back(std::move(c));
}

int GUI::pendingCount() { return static_cast<int>(Commands().size()); }

namespace detail {

void FlushGUI(Backend* backend) {
  auto& cmds = Commands();
  if (backend && backend->canDraw() && !cmds.empty() && backend->SetTarget(nullptr)) {
    // Depths 0, 5, 0 become 5, 0, 0, and the stable sort leaves the two zeros in call order.
    std::stable_sort(cmds.begin(), cmds.end(), [](const Command& a, const Command& b) { return a.depth > b.depth; });
    DrawList list;
    for (const Command& cmd : cmds) {
      if (cmd.texture) {
        Rect r = cmd.rect, uv(0, 0, 1, 1);
        float tw = static_cast<float>(cmd.texture->width()), th = static_cast<float>(cmd.texture->height());
        // The size checks keep the ratios below from dividing by zero; such cases are stretched.
        if (cmd.scale != ScaleMode::StretchToFill && tw > 0 && th > 0 && r.width > 0 && r.height > 0) {
          float ta = tw / th, ra = r.width / r.height;
          // Shrinks the rectangle to show the whole texture: 200 by 100 in a 100 by 100 rectangle
          // becomes 100 by 50, moved down by 25.
          if (cmd.scale == ScaleMode::ScaleToFit) {
            if (ta > ra) r = Rect(r.x, r.y + (r.height - r.width / ta) / 2, r.width, r.width / ta);
            else r = Rect(r.x + (r.width - r.height * ta) / 2, r.y, r.height * ta, r.height);
          } else if (ta > ra) {
            // Keeps the rectangle and crops the sides: for ratio 2 in a square, f is 0.5 and u
            // runs from 0.25 to 0.75.
            float f = ra / ta;
            uv = Rect((1 - f) / 2, 0, f, 1);
          } else {
            // The same crop at top and bottom for a texture that is relatively taller than the
            // rectangle.
            float f = ta / ra;
            uv = Rect(0, (1 - f) / 2, 1, f);
          }
        }
        AddRect(list, cmd.texture.get(), cmd.alphaBlend ? BlendMode::Alpha : BlendMode::Opaque, r, uv, cmd.tint);
      }
      if (cmd.hasText) AddText(list, cmd);
    }
    list.Sort();
    // The last camera may have drawn into a texture of another size, so the viewport is set to the
    // screen again.
    backend->SetViewport({0, 0, backend->screenWidth(), backend->screenHeight()});
    for (const DrawBatch& b : list.batches()) backend->Draw(b, list.batchVertices().data(), list.batchIndices().data());
  }
  // Also runs when nothing was drawn; otherwise the queue would grow from frame to frame without a
  // usable backend.
  cmds.clear();
  GUI::color = GUI::backgroundColor = GUI::contentColor = Color::white();
  GUI::depth = 0;
}

}  // namespace detail
}  // namespace rt
