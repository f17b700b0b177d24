/*
 * Loads sprite atlases by name and checks the sprites they hand out, by their numbers and by the
 * pixels they draw. The fixture points the resource loader at the shipped folder before a test
 * loads anything. One test compares a sprite with its entry in the atlas index, the other follows
 * a missing atlas and a missing sprite to their placeholders. Both end with a camera, a renderer
 * and a screenshot read at its centre.
 */
#include "DrawFixture.h"
#include "runtime/Log.h"
#include "runtime/Resources.h"
#include "runtime/draw/SpriteAtlas.h"

namespace {

using rt::Color32;

class DrawAtlasTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    rt::Resources::SetRoot(NIB_RESOURCE_DIR);
    // Drops assets that earlier tests loaded and no longer hold, so the loads here start afresh.
    rt::Resources::UnloadUnused();
  }
  rt::SpriteRenderer* Show(const std::shared_ptr<rt::Sprite>& s) {
    auto* go = rt::GameObject::Create("shown");
    auto* sr = go->AddComponent<rt::SpriteRenderer>();
    sr->SetSprite(s);
    return sr;
  }
};

TEST_F(DrawAtlasTest, ShippedCollectionLoadsByNameWithRectsUvsPivotsAndBorders) {
  auto atlas = rt::Resources::Load<rt::SpriteAtlas>("common");
  ASSERT_TRUE(atlas);
  ASSERT_TRUE(atlas->valid());
  EXPECT_EQ(atlas->texture()->width(), atlas->index().width);
  const auto* entry = atlas->Find("button");
  ASSERT_NE(entry, nullptr);
  auto button = atlas->GetSprite("button");
  EXPECT_FALSE(button->placeholder);
  EXPECT_EQ(button->pixelSize(), rt::Vector2(static_cast<float>(entry->UprightWidth()), static_cast<float>(entry->UprightHeight())));
  // Index rectangles count from the top-left; sprite rectangles and UVs from the bottom-left.
  float H = static_cast<float>(atlas->texture()->height());
  // For example, in an atlas 100 high an entry with y 10 and h 20 has its bottom edge at 100 − 30
  // = 70 and its top edge at v = 90 / 100 = 0.9.
  EXPECT_FLOAT_EQ(button->rect().y, H - static_cast<float>(entry->y + entry->h));
  EXPECT_FLOAT_EQ(button->uvCorners()[3].y, (H - static_cast<float>(entry->y)) / H);
  EXPECT_FLOAT_EQ(button->border().x, static_cast<float>(entry->borderL));
  EXPECT_FLOAT_EQ(button->border().w, static_cast<float>(entry->borderT));
  EXPECT_EQ(atlas->GetSprite("button"), button) << "made once per name";
  EXPECT_EQ(rt::Resources::Load<rt::SpriteAtlas>("common"), atlas) << "cached by name";

  // Drawn, the red piece shows a red centre.
  MakeCamera(1.f);
  auto* shown = Show(nullptr);
  shown->SetSprite("common", "piece_red");
  EXPECT_EQ(shown->sprite(), atlas->GetSprite("piece_red"));
  rt::Color32 c = Screenshot()->GetPixel(32, 32);
  EXPECT_GT(c.r, 200);
  // The margin over green and blue tells red from white or yellow, which are also high in red.
  EXPECT_GT(c.r - c.g, 80);
  EXPECT_GT(c.r - c.b, 80);
}

TEST_F(DrawAtlasTest, MissingAtlasOrSpriteIsAnErrorAndAMagentaPlaceholder) {
  rt::LogCapture log;
  auto missing = rt::Resources::Load<rt::SpriteAtlas>("no_such_collection");
  ASSERT_TRUE(missing) << "never null";
  EXPECT_FALSE(missing->valid());
  EXPECT_EQ(log.Count(rt::LogType::Error, "no_such_collection"), 1);
  auto s = missing->GetSprite("anything");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->placeholder);

  auto atlas = rt::Resources::Load<rt::SpriteAtlas>("common");
  auto unknown = atlas->GetSprite("not_a_sprite");
  // Asked again with the result dropped, just to see that the error isn't logged twice.
  atlas->GetSprite("not_a_sprite");
  EXPECT_TRUE(unknown->placeholder);
  EXPECT_EQ(log.Count(rt::LogType::Error, "not_a_sprite"), 1) << "reported once";

  MakeCamera(1.f);
  Show(s);
  EXPECT_TRUE(Near(Screenshot()->GetPixel(32, 32), Color32(255, 0, 255, 255))) << "visible magenta";
}

}  // namespace
