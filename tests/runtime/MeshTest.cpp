/*
 * Checks mesh data, the world boxes of renderers and the sharing of materials. Rect4 builds small
 * rectangles whose vertex order makes merged indices and positions easy to predict. The renderer
 * tests build object trees, or one sprite, and compare the resulting boxes with hand-computed
 * corners. The material test writes a JSON file to a temporary directory, loads it by name and
 * follows the one material through two renderers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/draw/SpriteRenderer.h"
#include "runtime/draw/Texture.h"

namespace {

using rt::Vector3;

// Vertices run lower left, lower right, upper left, upper right, and the two triangles share the
// diagonal from 0 to 3. The last vertex is therefore the (x1, y1) corner, which the combine test
// relies on. The vertices are assigned directly, so the bounds are recalculated afterwards.
std::shared_ptr<rt::Mesh> Rect4(float x0, float y0, float x1, float y1) {
  auto m = std::make_shared<rt::Mesh>("rect");
  m->vertices = {{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}};
  m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  m->triangles = {0, 1, 3, 0, 3, 2};
  m->RecalculateBounds();
  return m;
}

TEST(Mesh, FourVerticesAndSixIndicesHaveTheExpectedBounds) {
  auto m = Rect4(-1.f, 2.f, 3.f, 5.f);
  EXPECT_EQ(m->vertexCount(), 4);
  EXPECT_EQ(m->triangles.size(), 6u);
  EXPECT_TRUE(m->IndicesValid());
  EXPECT_EQ(m->bounds.min(), Vector3(-1, 2, 0));
  EXPECT_EQ(m->bounds.max(), Vector3(3, 5, 0));
  EXPECT_EQ(m->bounds.center, Vector3(1, 3.5f, 0));
  // Four vertices allow indices 0 to 3, so 7 points past the end; it also leaves seven indices,
  // which is no whole number of triangles.
  m->triangles.push_back(7);
  EXPECT_FALSE(m->IndicesValid());
  // With no vertices left, recalculating must give a box of zero size rather than keep the old
  // one.
  m->Clear();
  m->RecalculateBounds();
  EXPECT_EQ(m->bounds.size(), Vector3::zero());
}

TEST(Mesh, CombiningKeepsEveryVertexAndReindexesTriangles) {
  auto a = Rect4(0, 0, 1, 1);
  auto b = Rect4(0, 0, 2, 2);
  // Only b gets colours, so the merge has to fill in the four entries of a to keep one colour per
  // vertex.
  b->colors.assign(4, rt::Color::red());
  rt::Matrix4x4 shift = rt::Matrix4x4::TRS({10, 0, 0}, rt::Quaternion::identity(), Vector3::one());
  rt::Mesh combined("combined");
  // Both flags on: one submesh, with matrices applied. Vertex 7 is b's last corner, (2, 2, 0),
  // moved by 10 in x to (12, 2, 0). Index 6 is b's first, 0 plus the 4 vertices of a.
  combined.CombineMeshes({{a, 0, rt::Matrix4x4::identity()}, {b, 0, shift}}, true, true);
  ASSERT_EQ(combined.vertexCount(), 8);
  ASSERT_EQ(combined.triangles.size(), 12u);
  EXPECT_EQ(combined.subMeshCount(), 1);
  EXPECT_TRUE(combined.IndicesValid());
  EXPECT_EQ(combined.triangles[6], 4) << "the second part's indices move past the first part's vertices";
  EXPECT_EQ(combined.vertices[7], Vector3(12, 2, 0)) << "matrices are applied";
  ASSERT_EQ(combined.colors.size(), 8u) << "a part without colours is padded with white";
  EXPECT_EQ(combined.colors[0], rt::Color::white());
  EXPECT_EQ(combined.colors[4], rt::Color::red());
  EXPECT_EQ(combined.bounds.max(), Vector3(12, 2, 0));

  rt::Mesh separate;
  // Both flags off: each part keeps its own submesh and the shift is ignored, so vertex 7 stays at
  // (2, 2, 0). Indices still count from the start of the shared vertex array, so the second
  // submesh begins at 4.
  separate.CombineMeshes({{a, 0, {}}, {b, 0, shift}}, false, false);
  EXPECT_EQ(separate.subMeshCount(), 2);
  EXPECT_EQ(separate.GetTriangles(1)[0], 4);
  EXPECT_EQ(separate.vertices[7], Vector3(2, 2, 0)) << "no matrices";

  // A mesh combined into itself keeps its own vertices.
  auto self = Rect4(0, 0, 1, 1);
  // The target is also a source, so its data must be read before it is overwritten: 4 of its own
  // and 4 from a make 8.
  self->CombineMeshes({{self, 0, {}}, {a, 0, {}}});
  EXPECT_EQ(self->vertexCount(), 8);
}

class RendererBoundsTest : public RuntimeTest {};

// Positions are set in world space, so the root at (5, 5, 0) does not shift the children. The quad
// a covers x from -0.5 to 0.5, b at double scale covers x from 3 to 5 and y from -1 to 1, and the
// disabled one reaches down to y -3.5. Together they give (-0.5, -3.5) to (5, 1).
TEST_F(RendererBoundsTest, ObjectAndActiveChildrenSkippingInactiveOnes) {
  auto* root = rt::GameObject::Create("root");
  root->transform()->SetPosition({5, 5, 0});
  auto* a = rt::CreatePrimitiveQuad("a", root->transform());
  a->transform()->SetPosition({0, 0, 0});
  auto* b = rt::CreatePrimitiveQuad("b", root->transform());
  b->transform()->SetPosition({4, 0, 0});
  b->transform()->SetLocalScale({2, 2, 1});
  auto* hidden = rt::CreatePrimitiveQuad("hidden", root->transform());
  hidden->transform()->SetPosition({-20, 0, 0});
  auto* under = rt::CreatePrimitiveQuad("underHidden", hidden->transform());
  under->transform()->SetPosition({40, 0, 0});
  hidden->SetActive(false);
  // A disabled renderer still has bounds, as engines count it.
  auto* c = rt::CreatePrimitiveQuad("disabled", a->transform());
  c->transform()->SetPosition({0, -3, 0});
  c->GetComponent<rt::MeshRenderer>()->SetEnabled(false);

  rt::Bounds bounds;
  ASSERT_TRUE(rt::RendererBounds(root, bounds));
  EXPECT_EQ(bounds.min(), Vector3(-0.5f, -3.5f, 0));
  EXPECT_EQ(bounds.max(), Vector3(5, 1, 0));

  // The box starts at the object's position: a far root stretches it.
  rt::Bounds withOrigin = rt::RendererBounds(root);
  EXPECT_EQ(withOrigin.max(), Vector3(5, 5, 0));
  EXPECT_EQ(withOrigin.min(), Vector3(-0.5f, -3.5f, 0));

  // Showing the parent brings back both quads: -20 - 0.5 and 40 + 0.5 become the new ends in x.
  hidden->SetActive(true);
  ASSERT_TRUE(rt::RendererBounds(root, bounds));
  EXPECT_EQ(bounds.min().x, -20.5f);
  EXPECT_EQ(bounds.max().x, 40.5f) << "and the child under it";

  auto* empty = rt::GameObject::Create("empty");
  // This overload returns false when there is no renderer to measure or no object, so the result
  // must be checked before the box is used.
  EXPECT_FALSE(rt::RendererBounds(empty, bounds));
  EXPECT_FALSE(rt::RendererBounds(nullptr, bounds));
}

TEST_F(RendererBoundsTest, SpriteBoundsFollowPivotScaleAndRotation) {
  auto* go = rt::GameObject::Create("s");
  auto* sr = go->AddComponent<rt::SpriteRenderer>();
  // 200 x 100 pixels come out as 2 x 1 units, 100 pixels to the unit. Pivot (0, 0) puts the lower
  // left corner at the object's position, hence (1, 1) to (3, 2). The quarter turn below swaps
  // width and height.
  sr->SetSprite(rt::Sprite::Create(rt::Texture2D::CreateSolid(200, 100, rt::Color::white()), rt::Rect(0, 0, 200, 100), {0, 0}));
  go->transform()->SetPosition({1, 1, 0});
  EXPECT_EQ(sr->bounds().min(), Vector3(1, 1, 0));
  EXPECT_EQ(sr->bounds().max(), Vector3(3, 2, 0));
  go->transform()->SetEulerAngles({0, 0, 90});
  EXPECT_NEAR(sr->bounds().size().x, 1.f, 1e-4f);
  EXPECT_NEAR(sr->bounds().size().y, 2.f, 1e-4f);
}

}  // namespace

namespace {

TEST_F(RendererBoundsTest, MaterialsByNameShareUntilARendererAsksForItsOwn) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  auto dir = std::filesystem::temp_directory_path() / ("nib-mat-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Load reads it.
  std::ofstream(dir / "scrollMat.json") << R"({"color": [0.5, 0.25, 1, 1], "blend": "additive", "offset": [0.25, 0]})";
  rt::Resources::SetRoot(dir.string());
  rt::Resources::UnloadUnused();
  auto shared = rt::Resources::Load<rt::Material>("scrollMat");
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->GetColor("Main Color"), rt::Color(0.5f, 0.25f, 1, 1)) << "\"Main Color\" is the main colour";
  EXPECT_EQ(shared->blend, rt::BlendMode::Additive);
  EXPECT_EQ(shared->mainTextureOffset, rt::Vector2(0.25f, 0));
  shared->SetColor("Main Color", rt::Color::clear());
  EXPECT_EQ(shared->color(), rt::Color::clear());

  auto* a = rt::CreatePrimitiveQuad("a")->GetComponent<rt::MeshRenderer>();
  auto* b = rt::CreatePrimitiveQuad("b")->GetComponent<rt::MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // material() gives a its own copy on first use and the same one afterwards, so red stays with a
  // while b still shows the cleared shared colour.
  a->material()->SetColor("_Color", rt::Color::red());
  EXPECT_EQ(a->material()->color(), rt::Color::red());
  EXPECT_EQ(b->sharedMaterial()->color(), rt::Color::clear()) << "an instance does not reach the shared material";
  EXPECT_EQ(a->material(), a->material()) << "made once";

  // Capture starts before the load, because the error is logged during it; the caller gets a white
  // material in place of the missing one.
  rt::LogCapture log;
  auto missing = rt::Resources::Load<rt::Material>("noSuchMat");
  ASSERT_TRUE(missing) << "never null";
  EXPECT_EQ(missing->color(), rt::Color::white());
  EXPECT_EQ(log.Count(rt::LogType::Error, "noSuchMat"), 1);
  rt::Resources::UnloadUnused();
  std::filesystem::remove_all(dir);
}

}  // namespace
