// A large quad of a large texture, which SDL's software renderer cannot draw in one triangle (its
// fixed-point sums overflow), is drawn whole and undistorted headless.
#include "DrawFixture.h"

#include <vector>

#include "runtime/draw/Sprite.h"

TEST_F(DrawTest, AScreenSizedTexturedQuadKeepsEveryQuarterOfItsTexture) {
  rt::Screen::SetSize(1200, 700);
  MakeCamera(3.5f);  // 100 pixels per unit
  // Four quarters of distinct colours: a sheared or misread triangle puts the wrong one somewhere.
  const int w = 1100, h = 600;
  auto tex = std::make_shared<rt::Texture2D>(w, h);
  std::vector<rt::Color32> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[static_cast<size_t>(y) * w + x] = x < w / 2 ? (y < h / 2 ? rt::Color32(255, 0, 0, 255) : rt::Color32(0, 255, 0, 255))
                                                         : (y < h / 2 ? rt::Color32(0, 0, 255, 255) : rt::Color32(255, 255, 255, 255));
  tex->SetPixels32(pixels);
  tex->Apply();
  auto* go = rt::GameObject::Create("big");
  auto* sr = go->AddComponent<rt::SpriteRenderer>();
  sr->SetSprite(rt::Sprite::Create(tex, rt::Rect(0, 0, static_cast<float>(w), static_cast<float>(h))));  // 1100 x 600 pixels on screen
  auto shot = Screenshot();
  ASSERT_NE(shot, nullptr);
  struct Probe {
    int x, y;
    rt::Color expected;
  } probes[] = {{200, 150, rt::Color::red()}, {200, 550, rt::Color::green()}, {1000, 150, rt::Color::blue()},
                {1000, 550, rt::Color::white()}, {600 - 300, 350 - 200, rt::Color::red()}, {600 + 300, 350 + 200, rt::Color::white()}};
  for (const Probe& p : probes) {
    rt::Color c = shot->GetPixel(p.x, p.y);
    EXPECT_NEAR(c.r, p.expected.r, 0.05f) << p.x << "," << p.y;
    EXPECT_NEAR(c.g, p.expected.g, 0.05f) << p.x << "," << p.y;
    EXPECT_NEAR(c.b, p.expected.b, 0.05f) << p.x << "," << p.y;
  }
  rt::Color outside = shot->GetPixel(20, 20);  // beyond the quad: the camera's black
  EXPECT_LT(outside.r + outside.g + outside.b, 0.05f);
}
