// The components that rewrite a sprite's quad: the nine-slice expander and the two progress sprites.
#include <cmath>
#include <limits>

#include "ToolkitExtFixture.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tk/Sprite.h"
#include "screens/widgets/ProgressSprite.h"
#include "screens/widgets/SpriteExpand.h"
#include "screens/widgets/SpriteProgress.h"

namespace {

using rt::Vector2;
using rt::Vector3;

// Builds the sprite under test and keeps a copy of its definition, so that a rewritten mesh can be
// compared with the untouched quad. Corners 0 and 1 are the bottom left and right, 2 and 3 the top
// left and right.
class MeshCutTest : public ToolkitExtTest {
 protected:
  // A 2 x 1 unit sprite (200 x 100 pixels at x = 100, y = 0 of a 512 x 512 texture).
  rt::GameObject* SpriteObject(Vector3 scale = {1, 1, 1}, bool rotated = false) {
    auto* go = rt::GameObject::Create("bar");
    go->transform()->SetLocalScale(scale);
    auto c = std::make_shared<rt::tk::SpriteCollection>();
    // A rotated sprite lies on its side in the texture, so its region is 100 x 200 there while the
    // picture still measures 200 x 100.
    c->sprites.push_back(rt::tk::SpriteCollection::MakeDefinition("bar", 100, 0, rotated ? 100 : 200,
                                                                  rotated ? 200 : 100, 512, 512, 100.f, {0.5f, 0.5f},
                                                                  rotated));
    go->AddComponent<rt::tk::Sprite>()->SetSprite(c, 0);
    def = c->sprites[0];
    return go;
  }
  static rt::Mesh* MeshOf(rt::GameObject* go) { return go->GetComponent<rt::MeshFilter>()->mesh(); }
  rt::tk::SpriteDefinition def;
};

// ---- Nine-slice expander --------------------------------------------------------------------------

TEST_F(MeshCutTest, TheExpanderKeepsBordersAtTheirUnscaledWidthForAnyScale) {
  struct Case {
    Vector3 scale;
  };
  // A stretched, a mirrored and an upright case besides the plain one. The negative scale shows
  // that the border is worked out from the size of the scale, not its sign; otherwise the mesh
  // would fold over.
  for (Case c : {Case{{1, 1, 1}}, Case{{3, 1, 1}}, Case{{-3, 1, 1}}, Case{{1, 2, 1}}}) {
    auto* go = SpriteObject(c.scale);
    go->AddComponent<SpriteExpand>();
    Frame();
    rt::Mesh* m = MeshOf(go);
    // A grid of 4 x 4 vertices, numbered row by row from the bottom left, makes 9 cells of two
    // triangles, and 9 * 2 * 3 = 54 indices.
    ASSERT_EQ(m->vertexCount(), 16);
    ASSERT_EQ(m->GetTriangles().size(), 54u);
    const auto& v = m->vertices;
    // On screen (times the object's scale) the left, right, bottom and top borders are 10 % of the
    // unscaled sprite (2 x 1 units); the corners stay where the quad was.
    EXPECT_NEAR((v[1].x - v[0].x) * std::fabs(c.scale.x), 0.2f, 1e-5f);
    // At scale 3 the border is 0.2 / 3 = 0.0667 in the mesh and 0.2 again on screen.
    EXPECT_NEAR((v[3].x - v[2].x) * std::fabs(c.scale.x), 0.2f, 1e-5f);
    EXPECT_NEAR((v[4].y - v[0].y) * std::fabs(c.scale.y), 0.1f, 1e-5f);
    EXPECT_NEAR((v[12].y - v[8].y) * std::fabs(c.scale.y), 0.1f, 1e-5f);
    EXPECT_EQ(v[0], def.positions[0]);
    EXPECT_EQ(v[15], def.positions[3]);
    EXPECT_EQ(v[5], Vector3(v[1].x, v[4].y, 0));
    // The texture border is a fixed part of the image.
    EXPECT_NEAR(m->uv[1].x, rt::Mathf::Lerp(def.uvs[0].x, def.uvs[1].x, 0.1f), 1e-6f);
    // The first cell, bottom left, as two triangles that share the diagonal from 0 to 5.
    EXPECT_EQ((std::vector<int>(m->GetTriangles().begin(), m->GetTriangles().begin() + 6)),
              (std::vector<int>{0, 4, 5, 0, 5, 1}));
    rt::DestroyImmediate(go);
  }
}

TEST_F(MeshCutTest, TheExpanderCropsTheTextureBeforeSlicingAlsoWhenStoredRotated) {
  for (bool rotated : {false, true}) {
    auto* go = SpriteObject({1, 1, 1}, rotated);
    auto* expand = go->AddComponent<SpriteExpand>();
    // An offset of one half and a width of one half in x, and the full height in y.
    expand->uvRate = {0.5f, 0, 0.5f, 1};
    Frame();
    const auto& uv = MeshOf(go)->uv;
    const Vector2* u = def.uvs;
    // The right half of the image spread over the whole quad: corner 0 at the middle of the bottom
    // edge, corner 3 where the sprite's upper right was.
    Vector2 mid = Vector2::Lerp(u[0], u[1], 0.5f);
    // Both coordinates are compared, because in a rotated sprite the bottom edge of the picture
    // runs along the other axis of the texture.
    EXPECT_NEAR(uv[0].x, mid.x, 1e-6f) << rotated;
    EXPECT_NEAR(uv[0].y, mid.y, 1e-6f) << rotated;
    EXPECT_NEAR(uv[15].x, u[3].x, 1e-6f) << rotated;
    EXPECT_NEAR(uv[15].y, u[3].y, 1e-6f) << rotated;
    rt::DestroyImmediate(go);
  }
}

TEST_F(MeshCutTest, TheExpanderWithoutAQuadOrWithAZeroScaleLogsAndStaysFinite) {
  rt::LogCapture log;
  auto* bare = rt::GameObject::Create("bare");
  bare->AddComponent<SpriteExpand>();
  // Border widths are divided by the object's scale, so a zero in x would give infinite or NaN
  // vertices without a special case.
  auto* flat = SpriteObject({0, 1, 1});
  flat->AddComponent<SpriteExpand>();
  Frame();
  EXPECT_EQ(log.Count(rt::LogType::Warning, "has no mesh"), 1);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "zero scale"), 1);
  for (const Vector3& v : MeshOf(flat)->vertices) EXPECT_TRUE(std::isfinite(v.x));
}

// ---- Progress sprites -----------------------------------------------------------------------------

TEST_F(MeshCutTest, SpriteProgressCutsGeometryAndTextureByTheClampedFraction) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    SpriteProgress::eSTYLE style;
    // The range is left at its default, where 10 is full and 0 is empty, so 5 gives 0.5 and 2.5
    // gives 0.25.
    float value;
    float t;
    // Set when the value is outside the range or not a number. NaN compares false with both
    // bounds, so a plain comparison would let it through; it has to end up as 0.
    bool warned;
  };
  const Case cases[] = {
      {SpriteProgress::eSTYLE::eLANDSCAPE, 10, 1, false}, {SpriteProgress::eSTYLE::eLANDSCAPE, 5, 0.5f, false},
      {SpriteProgress::eSTYLE::eLANDSCAPE, -3, 0, true},  {SpriteProgress::eSTYLE::eLANDSCAPE, 20, 1, true},
      {SpriteProgress::eSTYLE::eLANDSCAPE, nan, 0, true}, {SpriteProgress::eSTYLE::ePORTRATE, 2.5f, 0.25f, false},
  };
  for (const Case& c : cases) {
    // A new capture for each row, so that the count below holds the warnings of this row alone.
    rt::LogCapture log;
    auto* go = SpriteObject();
    auto* p = go->AddComponent<SpriteProgress>();
    p->eStyle = c.style;
    p->value = c.value;
    Frame();
    const auto& v = MeshOf(go)->vertices;
    const auto& uv = MeshOf(go)->uv;
    const Vector3* P = def.positions;
    const Vector2* U = def.uvs;
    if (c.style == SpriteProgress::eSTYLE::eLANDSCAPE) {
      // Vertices and texture coordinates are cut by the same fraction. The picture is cropped
      // rather than squeezed.
      EXPECT_NEAR(v[1].x, rt::Mathf::Lerp(P[0].x, P[1].x, c.t), 1e-6f) << c.value;
      EXPECT_NEAR(v[3].x, rt::Mathf::Lerp(P[2].x, P[3].x, c.t), 1e-6f) << c.value;
      EXPECT_NEAR(uv[1].x, rt::Mathf::Lerp(U[0].x, U[1].x, c.t), 1e-6f) << c.value;
      EXPECT_EQ(v[2], P[2]) << "the left edge stays";
    } else {
      // In this style the fill rises from the bottom: at 0.25 the top edge sits a quarter of the
      // way up.
      EXPECT_NEAR(v[2].y, rt::Mathf::Lerp(P[0].y, P[2].y, c.t), 1e-6f) << c.value;
      EXPECT_NEAR(uv[3].y, rt::Mathf::Lerp(U[1].y, U[3].y, c.t), 1e-6f) << c.value;
    }
    EXPECT_EQ(log.Count(rt::LogType::Warning, "SpriteProgress.Commit"), c.warned ? 1 : 0) << c.value;
    rt::DestroyImmediate(go);
  }
  // min = max leaves the sprite's mesh as it was.
  auto* go = SpriteObject();
  auto* p = go->AddComponent<SpriteProgress>();
  // An empty range gives no fraction, as the division would be by zero. The value 1 lies below
  // both ends, yet the full quad stays.
  p->min = p->max = 4;
  p->value = 1;
  Frame();
  EXPECT_EQ(MeshOf(go)->vertices[1], def.positions[1]);
}

TEST_F(MeshCutTest, ProgressSpriteShowsTheLeftOrTheRightPartOfTheImageInTheLeftPartOfTheQuad) {
  auto* go = rt::GameObject::Create("fill");
  auto c = std::make_shared<rt::tk::SpriteCollection>();
  c->sprites.push_back(rt::tk::SpriteCollection::MakeDefinition("bar", 100, 0, 200, 100, 512, 512));
  auto* s = go->AddComponent<ProgressSprite>();
  s->SetSprite(c, 0);
  const rt::tk::SpriteDefinition& d = c->sprites[0];
  // Taken once and read again after each change below, so the sprite has to rewrite this mesh in
  // place.
  const auto& mesh = s->mesh();
  EXPECT_EQ(mesh.vertices[1].x, mesh.vertices[0].x) << "0 % has no width";

  s->SetPercent(30);
  // The quad keeps its left edge and ends at 30 % of its width, whichever part of the image it
  // shows.
  float x30 = rt::Mathf::Lerp(d.positions[0].x, d.positions[3].x, 0.3f);
  float u30 = rt::Mathf::Lerp(d.uvs[0].x, d.uvs[3].x, 0.3f), u70 = rt::Mathf::Lerp(d.uvs[0].x, d.uvs[3].x, 0.7f);
  EXPECT_NEAR(mesh.vertices[1].x, x30, 1e-6f);
  EXPECT_NEAR(mesh.vertices[3].x, x30, 1e-6f);
  // By default the right part is drawn, so the texture runs from 70 % to the end of the image.
  EXPECT_NEAR(mesh.uvs[0].x, u70, 1e-6f) << "the right 30 % of the image";
  EXPECT_NEAR(mesh.uvs[1].x, d.uvs[1].x, 1e-6f);

  // Setting the flag to the value it already has must not touch the rendered mesh, and its version
  // number would show that.
  unsigned version = go->GetComponent<rt::MeshFilter>()->mesh()->version();
  s->SetIsLeftDraw(false);
  EXPECT_EQ(go->GetComponent<rt::MeshFilter>()->mesh()->version(), version);
  s->SetIsLeftDraw(true);
  EXPECT_NEAR(mesh.uvs[0].x, d.uvs[0].x, 1e-6f) << "the left 30 %";
  EXPECT_NEAR(mesh.uvs[1].x, u30, 1e-6f);
  EXPECT_NEAR(mesh.vertices[1].x, x30, 1e-6f);

  rt::LogCapture log;
  // Too large a value is held at 100 and NaN becomes 0. Each of the two calls logs one warning.
  s->SetPercent(150);
  EXPECT_EQ(s->Percent(), 100.f);
  s->SetPercent(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(s->Percent(), 0.f);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "ProgressSprite.Percent"), 2);
}

}  // namespace
