#pragma once
// A text label over the rectangle: content, font size, colour and alignment inside the rectangle.
// Its mesh is one quad per glyph, laid out by the drawing module's fonts (SDL_ttf).
#include <memory>
#include <string>
#include <string_view>

#include "runtime/draw/Font.h"
#include "runtime/ui/Graphic.h"

namespace rt::ui {

// The drawing module's anchors: UpperLeft = 0 ... LowerRight = 8.
using TextAnchor = ::rt::TextAnchor;

class Text : public Graphic {
  RT_COMPONENT(Text, Graphic, "Engine.UI.Text")

 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  void Append(std::string_view more);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  // A font resource name; empty for the default font.
  const std::string& font() const { return font_; }
  void SetFont(std::string name);
  float lineSpacing = 1.f;
  // Lines longer than the rectangle's width wrap at spaces.
  bool wrap = true;

  // The font's glyph atlas.
  const Texture* mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  std::string font_;
  std::shared_ptr<Font> fontRef_;  // resolved at the last rebuild
};

}  // namespace rt::ui
