// The dashed outline: one mesh at a time, built with the outline's settings, and the scrolling dashes.
#include "ControllerFixture.h"
#include "engine/DashBound.h"
#include "framework/util/QVTool.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"

namespace puzzletest {
namespace {

using QVCommon::LineOffset;
using QVCommon::QVTool;
using DashBoundTest = ControllerTest;

// Each call makes a game object of its own, so whatever two outlines have in common comes from
// DashBound itself.
DashBound* NewOutline() { return rt::GameObject::Create("Outline")->AddComponent<DashBound>(); }

TEST_F(DashBoundTest, EachSetUpReplacesTheMeshAndTwoSetUpsLeaveOne) {
  // A weak pointer adds nothing to the use count. A shared one would keep the first mesh alive
  // past the second Lay() and hide whether it was really let go.
  std::weak_ptr<rt::Mesh> first;
  Lay();
  first = gm->bound->mesh();
  ASSERT_FALSE(first.expired());
  Lay();
  EXPECT_TRUE(first.expired());
  auto* filter = gm->bound->GetComponent<rt::MeshFilter>();
  EXPECT_EQ(filter->sharedMesh(), gm->bound->mesh());
  EXPECT_EQ(gm->bound->mesh().use_count(), 2);  // the outline and its filter
  EXPECT_EQ(gm->bound->blockScale, gm->Size());
}

TEST_F(DashBoundTest, TheDefaultsMakeALineOfFifteenAndCornersOfSevenHundredthsOfACell) {
  DashBound* outline = NewOutline();
  EXPECT_EQ(outline->blockScale, 1.f);
  const std::vector<Point> cell = {{0, 0}};
  outline->SetBlockPositions(cell);
  auto expected = QVTool::CreateBoundMeshFromBlocks(cell, 1.f, 0.f, 0.07f, 0.15f, 3.f, LineOffset::Centered,
                                                    LineOffset::Centered);
  EXPECT_EQ(outline->mesh()->vertices, expected->vertices);
  // Half of the 0.15 line lies outside each edge of the one-unit cell: 1 + 2 * 0.075 = 1.15.
  EXPECT_NEAR(outline->mesh()->bounds.size().x, 1.15f, 0.01f);  // the line is centred on the edge

  // Corner and line are fractions of blockScale: at 2 they become 0.07 * 2 = 0.14 and 0.15 * 2 =
  // 0.3, while the 3 stays. The new scale is followed by another SetBlockPositions, which builds
  // the mesh compared here.
  outline->blockScale = 2.f;
  outline->SetBlockPositions(cell);
  EXPECT_EQ(outline->mesh()->vertices, QVTool::CreateBoundMeshFromBlocks(cell, 2.f, 0.f, 0.14f, 0.3f, 3.f,
                                                                           LineOffset::Centered, LineOffset::Centered)
                                           ->vertices);
  // Round a rectangle: the corner from its width, the line from the cell.
  const rt::Rect rc{0.f, 0.f, 4.f, 2.f};
  // blockScale is still 2, so the line stays 0.3, while the corner is 0.07 * 4 = 0.28. This
  // builder takes the line before the corner, the reverse of the block builder's order.
  outline->SetRect(rc);
  EXPECT_EQ(outline->mesh()->vertices, QVTool::CreateBoundMeshFromRect(rc, 0.3f, 0.28f, 3.f, LineOffset::Centered)->vertices);
}

TEST_F(DashBoundTest, TheDashesScrollOneTextureWidthPerSecondOnEveryOutline) {
  DashBound* a = NewOutline();
  DashBound* b = NewOutline();
  a->AnimateTex();
  // Only a was told to animate; b is read to show that both draw with one material. Five steps add
  // 1.25 s, and the expected offset keeps just the negated fraction of the clock: a time of 1.25
  // gives -0.25. A whole number of seconds would give 0 and fail the last check.
  rt::Application::StepFrames(5, 0.25);
  const auto material = b->GetComponent<rt::MeshRenderer>()->sharedMaterial();
  ASSERT_EQ(material, DashBound::SharedMaterial());
  const float t = rt::Time::time();
  EXPECT_NEAR(material->GetTextureOffset("_MainTex").x, -(t - std::floor(t)), 1e-5);
  EXPECT_LT(material->GetTextureOffset("_MainTex").x, 0.f);
}

}  // namespace
}  // namespace puzzletest
