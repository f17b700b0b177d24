#pragma once
// Fonts for text drawing: glyphs rasterised from a TrueType file into an atlas texture (white glyphs,
// coverage in alpha), and the layout of a line or block of text into glyph quads with their UVs.
// Fonts are named in the settings asset "Fonts" (Fonts.json: {"Default": {"file": ..., "size": 32}});
// Resources::Load<Font>(name) and Font::Get(name) find them. A missing font logs an error and draws
// magenta boxes, never crashes.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Math.h"

namespace rt {

class Texture2D;
class Mesh;

enum class TextAnchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct Glyph {
  char32_t codepoint = 0;
  Rect uv;            // in the atlas, 0..1, bottom-left origin
  float width = 0;    // the bitmap's size in the font's pixels
  float height = 0;
  float offsetX = 0;  // from the pen to the bitmap's left edge
  float top = 0;      // from the baseline up to the bitmap's top edge
  float advance = 0;
};

struct TextLayout {
  float fontSize = 0;  // output units per em; 0: the font's own pixel size
  TextAnchor anchor = TextAnchor::UpperLeft;
  float lineSpacing = 1.f;
  float characterSpacing = 0.f;  // extra advance, output units
  float maxWidth = 0;            // wrap at spaces beyond this width; 0: no wrapping
  // A glyph quad narrower than this (output units) is widened about its middle: the atlas holds the
  // glyphs at the font's pixel size, and a thin one (i, l, j, !) shrunk below a screen pixel would cover
  // no pixel at some positions and vanish. Drawers that know their pixel size set it to one pixel.
  float minGlyphWidth = 0;
};

// One glyph placed by a layout: its rectangle in output units with y growing upward (the anchor point
// of the block is the origin), and its atlas UVs.
struct GlyphQuad {
  Rect rect;
  Rect uv;
  char32_t codepoint = 0;
  int line = 0;
};

class Font {
 public:
  ~Font();
  const std::string& name() const { return name_; }
  int pixelSize() const { return size_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative below the baseline
  float lineHeight() const { return lineHeight_; }
  bool valid() const { return raster_ != nullptr; }
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }

  // Rasterises on first use; a glyph the font lacks gives the font's box for U+FFFD or '?'.
  const Glyph* GetGlyph(char32_t cp);
  // Width and height of the laid-out block.
  Vector2 Measure(std::string_view utf8, const TextLayout& layout = {});
  std::vector<GlyphQuad> Layout(std::string_view utf8, const TextLayout& layout = {});
  // Appends the glyphs as quads (vertices in the x-y plane, z 0) with one colour to a mesh.
  void AppendToMesh(Mesh& mesh, std::string_view utf8, const TextLayout& layout, const Color& color);

  // The font named in the settings asset; the "Default" entry for an unknown name (with an error).
  static std::shared_ptr<Font> Get(std::string_view name);
  static std::shared_ptr<Font> Default() { return Get("Default"); }
  // Opens a TrueType file directly (tests, tools).
  static std::shared_ptr<Font> FromFile(const std::string& path, int pixelSize, std::string name = {});
  // Drops the cached fonts (after the resource folder changed).
  static void ClearCache();

 private:
  Font() = default;
  void Init(void* raster, std::string name, int size);
  bool Place(int w, int h, int& x, int& y);

  std::string name_;
  int size_ = 0;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  void* raster_ = nullptr;  // the backend's font handle
  std::shared_ptr<Texture2D> texture_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  bool full_ = false;
};

// Decodes UTF-8 to code points (invalid bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view s);

}  // namespace rt
