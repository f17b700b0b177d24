/*
 * Tests text from font lookup to pixels. Measuring and layout are checked on numbers alone, while
 * labels and world text are drawn in a frame and found again by counting coloured pixels in
 * regions of the screenshot. The shared setup points the resource root at the test fonts before a
 * font is asked for.
 */
#include "DrawFixture.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/draw/Font.h"
#include "runtime/draw/GUI.h"
#include "runtime/draw/TextRenderer.h"

namespace {

class DrawTextTest : public DrawTest {
 protected:
  // The font cache is static and can hold entries from an earlier test, so it is emptied once the
  // root is set.
  void SetUp() override {
    DrawTest::SetUp();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    rt::Font::ClearCache();
  }
  static int BrightPixels(const rt::Texture2D& t, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += rt::Color32(t.GetPixel(x, y)).r > 128;
    return n;
  }
};

TEST_F(DrawTextTest, FontsByNameMeasureAndLayOutText) {
  auto font = rt::Font::Get("Default");
  ASSERT_TRUE(font->valid());
  auto bold = rt::Font::Get("DejaVuSans-Bold");
  ASSERT_TRUE(bold->valid());
  EXPECT_NE(font, bold);
  rt::TextLayout l;
  l.fontSize = 20;
  rt::Vector2 one = font->Measure("Hello", l);
  l.fontSize = 40;
  rt::Vector2 two = font->Measure("Hello", l);
  EXPECT_GT(one.x, 20.f);
  EXPECT_NEAR(two.x, 2 * one.x, 1.f) << "sizes scale the layout";
  EXPECT_NEAR(font->Measure("a\nb", l).y, 2 * font->Measure("a", l).y, 1e-3f);
  EXPECT_GT(bold->Measure("Hello", l).x, two.x) << "the bold face is wider";

  l.anchor = rt::TextAnchor::MiddleCenter;
  auto quads = font->Layout("Hi!", l);
  ASSERT_EQ(quads.size(), 3u);
  float minX = quads.front().rect.xMin(), maxX = quads.back().rect.xMax();
  // A line centred on 0 has edges that cancel out. Glyph edges need not match the measured width
  // exactly, hence the slack of 6.
  EXPECT_NEAR(minX + maxX, 0.f, 6.f) << "centred on the anchor";
  for (auto& q : quads) {
    EXPECT_GT(q.uv.width, 0.f);
    EXPECT_LE(q.uv.yMax(), 1.f);
  }
  l.maxWidth = two.x * 0.8f;
  auto wrapped = font->Layout("Hello Hello", l);
  EXPECT_EQ(wrapped.back().line, 1) << "wraps at the space";
}

TEST_F(DrawTextTest, UnknownFontFallsBackWithAnErrorAndAMissingFileDrawsBoxes) {
  // The capture has to exist before the lookups, or their errors would not be counted.
  rt::LogCapture log;
  auto f = rt::Font::Get("NoSuchFont");
  EXPECT_TRUE(f->valid()) << "the Default entry stands in";
  EXPECT_EQ(log.Count(rt::LogType::Error, "NoSuchFont"), 1);
  auto broken = rt::Font::FromFile("/nonexistent/font.ttf", 16, "broken");
  EXPECT_FALSE(broken->valid());
  EXPECT_EQ(log.Count(rt::LogType::Error, "/nonexistent/font.ttf"), 1);
  EXPECT_FALSE(broken->Layout("ab").empty()) << "placeholder boxes, still laid out";
}

TEST_F(DrawTextTest, GuiLabelAndWorldTextPutGlyphPixelsWhereTheyBelong) {
  rt::Screen::SetSize(128, 64);
  MakeCamera(1.f, rt::Color::black());
  struct Labeller : rt::Behaviour {
    void OnGUI() override {
      rt::GUIStyle style;
      style.fontSize = 24;
      style.alignment = rt::TextAnchor::MiddleLeft;
      rt::GUI::Label(rt::Rect(0, 0, 64, 32), "HHH", style);
    }
  };
  rt::GameObject::Create("gui")->AddComponent<Labeller>();
  auto shot = Screenshot();
  // The label's rectangle is the top half (screen rows 32..64 from the bottom), its left part.
  EXPECT_GT(BrightPixels(*shot, 0, 32, 64, 64), 40);
  EXPECT_EQ(BrightPixels(*shot, 0, 0, 128, 30), 0) << "nothing below the label";
  EXPECT_EQ(BrightPixels(*shot, 70, 32, 128, 64), 0) << "nothing right of the text";

  auto* text = rt::GameObject::Create("text")->AddComponent<rt::TextRenderer>();
  text->text = "HH";
  text->fontSize = 0.8f;
  text->color = rt::Color::red();
  // At 32 pixels per unit on a 128 by 64 screen, world (1, -0.5) lands on pixel (96, 16) counted
  // from the bottom left.
  text->transform()->SetPosition({1, -0.5f, 0});
  rt::Vector2 size = text->Measure();
  EXPECT_GT(size.x, 0.5f);
  rt::Bounds b = text->bounds();
  EXPECT_NEAR(b.center.x, 1.f, 0.1f);
  shot = Screenshot();
  // The white label is still drawn in this second shot. Requiring low green as well as high red
  // keeps white pixels out of the count.
  int red = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 64; x < 128; ++x) red += rt::Color32(shot->GetPixel(x, y)).r > 128 && rt::Color32(shot->GetPixel(x, y)).g < 64;
  EXPECT_GT(red, 20) << "red glyphs around world (1, -0.5), the lower right";
}

}  // namespace
