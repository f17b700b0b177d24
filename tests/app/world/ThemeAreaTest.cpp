// The two map widgets no screen drives: the area button's look by the theme's length and progress, and
// the area title's layout.
#include <memory>

#include "app/GameFixture.h"
#include "app/world/MapData.h"
#include "app/world/ThemeArea.h"
#include "framework/pool/QVPool.h"
#include "runtime/Prefab.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/SlicedSprite.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"
#include "runtime/tk/TextMesh.h"

namespace {

// Assembles an area button by hand, gives it themes from generated level trees of chosen length
// and progress, and checks the picture, collider and children it ends up with. Installing a tree
// replaces the run's level data, so each case makes a new button and passes it a theme of the
// newest tree. The area title comes from the item pool, and its layout is compared with widths
// worked out from its own text bounds.
class ThemeAreaTest : public GameFixture {
 protected:
  ThemeArea* MakeArea(THEME_AREA area) {
    ThemeArea* a = nullptr;
    rt::BuildThenWake([&] {
      rt::GameObject* go = rt::GameObject::Create("area");
      go->AddComponent<rt::tk::Sprite>()->SetSprite(rt::tk::SpriteCollection::Load("world"), "btn_episode_locked");
      go->AddComponent<rt::BoxCollider>();
      // buttonImage and boxCollider are not assigned here: the component has to find the sprite
      // and collider on its own object.
      a = go->AddComponent<ThemeArea>();
      a->area = area;
      a->areaNumber = AppArt::AddText(go->transform(), "number", "1", {}, 0.4f);
      a->comingSoon = rt::GameObject::Create("soon", go->transform());
    });
    return a;
  }
  static std::string SpriteName(ThemeArea* a) { return a->buttonImage->CurrentSprite()->name; }
};

TEST_F(ThemeAreaTest, AnAreaOpensWithEnoughLevelsClearedAndSaysComingSoonWhileTheThemeIsTooShort) {
  EXPECT_EQ(ThemeArea::AreaStartLevelIndex(2), 60);
  EXPECT_EQ(ThemeArea::AreaStartLevelIndex(7), 9999);
  EXPECT_EQ(ThemeArea::GetRequireLevelCount(THEME_AREA::THREE), 100);
  // Twenty levels are too few even for the first area, which otherwise opens with nothing cleared.
  Data::Root* shortTree = maptest::InstallTree(1, 0, 20);
  ThemeArea* one = MakeArea(THEME_AREA::ONE);
  one->UpdateArea(shortTree->ThemeAt(0));
  EXPECT_EQ(SpriteName(one), "btn_episode_locked");
  EXPECT_FALSE(one->boxCollider->enabled());
  EXPECT_TRUE(one->comingSoon->activeSelf());
  EXPECT_FALSE(one->areaNumber->gameObject()->activeSelf());

  struct Row {
    THEME_AREA area;
    int cleared;
    const char* sprite;
  };
  // The rows sit on both sides of each limit, 29 and 30, then 59 and 60. A theme of 100 levels is
  // long enough for all three areas, so only progress decides.
  for (Row r : {Row{THEME_AREA::ONE, 0, "btn_episode_open1"}, Row{THEME_AREA::TWO, 29, "btn_episode_locked"},
                Row{THEME_AREA::TWO, 30, "btn_episode_open2"}, Row{THEME_AREA::THREE, 59, "btn_episode_locked"},
                Row{THEME_AREA::THREE, 60, "btn_episode_open3"}}) {
    Data::Root* tree = maptest::InstallTree(1, r.cleared, 100);
    ThemeArea* a = MakeArea(r.area);
    a->UpdateArea(tree->ThemeAt(0));
    EXPECT_EQ(SpriteName(a), r.sprite) << static_cast<int>(r.area) << " / " << r.cleared;
    EXPECT_EQ(a->boxCollider->enabled(), std::string(r.sprite) != "btn_episode_locked");
    EXPECT_TRUE(a->areaNumber->gameObject()->activeSelf());
    EXPECT_FALSE(a->comingSoon->activeSelf());
  }
}

TEST_F(ThemeAreaTest, TheTitleStandsBesideItsIconAndTheComingSoonMarkerAddsToItsHeight) {
  Data::Root* tree = maptest::InstallTree(2, 0);
  auto* title = QVPool::GetItem<AreaTitle>(AreaTitle::kPoolName);
  ASSERT_NE(title, nullptr);
  title->UpdateTitle(*tree->ThemeAt(1), 2);
  // The area index counts from zero, so 2 is shown as 3.
  EXPECT_EQ(title->Title(), "theme_1 3");
  EXPECT_EQ(title->icon->CurrentSprite()->name, "icon_theme_1");
  const float iconWidth = 0.64f;
  const float titleWidth = title->title->GetBounds().size().x * title->title->transform()->localScale().x;
  // Icon, gap and text are centred as one group. With a text 2.0 wide, w is 2.84, the icon stands
  // at -1.42, the text at -0.58, and the mask is 4.34 wide.
  const float w = iconWidth + titleWidth + 0.2f;
  EXPECT_NEAR(title->icon->transform()->localPosition().x, -w / 2.f, 1e-4f);
  EXPECT_NEAR(title->title->transform()->localPosition().x, -w / 2.f + iconWidth + 0.2f, 1e-4f);
  EXPECT_NEAR(title->mask->size.x, w + 1.5f, 1e-4f);
  title->EnableComingSoon(false);
  EXPECT_NEAR(title->Height(), 0.64f, 1e-4f);
  title->EnableComingSoon(true);
  EXPECT_NEAR(title->Height(), 0.64f + title->comingSoonHeight + 0.5f, 1e-4f);
  // A height of zero would let the sum above hold without the marker adding its own size.
  EXPECT_GT(title->comingSoonHeight, 0.f);
}

}  // namespace
