/*
 * Checks which sprite ends up on top and how sprites are grouped into batches. The first two tests
 * place overlapping solid squares before the camera, take screenshots and compare chosen pixels.
 * The last one draws nothing and inspects the draw list built for a 64 by 64 target. Sorting
 * fields change between captures while the objects stay, so the order has to be worked out afresh
 * for each capture.
 */
#include "DrawFixture.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/ScreenCapture.h"

namespace {

using rt::Color32;

TEST_F(DrawTest, OverlappingSpritesSwapWhenTheirSortingOrderSwaps) {
  MakeCamera();
  // Created blue first so creation order cannot explain the result.
  auto* blue = MakeSquare("blue", rt::Color::blue(), {0.25f, 0, 0});
  // The camera shows 2 world units on 64 pixels, which is 32 pixels per unit. Red spans x -0.75 to
  // 0.25, pixels 8 to 40, and blue spans pixels 24 to 56. Both cover rows 16 to 48.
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
  // The camera stands at z -10, so this square is 9 units away and the other one 12. Both cover
  // pixel 32.
  auto* near = MakeSquare("near", rt::Color::green(), {0, 0, -1});
  auto* far = MakeSquare("far", rt::Color::red(), {0.1f, 0, 2});
  EXPECT_TRUE(Near(Screenshot()->GetPixel(32, 32), Color32(0, 255, 0, 255))) << "same layer and order: the nearer one on top";
  far->SetSortingLayerName("Particle");
  near->sortingOrder = 100;
  EXPECT_TRUE(Near(Screenshot()->GetPixel(32, 32), Color32(255, 0, 0, 255))) << "a later sorting layer wins over any order";
  EXPECT_EQ(far->sortingLayerName(), "Particle");
}

}  // namespace

namespace {

TEST_F(DrawTest, NeighboursWithOneTextureAndBlendShareABatchInDrawOrder) {
  auto* cam = MakeCamera();
  auto texA = rt::Texture2D::CreateSolid(8, 8, rt::Color::red());
  auto texB = rt::Texture2D::CreateSolid(8, 8, rt::Color::blue());
  auto make = [&](const std::shared_ptr<rt::Texture2D>& t, int order) {
    auto* sr = rt::GameObject::Create("s")->AddComponent<rt::SpriteRenderer>();
    sr->SetSprite(rt::Sprite::Create(t, rt::Rect(0, 0, 8, 8)));
    sr->sortingOrder = order;
    return sr;
  };
  make(texA, 0);
  auto* middle = make(texB, 1);
  make(texA, 2);
  rt::DrawList list;
  rt::Graphics::BuildDrawList(*cam, 64, 64, list);
  ASSERT_EQ(list.batches().size(), 3u) << "A, B, A in order cannot merge";
  EXPECT_EQ(list.batches()[0].texture, texA.get());
  EXPECT_EQ(list.batches()[1].texture, texB.get());
  // The order is now A, A, B, which makes the two A quads neighbours; at 6 indices a quad they
  // give 12.
  middle->sortingOrder = 5;
  rt::Graphics::BuildDrawList(*cam, 64, 64, list);
  ASSERT_EQ(list.batches().size(), 2u);
  EXPECT_EQ(list.batches()[0].indexCount, 12u) << "both A quads in one batch";
  middle->SetSharedMaterial(std::make_shared<rt::Material>());
  middle->sortingOrder = 1;
  // With texture A here too, at order 1 between its neighbours, the blend mode is the only
  // difference that can split the run.
  middle->SetSprite(rt::Sprite::Create(texA, rt::Rect(0, 0, 8, 8)));
  middle->material()->blend = rt::BlendMode::Additive;
  rt::Graphics::BuildDrawList(*cam, 64, 64, list);
  EXPECT_EQ(list.batches().size(), 3u) << "a different blend mode splits the batch";
}

}  // namespace
