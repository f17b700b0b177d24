#pragma once
// A text label over the rectangle: content, font size, colour and alignment inside the rectangle.
#include <string>
#include <string_view>

#include "runtime/ui/Graphic.h"

namespace rt::ui {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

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

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  std::string font_;
};

}  // namespace rt::ui
