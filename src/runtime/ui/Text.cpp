#include "runtime/ui/Text.h"

#include "runtime/ui/RectTransform.h"

namespace rt::ui {

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  SetVerticesDirty();
}

void Text::Append(std::string_view more) {
  if (more.empty()) return;
  text_.append(more);
  SetVerticesDirty();
}

void Text::SetFontSize(int size) {
  size = size < 0 ? 0 : size;
  if (size == fontSize_) return;
  fontSize_ = size;
  SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  SetVerticesDirty();
}

void Text::SetFont(std::string name) {
  if (name == font_) return;
  font_ = std::move(name);
  SetVerticesDirty();
}

// Glyph quads need the font layout of the drawing module; until the canvas draws through it, a text
// has no vertices of its own (effects on it then have nothing to edit).
void Text::OnPopulateMesh(VertexHelper& /*vh*/) {}

}  // namespace rt::ui
