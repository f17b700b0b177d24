/*
 * Checks the meshes that the disc, ring and plane widgets generate, when colour changes replace
 * them, and how a colour button tints a sprite and a text mesh together. The shape tests add a
 * component, set its public fields and then step a frame, because the mesh is built from the
 * values found at that point. Later colour calls take effect without a frame. The button test goes
 * through injected mouse input instead, so it needs a frame after a press or release before the
 * colours can be read.
 */
#include <algorithm>
#include <cmath>

#include "ToolkitExtFixture.h"
#include "runtime/draw/Graphics.h"
#include "runtime/draw/Mesh.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/Prefab.h"
#include "runtime/tk/TextMesh.h"
#include "screens/widgets/ColorButton.h"
#include "screens/widgets/PlaneMeshObject.h"
#include "screens/widgets/PlaneRoundSpotObject.h"
#include "screens/widgets/SpriteButton.h"

namespace {

using rt::Color;
using rt::Vector3;

class PlaneMeshTest : public ToolkitExtTest {
 protected:
  // The filter holds the mesh and a rebuild can put another in its place, so fetch the pointer
  // again after a colour change and use an old one only for comparing.
  static rt::Mesh* MeshOf(rt::Component* c) { return c->GetComponent<rt::MeshFilter>()->sharedMesh().get(); }
};

TEST_F(PlaneMeshTest, TheDefaultDiscHas37VerticesStartingFiveDegreesRightOfUpAndARingTwiceTheRim) {
  auto* disc = rt::GameObject::Create("disc")->AddComponent<PlaneRoundSpotObject>();
  Frame();
  rt::Mesh* m = MeshOf(disc);
  // 36 rim vertices plus the centre, which comes last at index 36. One triangle per segment gives
  // 36 * 3 = 108 indices. Segments are 10 degrees wide and the first vertex is half a segment from
  // the top.
  ASSERT_EQ(m->vertexCount(), 37);
  ASSERT_EQ(m->GetTriangles().size(), 108u);
  const float five = 5.f * rt::Mathf::Deg2Rad;
  EXPECT_NEAR(m->vertices[0].x, std::sin(five), 1e-6f);
  EXPECT_NEAR(m->vertices[0].y, std::cos(five), 1e-6f);
  EXPECT_EQ(m->vertices[36], Vector3(0, 0, 0));
  EXPECT_EQ(m->colors[36], Color::white());
  EXPECT_EQ(m->colors[0], Color::black());
  auto& t = m->GetTriangles();
  // The last triangle goes from the centre through rim vertex 35 back to vertex 0, which closes
  // the disc.
  EXPECT_EQ((std::vector<int>(t.end() - 3, t.end())), (std::vector<int>{36, 35, 0}));

  auto* ring = rt::GameObject::Create("ring")->AddComponent<PlaneRoundSpotObject>();
  ring->innerRadius = 0.5f;
  Frame();
  rt::Mesh* r = MeshOf(ring);
  // The ring has no centre: 36 pairs, inner vertex first and outer second, make 72 vertices, and
  // two triangles per segment make 216 indices.
  ASSERT_EQ(r->vertexCount(), 72);
  ASSERT_EQ(r->GetTriangles().size(), 216u);
  EXPECT_NEAR(r->vertices[0].y, 0.5f * std::cos(five), 1e-6f);
  EXPECT_NEAR(r->vertices[1].y, std::cos(five), 1e-6f);
  auto& rt6 = r->GetTriangles();
  EXPECT_EQ((std::vector<int>(rt6.end() - 6, rt6.end())), (std::vector<int>{70, 71, 1, 70, 1, 0}))
      << "the last segment closes on the first pair";
}

TEST_F(PlaneMeshTest, ADiscPartlyOnScreenIsDrawnBecauseItsBoundsCoverTheWholeDisc) {
  rt::Graphics::Init(rt::GraphicsBackend::Software);
  auto* go = rt::GameObject::Create("spot");
  auto* disc = go->AddComponent<PlaneRoundSpotObject>();
  // The disc reaches from about 2.83 to 6.83, so half a unit of it is in view while its centre is
  // outside.
  disc->outerRadius = 2.f;
  // The screen shows x up to 10/3; the centre sits 4 units right, so only the left rim is in view.
  go->transform()->SetPosition({10.f / 3.f + 1.5f, 0, 0});
  Frame();
  // Twice the radius on all three axes, including z, where the disc itself is flat.
  EXPECT_EQ(MeshOf(disc)->bounds.size(), Vector3(4, 4, 4));
  // Visibility is worked out by a draw, so one has to be requested before the flag can be read.
  rt::Graphics::RequestDraw();
  Frame();
  EXPECT_TRUE(go->GetComponent<rt::MeshRenderer>()->isVisible());
  rt::Graphics::Shutdown();
}

TEST_F(PlaneMeshTest, ColourWritesRebuildOnlyOnChange) {
  auto* disc = rt::GameObject::Create("disc")->AddComponent<PlaneRoundSpotObject>();
  Frame();
  disc->SetColorOuterBlur(Color::red());
  rt::Mesh* m = MeshOf(disc);
  EXPECT_EQ(m->colors[36], Color::red());
  // The rim takes the same colour with zero alpha, so the disc fades out towards its edge;
  // SetColor below paints the rim opaque.
  EXPECT_EQ(m->colors[0], Color(1, 0, 0, 0));
  disc->SetColorOuterBlur(Color::red());
  EXPECT_EQ(MeshOf(disc), m) << "the same colour builds nothing";
  disc->SetColor(Color::blue());
  EXPECT_EQ(MeshOf(disc)->colors[0], Color::blue());

  auto* plane = rt::GameObject::Create("plane")->AddComponent<PlaneMeshObject>();
  plane->colors = {Color::red(), Color::red(), Color::red()};
  Frame();
  rt::Mesh* p = MeshOf(plane);
  EXPECT_TRUE(p->colors.empty()) << "three colours for four vertices: none used";
  EXPECT_EQ(p->vertices[1], Vector3(-1, 1, 0));
  EXPECT_EQ(p->uv[2], rt::Vector2(1, 0));
  // Both triangles share the diagonal from vertex 0 to vertex 3.
  EXPECT_EQ(p->GetTriangles(), (std::vector<int>{0, 1, 3, 0, 3, 2}));
  plane->SetColor(Color::green());
  // SetColor overwrites the entries that are there and keeps their count. Three still don't match
  // four vertices, so the mesh is rebuilt but stays uncoloured.
  EXPECT_EQ(plane->colors, (std::vector<Color>{Color::green(), Color::green(), Color::green()}));
  EXPECT_NE(MeshOf(plane), p);
  EXPECT_TRUE(MeshOf(plane)->colors.empty());
}

TEST_F(PlaneMeshTest, TooFewSegmentsAreLoggedAndDrawnAsATriangle) {
  rt::LogCapture log;
  auto* disc = rt::GameObject::Create("disc")->AddComponent<PlaneRoundSpotObject>();
  disc->divideCount = 0;
  Frame();
  // The count is raised to three segments: three rim vertices and the centre.
  EXPECT_EQ(MeshOf(disc)->vertexCount(), 4);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "divideCount 0"), 1);
}

TEST_F(PlaneMeshTest, TheColourButtonKeepsTheTextMeshColourAsOriginalAndTintsBoth) {
  auto* target = rt::GameObject::Create("label");
  auto* sprite = target->AddComponent<rt::tk::Sprite>();
  sprite->SetSprite(Collection({"plate"}), "plate");
  sprite->SetColor(Color::grey());
  auto* text = target->AddComponent<rt::tk::TextMesh>();
  // The sprite is grey and the text cyan, so the stored original shows which of them was read
  // last.
  text->SetColorValue(Color::cyan());
  target->AddComponent<rt::BoxCollider>()->size = {1, 1, 0.2f};
  auto* button = target->AddComponent<SpriteButton>();
  button->targetScale = 1.f;

  ColorButton* tint = nullptr;
  rt::BuildThenWake([&] {  // configured before it wakes, as a screen asset is
    tint = rt::GameObject::Create("tint")->AddComponent<ColorButton>();
    tint->button = button;
    tint->targetObject = target;
    tint->upColorOriginal = true;
    tint->downColor = Color::red();
  });
  Frame();
  EXPECT_EQ(tint->originalColor, Color::cyan()) << "the text mesh comes after the sprite";

  rt::Input::InjectMouseButton(0, true, At(0, 0));
  Frame();
  EXPECT_EQ(sprite->color(), Color::red());
  EXPECT_EQ(text->color(), Color::red());
  rt::Input::InjectMouseButton(0, false, At(0, 0));
  Frames(2);
  // One original is kept for both parts, so the sprite comes back cyan and not in its own grey.
  EXPECT_EQ(sprite->color(), Color::cyan());
  EXPECT_EQ(text->color(), Color::cyan());

  tint->randomColor = true;
  Frames(20);  // past the button's closing wait
  rt::Input::InjectMouseButton(0, true, At(0, 0));
  Frame();
  // In random mode the press writes its pick into downColor, so the test compares with that field
  // and then checks that the pick is from the shared list.
  EXPECT_EQ(sprite->color(), tint->downColor);
  EXPECT_NE(std::find(ColorButton::colors.begin(), ColorButton::colors.end(), tint->downColor),
            ColorButton::colors.end());
}

}  // namespace
