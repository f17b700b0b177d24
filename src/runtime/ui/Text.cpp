#include "runtime/ui/Text.h"

#include "runtime/draw/Texture.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/PropertyText.h"

namespace rt::ui {

namespace {
using namespace detail;
// What the test-automation server may read by name.
const bool kProperties = ::rt::detail::RegisterProperties(Text::StaticType(),
    {Prop<Text>("text", [](const Text& t) { return t.text(); }),
     Prop<Text>("fontSize", [](const Text& t) { return std::to_string(t.fontSize()); })},
    {});
}  // namespace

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

const Texture* Text::mainTexture() const { return fontRef_ ? fontRef_->texture().get() : nullptr; }

void Text::OnPopulateMesh(VertexHelper& vh) {
  fontRef_ = Font::Get(font_.empty() ? std::string_view("Default") : std::string_view(font_));
  if (!fontRef_ || text_.empty() || fontSize_ <= 0) return;
  Rect r = rectTransform()->rect();
  TextLayout layout;
  layout.fontSize = static_cast<float>(fontSize_);
  layout.anchor = alignment_;
  layout.lineSpacing = lineSpacing;
  layout.maxWidth = wrap && r.width > 0 ? r.width : 0.f;
  // One canvas unit is the root canvas's scale factor in screen pixels. A quarter pixel to spare: a
  // camera canvas far from the world's origin projects its corners a few hundredths of a pixel off.
  const Canvas* on = canvas();
  const Canvas* root = on ? on->rootCanvas() : nullptr;
  const float pixelsPerUnit = root && root->scaleFactor() > 0.f ? root->scaleFactor() : 1.f;
  layout.minGlyphWidth = 1.25f / pixelsPerUnit;
  // The layout's origin is the block's anchor point; put that on the same point of the rectangle.
  int a = static_cast<int>(alignment_);
  float ax = r.xMin() + r.width * static_cast<float>(a % 3) * 0.5f;
  float ay = r.yMax() - r.height * static_cast<float>(a / 3) * 0.5f;
  Color32 c = color();
  for (const GlyphQuad& g : fontRef_->Layout(text_, layout)) {
    Rect q(g.rect.x + ax, g.rect.y + ay, g.rect.width, g.rect.height);
    UIVertex quad[4] = {{Vector3(q.xMin(), q.yMin(), 0), c, {g.uv.xMin(), g.uv.yMin()}},
                        {Vector3(q.xMin(), q.yMax(), 0), c, {g.uv.xMin(), g.uv.yMax()}},
                        {Vector3(q.xMax(), q.yMax(), 0), c, {g.uv.xMax(), g.uv.yMax()}},
                        {Vector3(q.xMax(), q.yMin(), 0), c, {g.uv.xMax(), g.uv.yMin()}}};
    vh.AddUIVertexQuad(quad);
  }
}

}  // namespace rt::ui
