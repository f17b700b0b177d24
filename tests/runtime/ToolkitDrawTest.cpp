/*
 * Renders toolkit components through a camera and reads single pixels back from a screenshot, so
 * geometry, texture mapping and tint are tested together. Each test first makes a camera with a
 * half height of 1, then adds a component, sets it up and takes the shot. The sprite test gets its
 * image from a small texture painted in code, which makes every expected colour known.
 */
#include "DrawFixture.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/TextMesh.h"

namespace {

using namespace rt::tk;

class ToolkitDrawTest : public DrawTest {};

// A 30 x 30 texture: a red frame 10 pixels wide around a blue centre.
std::shared_ptr<SpriteCollection> FrameCollection() {
  auto tex = std::make_shared<rt::Texture2D>(30, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
      tex->SetPixel(x, y, centre ? rt::Color::blue() : rt::Color::red());
    }
  tex->Apply();
  auto c = std::make_shared<SpriteCollection>();
  c->name = "frame";
  c->texture = tex;
  // The sprite covers the whole texture, so a border of one third of the sprite falls exactly on
  // the 10 pixel red frame.
  c->sprites.push_back(SpriteCollection::MakeDefinition("frame", 0, 0, 30, 30, 30, 30));
  return c;
}

TEST_F(ToolkitDrawTest, ASlicedSpriteDrawsItsFrameAtItsOwnSizeAroundAStretchedCentre) {
  MakeCamera(1.f);  // 64 pixels show 2 units: 32 pixels a unit
  auto* s = rt::GameObject::Create("panel")->AddComponent<SlicedSprite>();
  s->SetSprite(FrameCollection(), "frame");
  s->SetBorder(1 / 3.f, 1 / 3.f, 1 / 3.f, 1 / 3.f);  // 0.1 units, about 3 pixels
  s->SetAnchor(Anchor::MiddleCenter);
  s->SetDimensions({180, 150});  // 1.8 x 1.5 units
  auto shot = Screenshot();
  rt::Color32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
  EXPECT_TRUE(Near(shot->GetPixel(32, 32), blue)) << "the centre stretches";
  // Plain stretching would make the left frame a third of 1.8 units, 19.2 pixels, and turn this
  // pixel red.
  EXPECT_TRUE(Near(shot->GetPixel(20, 32), blue));
  // The left frame starts at x = 32 - 0.9 * 32 = 3.2 and is 3.2 pixels wide.
  EXPECT_TRUE(Near(shot->GetPixel(4, 32), red)) << "the frame keeps its width";
  EXPECT_TRUE(Near(shot->GetPixel(8, 32), blue));
  EXPECT_TRUE(Near(shot->GetPixel(1, 32), rt::Color32(0, 0, 0, 255))) << "nothing outside";

  // The colour tints what is drawn.
  s->SetColor({0, 1, 1, 1});
  EXPECT_TRUE(Near(Screenshot()->GetPixel(32, 32), blue));
  EXPECT_TRUE(Near(Screenshot()->GetPixel(4, 32), rt::Color32(0, 0, 0, 255))) << "red times cyan is black";
}

TEST_F(ToolkitDrawTest, ATextMeshDrawsItsGlyphsWithTheDefaultFont) {
  MakeCamera(1.f);
  auto* text = rt::GameObject::Create("label")->AddComponent<TextMesh>();
  text->SetText("MW");
  text->SetAnchor(Anchor::MiddleCenter);
  text->SetScale({4, 4, 1});
  text->Commit();
  // Commit has already built the mesh, so it can be counted before a frame is drawn: two glyphs
  // with four corners each.
  ASSERT_EQ(text->mesh().vertices.size(), 8u);
  auto shot = Screenshot();
  int lit = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (rt::Color32(shot->GetPixel(x, y)).r > 128) ++lit;
  EXPECT_GT(lit, 40) << "white glyph pixels on black";
}

}  // namespace
