/*
 * Turns text into positioned glyph quads that sample one atlas texture per font. Init rasterises
 * printable ASCII up front, and GetGlyph adds other code points the first time a layout asks for
 * them, with Place finding room in the atlas. Layout decodes the UTF-8, breaks it into lines and
 * places quads around the anchor point; Measure and AppendToMesh build on its result. Get finds
 * named fonts through Fonts.json and keeps them in a shared cache until ClearCache runs.
 */
#include "runtime/draw/Font.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/Texture.h"
#include "runtime/draw/backend/Backend.h"
#include "runtime/data/Json.h"

namespace rt {

namespace {
constexpr int kAtlasSize = 1024;

// A function-local static is built on first use, so the cache also works when another file's
// static initialiser asks for a font.
std::unordered_map<std::string, std::shared_ptr<Font>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<Font>> c;
  return c;
}
}  // namespace

// The high bits of the lead byte give the sequence length, and 0 marks a byte that cannot start
// one. A bad sequence yields U+FFFD and skips a single byte, so decoding picks up again at the
// next good lead: C3 followed by 'A' gives U+FFFD and then 'A'.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut short by the end of the text is caught here, before the loop below would read
    // past it.
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? len : 1;
  }
  return out;
}

// The font owns the raster handle from Init on; raster_ is null when the file could not be opened.
Font::~Font() { CloseRasterFont(raster_); }

// raster may be null, which selects the placeholder box. The texture and raster_ must be set
// before the ASCII loop, because GetGlyph draws through both.
void Font::Init(void* raster, std::string name, int size) {
  raster_ = raster;
  name_ = std::move(name);
  size_ = size;
  texture_ = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
  texture_->name = "Font " + name_;
  if (raster_) {
    int a = 0, d = 0, skip = 0;
    RasterFontMetrics(raster_, a, d, skip);
    ascent_ = static_cast<float>(a);
    descent_ = static_cast<float>(d);
    lineHeight_ = static_cast<float>(skip);
    for (char32_t c = 32; c < 127; ++c) GetGlyph(c);
  } else {
    // Without a raster the metrics are derived from the size: 32 gives ascent 25.6, descent -6.4
    // and line height 32.
    ascent_ = size * 0.8f;
    descent_ = -size * 0.2f;
    lineHeight_ = static_cast<float>(size);
    // The placeholder glyph: a solid box, drawn in magenta by the font's texture.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) texture_->SetPixel(x, y, Color::magenta());
  }
  texture_->Apply();
}

// Packs glyphs left to right on shelves as high as their tallest glyph, leaving a one-pixel gap so
// that neighbours do not bleed into each other. A first glyph of 20 by 30 lands at (1, 1) and the
// next starts at x 22; if 30 stays the tallest, the next shelf starts at y 32. After a failure for
// lack of height, a shorter glyph may still fit.
bool Font::Place(int w, int h, int& x, int& y) {
  if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfX_ = 1;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

// Returned pointers stay good while the font lives, since unordered_map does not move its elements
// when it grows and nothing is erased. Null comes back only when the glyph and its substitutes are
// missing, so callers must test for it.
const Glyph* Font::GetGlyph(char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return &it->second;
  Glyph g;
  g.codepoint = cp;
  if (!raster_) {
    g.width = size_ * 0.5f;
    g.height = size_ * 0.7f;
    g.top = g.height;
    g.advance = size_ * 0.6f;
    // Takes texels 1 to 7 of the 8 by 8 box painted by Init; the margin keeps filtered samples on
    // magenta.
    g.uv = Rect(1.f / kAtlasSize, 1.f / kAtlasSize, 6.f / kAtlasSize, 6.f / kAtlasSize);
    if (cp == U' ') g.width = g.height = 0;
    return &(glyphs_[cp] = g);
  }
  int w = 0, h = 0, minX = 0, maxY = 0, adv = 0;
  std::vector<Color32> px;
  if (!RasterGlyph(raster_, cp, w, h, minX, maxY, adv, px)) {
    // A missing glyph falls back to U+FFFD, that one to '?', and a missing '?' returns null, which
    // ends the recursion. The substitute is also stored under cp, so the failed rasterising is not
    // repeated for it.
    if (cp != 0xFFFD && cp != U'?') {
      const Glyph* fallback = GetGlyph(cp == 0xFFFD ? U'?' : 0xFFFD);
      if (fallback) return &(glyphs_[cp] = *fallback);
    }
    if (cp == 0xFFFD) return GetGlyph(U'?');
    return nullptr;
  }
  g.advance = static_cast<float>(adv);
  g.offsetX = static_cast<float>(minX);
  g.top = static_cast<float>(maxY);
  if (w > 0 && h > 0) {
    int ax = 0, ay = 0;  // top-left corner in the atlas, y from the top
    // With no room left, the glyph is still cached with zero width and height: it moves the pen
    // but makes no quad. The warning is logged once per font.
    if (!Place(w, h, ax, ay)) {
      if (!full_) Log::Warning("Font \"" + name_ + "\": glyph atlas full; later glyphs are not drawn");
      full_ = true;
    } else {
      // Our rows run from the bottom: row 0 of the bitmap is the atlas's row (size - 1 - ay).
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texture_->SetPixel(ax + x, kAtlasSize - 1 - (ay + y), px[static_cast<size_t>(y) * w + x]);
      texture_->Apply();
      g.width = static_cast<float>(w);
      g.height = static_cast<float>(h);
      float k = 1.f / kAtlasSize;
      // The rectangle's y is its bottom edge. With ay 1 and h 30 it runs from 993/1024 up to
      // 1023/1024, matching the rows written above.
      g.uv = Rect(ax * k, (kAtlasSize - ay - h) * k, w * k, h * k);
    }
  }
  return &(glyphs_[cp] = g);
}

// Works in two passes: the first splits the text into lines, the second places the glyphs. It can
// change the atlas, since unseen characters are rasterised on the way.
std::vector<GlyphQuad> Font::Layout(std::string_view utf8, const TextLayout& layout) {
  std::vector<GlyphQuad> quads;
  if (size_ <= 0) return quads;
  // A 32-pixel font laid out at fontSize 16 gets scale 0.5. characterSpacing is already in output
  // units, so it is added unscaled.
  float scale = layout.fontSize > 0 ? layout.fontSize / static_cast<float>(size_) : 1.f;
  float lineStep = lineHeight_ * scale * layout.lineSpacing;
  std::u32string text = DecodeUtf8(utf8);

  // Break into lines (explicit newlines, then wrapping at spaces).
  std::vector<std::u32string> lines(1);
  std::vector<float> widths;
  auto advanceOf = [&](char32_t c) {
    const Glyph* g = GetGlyph(c);
    return g ? g->advance * scale + layout.characterSpacing : 0.f;
  };
  float lineWidth = 0;
  // Index in the current line of its latest space, the only place it may wrap; npos means there is
  // none, and a long word then runs past maxWidth.
  size_t lastSpace = std::u32string::npos;
  for (char32_t c : text) {
    if (c == U'\r') continue;
    if (c == U'\n') {
      lines.emplace_back();
      lineWidth = 0;
      lastSpace = std::u32string::npos;
      continue;
    }
    float a = advanceOf(c);
    // Moves what follows the last space to a new line and drops that space. With advances of 10
    // and maxWidth 40, "ab cd" overflows at 'd': the line is cut to "ab", "c" starts the next one
    // with width 10, and 'd' joins it. A space itself does not trigger a wrap, so trailing spaces
    // may hang over the limit.
    if (layout.maxWidth > 0 && lineWidth + a > layout.maxWidth && lastSpace != std::u32string::npos && c != U' ') {
      std::u32string rest = lines.back().substr(lastSpace + 1);
      lines.back().resize(lastSpace);
      lines.push_back(rest);
      lineWidth = 0;
      for (char32_t r : rest) lineWidth += advanceOf(r);
      lastSpace = std::u32string::npos;
    }
    if (c == U' ') lastSpace = lines.back().size();
    lines.back().push_back(c);
    lineWidth += a;
  }
  float blockWidth = 0;
  for (auto& l : lines) {
    float w = 0;
    for (char32_t c : l) w += advanceOf(c);
    widths.push_back(w);
    blockWidth = std::max(blockWidth, w);
  }
  float blockHeight = lineStep * static_cast<float>(lines.size());
  // The anchors are numbered in rows of three: MiddleRight is 5, giving row 1 and column 2.
  int col = static_cast<int>(layout.anchor) % 3, row = static_cast<int>(layout.anchor) / 3;
  // Top of the block relative to the anchor point (y up).
  float top = row == 0 ? 0.f : row == 1 ? blockHeight * 0.5f : blockHeight;
  for (size_t li = 0; li < lines.size(); ++li) {
    float x = col == 0 ? 0.f : col == 1 ? -widths[li] * 0.5f : -widths[li];
    float baseline = top - static_cast<float>(li) * lineStep - ascent_ * scale;
    for (char32_t c : lines[li]) {
      const Glyph* g = GetGlyph(c);
      if (!g) continue;
      if (g->width > 0 && g->height > 0) {
        GlyphQuad q;
        q.codepoint = c;
        q.line = static_cast<int>(li);
        q.rect = Rect(x + g->offsetX * scale, baseline + (g->top - g->height) * scale, g->width * scale, g->height * scale);
        // A quad 0.4 wide with a minimum of 1 moves left by 0.3 and becomes 1 wide. The pen's
        // advance is unaffected.
        if (q.rect.width < layout.minGlyphWidth) {
          q.rect.x -= (layout.minGlyphWidth - q.rect.width) * 0.5f;
          q.rect.width = layout.minGlyphWidth;
        }
        q.uv = g->uv;
        quads.push_back(q);
      }
      // Runs for glyphs without a bitmap too, so spaces still take up room.
      x += g->advance * scale + layout.characterSpacing;
    }
  }
  return quads;
}

Vector2 Font::Measure(std::string_view utf8, const TextLayout& layout) {
  if (size_ <= 0) return {};
  float scale = layout.fontSize > 0 ? layout.fontSize / static_cast<float>(size_) : 1.f;
  TextLayout l = layout;
  // With the left edge at x 0, a quad's xMax can be read directly as a width below.
  l.anchor = TextAnchor::UpperLeft;
  auto quads = Layout(utf8, l);
  std::u32string text = DecodeUtf8(utf8);
  int lines = 1;
  for (char32_t c : text) lines += c == U'\n';
  // Newlines count lines that hold no quads, while quads reveal lines made by wrapping; the larger
  // number is used. Empty text counts as one line.
  for (auto& q : quads) lines = std::max(lines, q.line + 1);
  // Width by advances, so trailing spaces count as engines count them.
  float width = 0, w = 0;
  for (char32_t c : text) {
    if (c == U'\n') {
      width = std::max(width, w);
      w = 0;
      continue;
    }
    const Glyph* g = GetGlyph(c);
    if (g) w += g->advance * scale + layout.characterSpacing;
  }
  width = std::max(width, w);
  // The advances above ignore wrapping, so a wrapped block is measured by its rightmost quad
  // instead.
  if (layout.maxWidth > 0) {
    width = 0;
    for (auto& q : quads) width = std::max(width, q.rect.xMax());
  }
  return {width, lineHeight_ * scale * layout.lineSpacing * static_cast<float>(lines)};
}

void Font::AppendToMesh(Mesh& mesh, std::string_view utf8, const TextLayout& layout, const Color& color) {
  for (const GlyphQuad& q : Layout(utf8, layout)) {
    int base = mesh.vertexCount();
    mesh.vertices.push_back({q.rect.xMin(), q.rect.yMin(), 0});
    mesh.vertices.push_back({q.rect.xMax(), q.rect.yMin(), 0});
    mesh.vertices.push_back({q.rect.xMin(), q.rect.yMax(), 0});
    mesh.vertices.push_back({q.rect.xMax(), q.rect.yMax(), 0});
    mesh.uv.push_back({q.uv.xMin(), q.uv.yMin()});
    mesh.uv.push_back({q.uv.xMax(), q.uv.yMin()});
    mesh.uv.push_back({q.uv.xMin(), q.uv.yMax()});
    mesh.uv.push_back({q.uv.xMax(), q.uv.yMax()});
    for (int k = 0; k < 4; ++k) mesh.colors.push_back(color);
    // Corners are lower-left, lower-right, upper-left, upper-right; both triangles run clockwise
    // with y up. Adding base lets text follow geometry already in the mesh.
    for (int i : {0, 3, 1, 0, 2, 3}) mesh.triangles.push_back(base + i);
  }
  mesh.RecalculateBounds();
}

// Does not return null on a bad file: the error is logged and the font draws placeholder boxes. A
// size of zero or less becomes 16 for layout.
std::shared_ptr<Font> Font::FromFile(const std::string& path, int pixelSize, std::string name) {
  std::string error;
  void* raster = OpenRasterFont(path, pixelSize, error);
  if (!raster) Log::Error("Font file \"" + path + "\" could not be opened: " + error);
  // make_shared cannot reach the private constructor, hence the plain new.
  auto f = std::shared_ptr<Font>(new Font());
  f->Init(raster, name.empty() ? path : std::move(name), pixelSize > 0 ? pixelSize : 16);
  return f;
}

namespace {
struct FontEntry {
  std::string file;
  int size = 32;
};

bool FindEntry(std::string_view name, FontEntry& out) {
  auto text = Resources::LoadText("Fonts.json");
  if (!text) return false;
  auto found = data::ReadJson<std::optional<FontEntry>>(*text, [&](const nlohmann::json& j) -> std::optional<FontEntry> {
    std::string key(name);
    // An entry may name another entry (an alias): {"Label": "Default"}.
    for (int hops = 0; hops < 4 && j.contains(key) && j[key].is_string(); ++hops) key = j[key].get<std::string>();
    // A cycle, or a chain of more than four aliases, leaves key on a string and is turned down
    // here like a missing entry.
    if (!j.contains(key) || !j[key].is_object()) return std::nullopt;
    FontEntry e;
    e.file = j[key].value("file", std::string());
    e.size = j[key].value("size", 32);
    if (e.file.empty()) return std::nullopt;
    return e;
  });
  if (!found) {
    Log::Error("Fonts.json is not readable: " + found.error());
    return false;
  }
  // The outer result tells whether the JSON could be read, the inner optional whether it holds a
  // usable entry.
  if (!*found) return false;
  out = **found;
  return true;
}

// A relative name is looked up among the resources first; if it is not there, it is passed on
// unchanged.
std::string ResolveFontFile(const std::string& file) {
  std::filesystem::path p(file);
  if (p.is_absolute()) return file;
  std::string inResources = Resources::Resolve(file);
  return inResources.empty() ? file : inResources;
}
}  // namespace

// An unknown name is cached with the "Default" font, so its error is logged once until the cache
// is cleared. The recursion stops because "Default" itself takes the last branch.
std::shared_ptr<Font> Font::Get(std::string_view name) {
  std::string key(name.empty() ? std::string_view("Default") : name);
  auto& cache = Cache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  FontEntry e;
  std::shared_ptr<Font> font;
  if (FindEntry(key, e)) {
    font = FromFile(ResolveFontFile(e.file), e.size, key);
  } else if (key != "Default") {
    Log::Error("Font \"" + key + "\" is not in Fonts.json; using \"Default\"");
    font = Get("Default");
  } else {
    // No settings at all: the system's DejaVu Sans, the font package the game depends on.
    font = FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 32, "Default");
  }
  cache[key] = font;
  return font;
}

// Fonts still held elsewhere live on; a later Get loads a new object.
void Font::ClearCache() { Cache().clear(); }

namespace {
const bool g_fontLoader = [] {
  Resources::RegisterLoader<Font>([](std::string_view n) { return Font::Get(n); });
  return true;
}();
}  // namespace

}  // namespace rt
