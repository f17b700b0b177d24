/*
 * Checks the meshes, texture coordinates and colliders that sprites and text build, by reading
 * them back as numbers without drawing. Most tests take their sprites from a collection made in
 * code, where 100 pixels are one unit, set them on a component and read its mesh. Setters on the
 * sprite components rebuild the mesh at once, while text waits for Commit or for the end of the
 * frame. Quad corners run lower left, lower right, upper left, upper right, and the vertex indices
 * used here rely on that order.
 */
#include <cmath>

#include "RuntimeFixture.h"
#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"

namespace {

using namespace rt::tk;
using rt::Vector2;
using rt::Vector3;

// A 256 x 256 atlas: "box" a 50 x 50 square at (0, 0), "bar" 40 x 20 stored turned at (100, 100).
std::shared_ptr<SpriteCollection> TestCollection() {
  auto c = std::make_shared<SpriteCollection>();
  c->name = "test";
  c->sprites.push_back(SpriteCollection::MakeDefinition("box", 0, 0, 50, 50, 256, 256));
  // The size given is the stored one, 20 x 40; the last argument marks the image as turned, so on
  // screen it is 40 x 20. Scale and anchor are written out only to reach that argument.
  c->sprites.push_back(SpriteCollection::MakeDefinition("bar", 100, 100, 20, 40, 256, 256, 100.f, {0.5f, 0.5f}, true));
  // Same image as "box", so switching between the two changes nothing but the collider type.
  SpriteDefinition boxed = SpriteCollection::MakeDefinition("boxed", 0, 0, 50, 50, 256, 256);
  boxed.colliderType = SpriteColliderType::Box;
  c->sprites.push_back(boxed);
  return c;
}

class ToolkitSpriteTest : public RuntimeTest {};

TEST_F(ToolkitSpriteTest, DefinitionsComeFromTheArtToolsAtlasWithTheirTexture) {
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  auto common = SpriteCollection::Load("common");
  ASSERT_NE(common, nullptr);
  ASSERT_FALSE(common->sprites.empty());
  ASSERT_NE(common->texture, nullptr);
  EXPECT_EQ(SpriteCollection::Load("common"), common) << "loaded once";
  for (const SpriteDefinition& d : common->sprites) {
    // Corner 3 is the upper right and corner 0 the lower left, so the difference is the width of
    // the quad.
    EXPECT_NEAR(d.positions[3].x - d.positions[0].x, d.untrimmedSize().x, 1e-5f) << d.name;
    for (const Vector2& uv : d.uvs) {
      EXPECT_GE(uv.x, 0.f);
      EXPECT_LE(uv.x, 1.f);
      EXPECT_GE(uv.y, 0.f);
      EXPECT_LE(uv.y, 1.f);
    }
  }
  rt::LogCapture log;
  auto none = SpriteCollection::Load("no-such-atlas");
  // A missing atlas gives an empty collection instead of null, so a caller can walk its sprites
  // without a null check.
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->sprites.empty());
}

TEST_F(ToolkitSpriteTest, AQuarterTurnedSpriteIsUprightOnScreen) {
  auto c = TestCollection();
  const SpriteDefinition& bar = c->sprites[1];
  EXPECT_TRUE(bar.rotated());
  // Stored 20 wide and 40 high, it stands 40 wide and 20 high.
  EXPECT_NEAR(bar.untrimmedSize().x, 0.4f, 1e-6f);
  EXPECT_NEAR(bar.untrimmedSize().y, 0.2f, 1e-6f);
  // Its lower-left corner is the stored image's top-left, its lower-right the stored bottom-left.
  EXPECT_EQ(bar.uvs[0], Vector2(100 / 256.f, 1 - 100 / 256.f));
  // Pixel rows count down from the top of the atlas while v counts up, hence 1 - y / 256. The
  // stored bottom edge is at y = 100 + 40 = 140.
  EXPECT_EQ(bar.uvs[1], Vector2(100 / 256.f, 1 - 140 / 256.f));
  EXPECT_EQ(bar.uvs[3], Vector2(120 / 256.f, 1 - 140 / 256.f));
  // The two numbers are fractions across and up the upright sprite, so (1, 0) is its lower-right
  // corner, whichever way the image is stored.
  EXPECT_EQ(SpriteUv(bar, 1, 0), bar.uvs[1]);
}

TEST_F(ToolkitSpriteTest, ASpriteFollowsItsDefinitionScaleAndColourIntoItsMesh) {
  auto c = TestCollection();
  auto* go = rt::GameObject::Create("sprite");
  auto* s = go->AddComponent<Sprite>();
  s->SetSprite(c, "box");
  ASSERT_EQ(s->mesh().vertices.size(), 4u);
  // 50 pixels are 0.5 units and the default anchor is the centre, which puts the lower-left corner
  // at -0.25.
  EXPECT_EQ(s->mesh().vertices[0], Vector3(-0.25f, -0.25f, 0));
  s->SetScale({2, 1, 1});
  EXPECT_EQ(s->mesh().vertices[3], Vector3(0.5f, 0.25f, 0));
  s->SetColor({1, 0, 0, 0.5f});
  auto* filter = go->GetComponent<rt::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  // The test added neither the filter nor the renderer: the sprite brings both along.
  ASSERT_NE(go->GetComponent<rt::MeshRenderer>(), nullptr);
  ASSERT_EQ(filter->sharedMesh()->colors.size(), 4u);
  EXPECT_EQ(filter->sharedMesh()->colors[2], rt::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(filter->sharedMesh()->vertices[3], Vector3(0.5f, 0.25f, 0));
  EXPECT_EQ(go->GetComponent<rt::BoxCollider>(), nullptr) << "an Unset collider type leaves colliders alone";

  rt::LogCapture log;
  // A lookup that fails, by name or by index, logs one error and leaves the current sprite in
  // place.
  EXPECT_FALSE(s->SetSprite("nope"));
  s->SetSprite(99);
  EXPECT_EQ(log.Count(rt::LogType::Error, "Sprite.SetSprite"), 2);
  EXPECT_EQ(s->CurrentSprite()->name, "box");

  int changes = 0;
  // Added after the earlier sprite changes, so the count covers only the switch to "boxed".
  s->spriteChanged.push_back([&](BaseSprite*) { ++changes; });
  EXPECT_TRUE(s->SetSprite("boxed"));
  EXPECT_EQ(changes, 1);
  auto* box = go->GetComponent<rt::BoxCollider>();
  ASSERT_NE(box, nullptr) << "a Box definition brings its collider";
  // The scale set earlier still applies after the sprite is changed: 0.5 * 2 = 1 wide, 0.5 * 1
  // high.
  EXPECT_NEAR(box->size.x, 1.f, 1e-5f);
  EXPECT_NEAR(box->size.y, 0.5f, 1e-5f);
  EXPECT_NEAR(box->size.z, 0.2f, 1e-5f);
}

TEST_F(ToolkitSpriteTest, ASlicedSpriteKeepsItsCornersWhenItsDimensionsChange) {
  auto c = TestCollection();
  auto* s = rt::GameObject::Create("panel")->AddComponent<SlicedSprite>();
  s->SetSprite(c, "box");  // 50 x 50 pixels, 0.5 local units
  s->SetBorder(0.2f, 0.2f, 0.2f, 0.2f);  // 0.1 units = 10 pixels on every side
  s->SetDimensions({100, 40});
  // The 16 vertices form a 4 x 4 grid stored row by row from the bottom: vertex c lies in column c
  // of the first row, and vertex 4 * r starts row r. Both lambdas read the mesh on each call, so
  // they also see later rebuilds.
  auto column = [&](int c) { return s->mesh().vertices[static_cast<size_t>(c)].x; };
  auto row = [&](int r) { return s->mesh().vertices[static_cast<size_t>(4 * r)].y; };
  ASSERT_EQ(s->mesh().vertices.size(), 16u);
  // Nine cells of two triangles with three indices each: 9 * 6 = 54.
  EXPECT_EQ(s->mesh().triangles.size(), 54u);
  // Dimensions are in pixels, so 100 x 40 gives 1.0 x 0.4 units, starting at 0 under the default
  // anchor. The inner lines lie 0.1 in from each edge: 1.0 - 0.1 = 0.9 and 0.4 - 0.1 = 0.3.
  float cols[] = {0, 0.1f, 0.9f, 1.0f}, rows[] = {0, 0.1f, 0.3f, 0.4f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(column(i), cols[i], 1e-5f);
    EXPECT_NEAR(row(i), rows[i], 1e-5f);
  }
  // Vertex 5 is row 1, column 1: the inner corner of the lower-left corner cell. It is copied, as
  // the next call rebuilds the mesh.
  rt::Vector2 cornerUv = s->mesh().uvs[5];
  s->SetDimensions({300, 80});
  float cols2[] = {0, 0.1f, 2.9f, 3.0f}, rows2[] = {0, 0.1f, 0.7f, 0.8f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(column(i), cols2[i], 1e-5f) << "corners stay 0.1 wide";
    EXPECT_NEAR(row(i), rows2[i], 1e-5f);
  }
  EXPECT_EQ(s->mesh().uvs[5], cornerUv) << "the corner shows the same part of the image";
  // A border of 0.2 on a 50 pixel image is 10 pixels, and the image starts at x = 0 in the 256
  // pixel atlas.
  EXPECT_NEAR(cornerUv.x, 10 / 256.f, 1e-6f);

  // Centred, border only, with a collider of its own depth.
  s->SetAnchor(Anchor::MiddleCenter);
  s->SetBorderOnly(true);
  s->colliderOffsetZ = 0.25f;
  s->colliderExtentZ = 0.1f;
  s->createBoxCollider = true;
  // The collider settings above are plain fields, so the rebuild that applies them has to be asked
  // for.
  s->ForceBuild();
  EXPECT_NEAR(column(0), -1.5f, 1e-5f);
  EXPECT_NEAR(row(3), 0.4f, 1e-5f);
  // Leaving out the centre cell drops its 6 indices: 54 - 6 = 48.
  EXPECT_EQ(s->mesh().triangles.size(), 48u);
  auto* box = s->gameObject()->GetComponent<rt::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->center, Vector3(0, 0, 0.25f));
  // The extent is half the depth, so 0.1 gives a box 0.2 deep.
  EXPECT_EQ(box->size, Vector3(3, 0.8f, 0.2f));
}

TEST_F(ToolkitSpriteTest, ATiledSpriteRepeatsAndCutsItsLastTile) {
  auto c = TestCollection();
  auto* t = rt::GameObject::Create("tiles")->AddComponent<TiledSprite>();
  t->SetSprite(c, "box");
  t->SetDimensions({125, 50});  // two and a half tiles
  // 125 / 50 = 2.5, rounded up to three tiles of four vertices and six indices.
  ASSERT_EQ(t->mesh().vertices.size(), 12u);
  EXPECT_EQ(t->mesh().triangles.size(), 18u);
  // The third tile owns vertices 8 to 11, so 9 is its lower-right corner. Half a tile is 25
  // pixels, and the texture coordinate is cut by the same share, so the image isn't squeezed.
  EXPECT_NEAR(t->mesh().vertices[9].x, 1.25f, 1e-5f) << "the last tile ends at the rectangle's edge";
  EXPECT_NEAR(t->mesh().uvs[9].x, 25 / 256.f, 1e-6f) << "and shows the first half of the image";
  t->SetDimensions({0, 50});
  // An empty rectangle gives an empty mesh, not tiles of zero width.
  EXPECT_TRUE(t->mesh().vertices.empty());
}

TEST_F(ToolkitSpriteTest, TextMeshesLayOutOnCommitWithAlignmentAnchorAndGradient) {
  auto* text = rt::GameObject::Create("label")->AddComponent<TextMesh>();
  text->SetFont(std::make_shared<FixedFont>(10.f, 16.f, 0.01f));
  text->SetText("AB\nC");
  text->SetAlignment(TextAlignment::Center);
  text->SetAnchor(Anchor::MiddleCenter);
  text->SetUseGradient(true);
  text->SetColorValue(rt::Color::white());
  text->SetColor2(rt::Color::red());
  EXPECT_TRUE(text->needsCommit());
  EXPECT_TRUE(text->mesh().vertices.empty()) << "nothing changes before Commit";
  text->Commit();
  // Three glyphs make 12 vertices; the line break gets no quad.
  ASSERT_EQ(text->mesh().vertices.size(), 12u);
  // Block 0.2 x 0.32 centred: the first line from -0.1 to 0.1 at the top, "C" centred under it.
  EXPECT_EQ(text->mesh().vertices[0], Vector3(-0.1f, 0.0f, 0));
  EXPECT_EQ(text->mesh().vertices[3], Vector3(0.0f, 0.16f, 0));
  // "C" owns vertices 8 to 11. It is 0.1 wide, so centring starts it at -0.05, and the second line
  // reaches down to -0.16.
  EXPECT_EQ(text->mesh().vertices[8], Vector3(-0.05f, -0.16f, 0));
  EXPECT_EQ(text->mesh().colors[0], rt::Color::red()) << "bottom of a glyph: the second colour";
  EXPECT_EQ(text->mesh().colors[2], rt::Color::white());
  EXPECT_EQ(text->GetMeshDimensionsForString("AB\nC"), Vector2(0.2f, 0.32f));
  // Changes after a commit reach the mesh by the end of the frame without a Commit.
  text->SetText("ABCD");
  Frame();
  EXPECT_EQ(text->mesh().vertices.size(), 16u);
  // Bad UTF-8 is drawn as replacement characters, not skipped or crashed on.
  EXPECT_EQ(DecodeUtf8CodePoints("a\xff\xc3"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
  // 0xC3 opens a two-byte sequence. With 0xA9 after it the pair decodes to one character; at the
  // end of the text, as in the line above, it becomes one replacement character.
  EXPECT_EQ(DecodeUtf8CodePoints("\xc3\xa9"), std::u32string{U'\u00e9'});
}

}  // namespace
