/*
 * Checks the mesh of a bordered sprite whose edges and centre are tiled, looking at positions,
 * texture coordinates, indices and bounds. Build asks for the counts, sizes the buffers by them,
 * then fills indices and geometry; the same dimensions and borders have to go into each step, or
 * the counts would not match what is written. The last test goes through the sprite component
 * instead and watches its mesh version for rebuilds. Rectangles are given in pixels, while
 * positions come out in units of 100 pixels.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "ToolkitExtFixture.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "screens/widgets/TileSlicedGeometry.h"
#include "screens/widgets/TileSlicedSprite.h"

namespace {

using rt::Vector2;
using rt::Vector3;
using rt::tk::Anchor;
using rt::tk::SpriteDefinition;

// A 100 x 100 pixel sprite (1 x 1 unit) with 20 pixel borders: a centre tile of 60 pixels.
SpriteDefinition Def(bool rotated = false) {
  return rt::tk::SpriteCollection::MakeDefinition("frame", 100, 200, 100, 100, 512, 512, 100.f, {0.5f, 0.5f}, rotated);
}
// A share of the sprite's size, not a length: 0.2 of 100 pixels is 20. Build passes the same pair
// for both border arguments.
constexpr Vector2 kBorder{0.2f, 0.2f};

struct Built {
  std::vector<Vector3> pos;
  std::vector<Vector2> uv;
  std::vector<int> indices;
  Vector3 center, extents;
  // Quads share no vertices, so quad q starts at vertex 4 x q; the tests index positions and
  // texture coordinates that way.
  int quads() const { return static_cast<int>(pos.size()) / 4; }
};

// The generator's four steps as the sliced sprite runs them, into buffers primed with NaN so a vertex
// the counts promise but the geometry never writes shows.
Built Build(const SpriteDefinition& d, Vector2 dims, bool isFit = false, Anchor anchor = Anchor::LowerLeft,
            Vector2 border = kBorder) {
  int nv = 0, ni = 0;
  TileSlicedGeometry::GetTileSlicedSpriteGeomDesc(nv, ni, d, dims, border, border);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Built b{std::vector<Vector3>(nv, Vector3(nan, nan, nan)), std::vector<Vector2>(nv, Vector2(nan, nan)),
          std::vector<int>(ni, -1), {}, {}};
  TileSlicedGeometry::SetTileSlicedSpriteIndices(b.indices, 0, 0, d, dims, border, border);
  TileSlicedGeometry::SetTileSlicedSpriteGeom(b.pos, b.uv, 0, b.center, b.extents, d, {1, 1, 1}, dims, border, border,
                                              anchor, 0.f, 0.5f, isFit);
  return b;
}

// An untouched position or texture coordinate is still NaN, and an untouched index still -1, so
// either fails here. Empty buffers pass.
bool AllWritten(const Built& b) {
  for (auto& p : b.pos)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  for (auto& u : b.uv)
    if (!std::isfinite(u.x) || !std::isfinite(u.y)) return false;
  for (int i : b.indices)
    if (i < 0 || i >= static_cast<int>(b.pos.size())) return false;
  return true;
}

TEST(TileSlicedGeometryTest, AtTheSpritesOwnSizeNineQuadsReproduceTheSpriteNormalOrRotated) {
  for (bool rotated : {false, true}) {
    SpriteDefinition d = Def(rotated);
    Built b = Build(d, {100, 100});
    // Nine quads of four vertices and six indices each.
    ASSERT_EQ(b.pos.size(), 36u);
    ASSERT_EQ(b.indices.size(), 54u);
    ASSERT_TRUE(AllWritten(b));
    // Every vertex samples the texture where the plain sprite has that point.
    for (size_t i = 0; i < b.pos.size(); ++i) {
      Vector2 want = rt::tk::SpriteUv(d, b.pos[i].x, b.pos[i].y);
      EXPECT_NEAR(b.uv[i].x, want.x, 1e-5f) << "rotated " << rotated << " vertex " << i;
      EXPECT_NEAR(b.uv[i].y, want.y, 1e-5f) << "rotated " << rotated << " vertex " << i;
    }
    EXPECT_EQ(b.indices[6], 4 + d.indices[0]) << "quad 1 starts at vertex 4";
  }
}

TEST(TileSlicedGeometryTest, TwoAndAHalfCentreTilesCutTheLastColumnOrWithFitGrowByHalfATile) {
  SpriteDefinition d = Def();
  const Vector2 dims{40 + 2.5f * 60, 100};  // borders plus 2.5 centre widths
  Built cut = Build(d, dims);
  // The bottom row has three tiles between two corners. The height leaves 60 pixels between the
  // borders, exactly one tile, so there are three rows: 5 x 3 = 15 quads.
  EXPECT_EQ(cut.quads(), (3 + 2) * (1 + 2));
  ASSERT_TRUE(AllWritten(cut));
  // Region 5 (the bottom edge) follows the four corners: quads 4, 5, 6.
  auto width = [&](const Built& b, int quad) { return b.pos[4 * quad + 1].x - b.pos[4 * quad].x; };
  EXPECT_NEAR(width(cut, 4), 0.6f, 1e-5f);
  EXPECT_NEAR(width(cut, 6), 0.3f, 1e-5f) << "the third column is half a tile";
  float uMin = cut.uv[4 * 4].x, uMax = cut.uv[4 * 4 + 1].x;
  EXPECT_NEAR(cut.uv[4 * 6].x, uMin, 1e-6f) << "and shows the tile's left half";
  EXPECT_NEAR(cut.uv[4 * 6 + 1].x, (uMin + uMax) / 2, 1e-6f);
  // The cut mesh keeps the requested 190 pixels, 1.9 units, and half of that is 0.95.
  EXPECT_NEAR(cut.extents.x, 0.95f, 1e-5f);

  Built fit = Build(d, dims, true);
  EXPECT_EQ(fit.quads(), cut.quads());
  EXPECT_NEAR(width(fit, 6), 0.6f, 1e-5f);
  EXPECT_NEAR(fit.uv[4 * 6 + 1].x, uMax, 1e-6f);
  EXPECT_NEAR(fit.extents.x, 0.95f + 0.15f, 1e-5f) << "the rectangle grows by half a tile";
  // The grown rectangle is 1.9 + 0.3 = 2.2 units wide. Its lower left corner stays at zero, so the
  // centre lies at 1.1.
  EXPECT_NEAR(fit.center.x, 1.1f, 1e-5f);
}

TEST(TileSlicedGeometryTest, MiddleCenterCentresMeshAndBoundsWithoutRounding) {
  // Both sizes are odd, so the halves are 66.5 and 43.5 pixels; rounding to whole pixels would
  // move the corner by 0.005, far beyond the tolerance.
  Built b = Build(Def(), {133, 87}, false, Anchor::MiddleCenter);
  EXPECT_NEAR(b.center.x, 0.f, 1e-6f);
  EXPECT_NEAR(b.center.y, 0.f, 1e-6f);
  EXPECT_NEAR(b.pos[0].x, -0.665f, 1e-6f);
  EXPECT_NEAR(b.pos[0].y, -0.435f, 1e-6f);
}

TEST(TileSlicedGeometryTest, NarrowOrAllBorderOrHugeRectanglesStayInTheirCounts) {
  struct Case {
    Vector2 dims;
    Vector2 border;
    int quads;
  };
  // In the first row 30 pixels are less than the 40 of the two side borders, which leaves two
  // columns, while the height still gives three rows. In the third row the borders take up the
  // whole sprite, so there is no centre tile to repeat and each region becomes one quad.
  const Case cases[] = {
      {{30, 100}, kBorder, 2 * 3},    // narrower than the two side borders: no edge or centre columns
      {{-50, -50}, kBorder, 4},       // negative: corners only
      {{300, 300}, {0.5f, 0.5f}, 9},  // all border: one stretched tile per region, no division by zero
      {{1e7f, 1e7f}, kBorder, 0},     // refused
  };
  rt::LogCapture log;
  for (const Case& c : cases) {
    Built b = Build(Def(), c.dims, false, Anchor::LowerLeft, c.border);
    EXPECT_EQ(b.quads(), c.quads) << c.dims.x;
    EXPECT_TRUE(AllWritten(b)) << c.dims.x;
    EXPECT_TRUE(std::isfinite(b.extents.x)) << c.dims.x;
  }
  // A sprite of no size: nothing to divide by, drawn as stretched regions of no texture.
  SpriteDefinition empty = rt::tk::SpriteCollection::MakeDefinition("empty", 0, 0, 0, 0, 512, 512);
  Built none = Build(empty, {100, 100});
  EXPECT_EQ(none.quads(), 9);
  EXPECT_TRUE(AllWritten(none));
  // Two borders of 50 pixels leave 200 of the 300, so the first quad after the corners has to be 2
  // units wide.
  Built allBorder = Build(Def(), {300, 300}, false, Anchor::LowerLeft, {0.5f, 0.5f});
  EXPECT_NEAR(allBorder.pos[4 * 4 + 1].x - allBorder.pos[4 * 4].x, 2.f, 1e-5f) << "the edge spans the gap";
  // The capture covers the whole test, so the one error belongs to the refused size and the other
  // cases log none of this kind.
  EXPECT_EQ(log.Count(rt::LogType::Error, "needs more than"), 1);
}

class TileSlicedSpriteTest : public ToolkitExtTest {};

TEST_F(TileSlicedSpriteTest, TheSwitchesRebuildOnlyOnChangeAndTilingIgnoresBorderOnly) {
  auto* go = rt::GameObject::Create("frame");
  auto* sprite = go->AddComponent<TileSlicedSprite>();
  auto c = std::make_shared<rt::tk::SpriteCollection>();
  c->sprites.push_back(Def());
  sprite->SetSprite(c, 0);
  sprite->SetBorder(0.2f, 0.2f, 0.2f, 0.2f);
  sprite->SetDimensions({190, 100});
  sprite->SetBorderOnly(true);
  rt::Mesh* mesh = go->GetComponent<rt::MeshFilter>()->mesh();
  // This is the untiled form; once tiled, the same rectangle takes four vertices for each of its
  // 15 quads.
  EXPECT_EQ(mesh->vertexCount(), 16);
  // Read after the first build, so the comparison below sees only what the repeated setting does.
  unsigned version = mesh->version();
  sprite->SetIsTiled(false);
  EXPECT_EQ(mesh->version(), version) << "the same value does not rebuild";
  sprite->SetIsTiled(true);
  EXPECT_EQ(mesh->vertexCount(), 4 * 15);
  EXPECT_EQ(mesh->GetTriangles().size(), 6u * 15) << "the centre is drawn although border-only is set";
  sprite->SetIsFit(true);
  // Fit widens the 190 pixels to 220, as in the geometry test above, and the collider bounds
  // follow the larger mesh.
  EXPECT_NEAR(sprite->colliderBounds().extents.x, 1.1f, 1e-5f);
}

}  // namespace
