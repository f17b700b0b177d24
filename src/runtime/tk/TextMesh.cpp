#include "runtime/tk/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "runtime/Reset.h"
#include "runtime/draw/Font.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Texture.h"

namespace rt::tk {

namespace {
// The code point at s[i], moving i past it; an invalid byte is U+FFFD and moves one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
  bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
  for (int k = 1; ok && k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((c >> 6) != 2) ok = false;
    cp = (cp << 6) | (c & 0x3f);
  }
  if (!ok) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(len);
  return cp;
}
}  // namespace

std::u32string DecodeUtf8CodePoints(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) out.push_back(NextCodePoint(s, i));
  return out;
}

TextGlyph FixedFont::Glyph(char32_t cp) const {
  TextGlyph g;
  g.advance = advance_;
  g.rect = {0, 0, advance_, lineHeight_};
  int cell = static_cast<int>(cp & 0xff);
  float s = 1.f / 16.f;
  g.uv = {(cell % 16) * s, 1.f - (cell / 16 + 1) * s, s, s};
  if (cp == U' ') g.rect.width = g.rect.height = 0;
  return g;
}

RuntimeFont::RuntimeFont(std::shared_ptr<Font> font, float texel) : font_(std::move(font)), texel_(texel > 0 ? texel : 0.01f) {}

std::shared_ptr<RuntimeFont> RuntimeFont::Get(std::string_view name, float texel) {
  return std::make_shared<RuntimeFont>(Font::Get(name), texel);
}

TextGlyph RuntimeFont::Glyph(char32_t cp) const {
  TextGlyph g;
  if (!font_) return g;
  const rt::Glyph* fg = font_->GetGlyph(cp);
  if (!fg) return g;
  g.advance = fg->advance;
  // From the bottom of the line box: the baseline sits the descent above it.
  g.rect = {fg->offsetX, fg->top - fg->height - font_->descent(), fg->width, fg->height};
  g.uv = fg->uv;
  return g;
}

float RuntimeFont::lineHeight() const { return font_ ? font_->lineHeight() : 0.f; }

std::shared_ptr<Texture2D> RuntimeFont::texture() const { return font_ ? font_->texture() : nullptr; }

void TextMesh::SetText(std::string_view utf8) {
  if (utf8 == text_) return;
  text_.assign(utf8);  // in the text's own storage while it fits
  MarkDirty();
}
void TextMesh::SetFont(std::shared_ptr<const FontSource> font) {
  font_ = std::move(font);
  MarkDirty();
}
void TextMesh::SetColorValue(const Color& c) {
  if (c == color_) return;
  color_ = c;
  MarkDirty();
}
void TextMesh::SetColor2(const Color& c) {
  if (c == color2_) return;
  color2_ = c;
  MarkDirty();
}
void TextMesh::SetUseGradient(bool on) {
  if (on == useGradient_) return;
  useGradient_ = on;
  MarkDirty();
}
void TextMesh::SetAlignment(TextAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  MarkDirty();
}
void TextMesh::SetAnchor(Anchor a) {
  if (a == anchor_) return;
  anchor_ = a;
  MarkDirty();
}
void TextMesh::SetScale(const Vector3& s) {
  if (s == scale_) return;
  scale_ = s;
  MarkDirty();
}
void TextMesh::SetSpacing(float characters, float lines) {
  spacing_ = std::isfinite(characters) ? characters : 0.f;
  lineSpacing_ = std::isfinite(lines) ? lines : 0.f;
  MarkDirty();
}

namespace {

struct Line {
  size_t first = 0, count = 0;  // into the glyph list
  float width = 0;
};

const FontSource& FontOrDefault(const std::shared_ptr<const FontSource>& f) {
  static const auto fallback = RuntimeFont::Get("Default");
  return f ? *f : *fallback;
}

// Lays out the UTF-8 text in font units: glyph rectangles relative to the start of their line.
void Layout(std::string_view utf8, const FontSource& font, float spacing, int maxChars,
            std::vector<TextGlyph>& glyphs, std::vector<Line>& lines) {
  glyphs.clear();
  lines.clear();
  lines.push_back({});
  float pen = 0;
  int drawn = 0;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, i);
    if (maxChars > 0 && drawn >= maxChars) break;
    if (cp == U'\n') {
      lines.back().width = std::max(0.f, pen - spacing);
      lines.push_back({glyphs.size(), 0, 0});
      pen = 0;
      continue;
    }
    ++drawn;
    TextGlyph g = font.Glyph(cp);
    g.rect.x += pen;
    pen += g.advance + spacing;
    glyphs.push_back(g);
    ++lines.back().count;
  }
  lines.back().width = std::max(0.f, pen - spacing);
}

// The layout's lists, kept between layouts so that laying out text no longer than before allocates
// nothing. A layout that starts while another is using them (a font calling back, say) takes its own.
struct LayoutLists {
  std::vector<TextGlyph> glyphs;
  std::vector<Line> lines;
  bool busy = false;
};
LayoutLists& SharedLists() {
  static LayoutLists lists;
  return lists;
}
void ReleaseLayoutLists() {
  LayoutLists& l = SharedLists();
  if (l.busy) return;
  l.glyphs = {};
  l.lines = {};
}
const bool kReset = RegisterReset(Layer::Runtime, "TextMeshLayout", &ReleaseLayoutLists);

class LayoutScratch {
 public:
  LayoutScratch() : shared_(!SharedLists().busy) {
    if (shared_) SharedLists().busy = true;
  }
  ~LayoutScratch() {
    if (shared_) SharedLists().busy = false;
  }
  LayoutScratch(const LayoutScratch&) = delete;
  LayoutScratch& operator=(const LayoutScratch&) = delete;
  std::vector<TextGlyph>& glyphs() { return shared_ ? SharedLists().glyphs : own_.glyphs; }
  std::vector<Line>& lines() { return shared_ ? SharedLists().lines : own_.lines; }

 private:
  bool shared_;
  LayoutLists own_;
};

}  // namespace

Vector2 TextMesh::GetMeshDimensionsForString(std::string_view utf8) const {
  const FontSource& font = FontOrDefault(font_);
  LayoutScratch scratch;
  std::vector<TextGlyph>& glyphs = scratch.glyphs();
  std::vector<Line>& lines = scratch.lines();
  Layout(utf8, font, spacing_, maxChars, glyphs, lines);
  float w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  float lh = font.lineHeight() + lineSpacing_;
  float h = lh * static_cast<float>(lines.size()) - lineSpacing_;
  float t = font.texelSize();
  return {w * t * std::fabs(scale_.x), h * t * std::fabs(scale_.y)};
}

void TextMesh::Commit() {
  if (dirty_) ForceBuild();
}

void TextMesh::ForceBuild() {
  dirty_ = false;
  mesh_.Clear();
  // Room for a short text from the first build on (that is at set-up): a pooled label that shows its
  // first count or score in the middle of a level then has it already.
  constexpr size_t kFirstGlyphs = 4;
  if (mesh_.vertices.capacity() < kFirstGlyphs * 4) {
    mesh_.vertices.reserve(kFirstGlyphs * 4);
    mesh_.uvs.reserve(kFirstGlyphs * 4);
    mesh_.colors.reserve(kFirstGlyphs * 4);
    mesh_.triangles.reserve(kFirstGlyphs * 6);
  }
  const FontSource& font = FontOrDefault(font_);
  {
    LayoutScratch scratch;  // given back before the mesh is published (that may call out)
    std::vector<TextGlyph>& glyphs = scratch.glyphs();
    std::vector<Line>& lines = scratch.lines();
    Layout(text_, font, spacing_, maxChars, glyphs, lines);
    float lh = font.lineHeight() + lineSpacing_;
    float blockW = 0;
    for (const Line& l : lines) blockW = std::max(blockW, l.width);
    float blockH = lh * static_cast<float>(lines.size()) - lineSpacing_;
    // The block from its lower-left corner, then moved onto the anchor point.
    Vector2 o = AnchorOffset(anchor_, blockW, blockH);
    float t = font.texelSize();
    for (size_t li = 0; li < lines.size(); ++li) {
      const Line& line = lines[li];
      float shift = alignment_ == TextAlignment::Center ? (blockW - line.width) * 0.5f
                    : alignment_ == TextAlignment::Right ? blockW - line.width
                                                          : 0.f;
      float baseY = lh * static_cast<float>(lines.size() - 1 - li);  // the last line sits on y = 0
      for (size_t k = 0; k < line.count; ++k) {
        const TextGlyph& g = glyphs[line.first + k];
        if (g.rect.width <= 0 || g.rect.height <= 0) continue;
        float x0 = o.x + shift + g.rect.x, x1 = x0 + g.rect.width;
        float y0 = o.y + baseY + g.rect.y, y1 = y0 + g.rect.height;
        int base = static_cast<int>(mesh_.vertices.size());
        Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        Vector2 uv[4] = {{g.uv.xMin(), g.uv.yMin()}, {g.uv.xMax(), g.uv.yMin()}, {g.uv.xMin(), g.uv.yMax()},
                         {g.uv.xMax(), g.uv.yMax()}};
        for (int c = 0; c < 4; ++c) {
          mesh_.vertices.push_back(Vector3::Scale({corners[c].x * t, corners[c].y * t, 0}, scale_));
          mesh_.uvs.push_back(uv[c]);
          // The gradient runs from the colour at the top of each line to the second colour at its bottom.
          bool bottom = c < 2;
          mesh_.colors.push_back(useGradient_ && bottom ? color2_ : color_);
        }
        for (int i : {0, 3, 1, 2, 3, 0}) mesh_.triangles.push_back(base + i);
      }
    }
  }
  mesh_.RecalculateBounds();
  // Glyphs drawn for this text may have grown the font's atlas: take its texture after the layout.
  std::shared_ptr<Texture2D> tex = font.texture();
  if (!material_ || materialTexture_ != tex) {
    material_ = std::make_shared<Material>("tk/text");
    material_->mainTexture = tex;
    materialTexture_ = tex;
  }
  PublishMesh(gameObject(), mesh_, material_);
}

void TextMesh::Awake() { Commit(); }

void TextMesh::LateUpdate() { Commit(); }

}  // namespace rt::tk
