#pragma once
// The toolkit's text mesh: a line or block of text as glyph quads (written to the object's MeshFilter
// like the toolkit's sprites, drawn with the font's glyph atlas; the "Default" font when none is set), with a colour (a second colour
// gives a vertical gradient, top to bottom), an alignment of the lines, an anchor of the block and a
// scale. Setters only mark the text changed; Commit rebuilds the mesh at once, and a changed text mesh
// commits itself in LateUpdate so a frame never draws stale text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/ColorSource.h"
#include "runtime/tk/Sprite.h"

namespace rt {
class Font;
class Material;
class Texture2D;
}  // namespace rt

namespace rt::tk {

// One glyph of a laid-out line: its rectangle relative to the pen at the start of the line (y up,
// baseline at 0) and its texture coordinates.
struct TextGlyph {
  Rect rect;
  Rect uv;
  float advance = 0.f;
};

// Where glyph shapes come from: the drawing layer's fonts, or a fixed-size font for headless runs.
class FontSource {
 public:
  virtual ~FontSource() = default;
  // The glyph of a code point, in the font's own units (pixels).
  virtual TextGlyph Glyph(char32_t codepoint) const = 0;
  virtual float lineHeight() const = 0;
  // Local units per font unit at scale 1.
  virtual float texelSize() const { return 0.01f; }
  // The glyph atlas, or null (drawn untextured).
  virtual std::shared_ptr<Texture2D> texture() const { return nullptr; }
};

// The drawing layer's TrueType fonts, laid out by their glyph metrics.
class RuntimeFont final : public FontSource {
 public:
  explicit RuntimeFont(std::shared_ptr<Font> font, float texel = 0.01f);
  // The font named in the fonts settings asset.
  static std::shared_ptr<RuntimeFont> Get(std::string_view name, float texel = 0.01f);
  TextGlyph Glyph(char32_t codepoint) const override;
  float lineHeight() const override;
  float texelSize() const override { return texel_; }
  std::shared_ptr<Texture2D> texture() const override;

 private:
  std::shared_ptr<Font> font_;
  float texel_;
};

// Every glyph the same box: `advance` wide, `lineHeight` high, one UV cell per code point's low byte
// in a 16 x 16 grid. Enough for layout and hit areas without a font file.
class FixedFont final : public FontSource {
 public:
  explicit FixedFont(float advance = 10.f, float lineHeight = 16.f, float texel = 0.01f)
      : advance_(advance), lineHeight_(lineHeight), texel_(texel) {}
  TextGlyph Glyph(char32_t codepoint) const override;
  float lineHeight() const override { return lineHeight_; }
  float texelSize() const override { return texel_; }

 private:
  float advance_, lineHeight_, texel_;
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Behaviour, public IColorSource {
  RT_COMPONENT(TextMesh, Behaviour, "Toolkit.TextMesh")

 public:
  TextMesh() = default;

  const std::string& text() const { return text_; }
  void SetText(std::string_view utf8);
  const std::shared_ptr<const FontSource>& font() const { return font_; }
  void SetFont(std::shared_ptr<const FontSource> font);
  Color color() const { return color_; }
  void SetColorValue(const Color& c);
  Color color2() const { return color2_; }
  void SetColor2(const Color& c);
  bool useGradient() const { return useGradient_; }
  void SetUseGradient(bool on);
  TextAlignment alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a);
  Anchor anchor() const { return anchor_; }
  void SetAnchor(Anchor a);
  Vector3 scale() const { return scale_; }
  void SetScale(const Vector3& s);
  // Extra space between characters and between lines, in font units.
  void SetSpacing(float characters, float lines);
  // At most this many characters are drawn (0: no limit).
  int maxChars = 0;

  // IColorSource: the main (top) colour.
  Color GetColor() const override { return color_; }
  void SetColor(const Color& c) override { SetColorValue(c); }

  // Rebuilds the mesh now when anything changed.
  void Commit();
  void ForceBuild();
  bool needsCommit() const { return dirty_; }
  const SpriteMesh& mesh() const { return mesh_; }
  // The box of the laid-out text in local space.
  Bounds GetBounds() const { return mesh_.bounds; }
  // Size of the text block in local units, without building the mesh.
  Vector2 GetMeshDimensionsForString(std::string_view utf8) const;

  void Awake() override;
  void LateUpdate() override;

 private:
  void MarkDirty() { dirty_ = true; }
  std::string text_;
  std::shared_ptr<const FontSource> font_;
  Color color_ = Color::white();
  Color color2_ = Color::white();
  bool useGradient_ = false;
  TextAlignment alignment_ = TextAlignment::Left;
  Anchor anchor_ = Anchor::LowerLeft;
  Vector3 scale_{1, 1, 1};
  float spacing_ = 0.f, lineSpacing_ = 0.f;
  bool dirty_ = true;
  SpriteMesh mesh_;
  std::shared_ptr<Material> material_;
  std::shared_ptr<Texture2D> materialTexture_;
};

// The code points of UTF-8 text; invalid bytes become U+FFFD.
std::u32string DecodeUtf8CodePoints(std::string_view utf8);

}  // namespace rt::tk
