#include "DrawFixture.h"
#include "runtime/draw/ScreenCapture.h"

namespace {

using rt::Color32;

TEST_F(DrawTest, OverlappingSpritesSwapWhenTheirSortingOrderSwaps) {
  MakeCamera();
  // Created blue first so creation order cannot explain the result.
  auto* blue = MakeSquare("blue", rt::Color::blue(), {0.25f, 0, 0});
  auto* red = MakeSquare("red", rt::Color::red(), {-0.25f, 0, 0});
  red->sortingOrder = 2;
  blue->sortingOrder = 1;
  auto shot = Screenshot();
  ASSERT_EQ(shot->width(), 64);
  ASSERT_EQ(shot->height(), 64);
  // The overlap is around x = 0 (pixel 32); the red square alone covers the left, blue the right.
  EXPECT_TRUE(Near(shot->GetPixel(32, 32), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(Near(shot->GetPixel(12, 32), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(Near(shot->GetPixel(52, 32), Color32(0, 0, 255, 255)));
  EXPECT_TRUE(Near(shot->GetPixel(32, 60), Color32(0, 0, 0, 255))) << "outside both squares: the camera's background";

  std::swap(red->sortingOrder, blue->sortingOrder);
  shot = Screenshot();
  EXPECT_TRUE(Near(shot->GetPixel(32, 32), Color32(0, 0, 255, 255)));
  EXPECT_TRUE(Near(shot->GetPixel(12, 32), Color32(255, 0, 0, 255)));
}

TEST_F(DrawTest, LayerBeatsOrderAndFartherDrawsFirstOnTies) {
  MakeCamera();
  auto* near = MakeSquare("near", rt::Color::green(), {0, 0, -1});
  auto* far = MakeSquare("far", rt::Color::red(), {0.1f, 0, 2});
  EXPECT_TRUE(Near(Screenshot()->GetPixel(32, 32), Color32(0, 255, 0, 255))) << "same layer and order: the nearer one on top";
  far->SetSortingLayerName("Particle");
  near->sortingOrder = 100;
  EXPECT_TRUE(Near(Screenshot()->GetPixel(32, 32), Color32(255, 0, 0, 255))) << "a later sorting layer wins over any order";
  EXPECT_EQ(far->sortingLayerName(), "Particle");
}

}  // namespace
