/*
 * Checks how a change of theme name reaches the components that registered with the theme object.
 * The fixture installs a theme object with two themes, day and night, each holding its own sprite
 * collection with the same sprite names. Components get their items before they wake, take on the
 * current theme when they register, and are called again when SetThemeName brings a different
 * name. The tests then read colour, position, active state, collection or press colours from the
 * game object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FrameworkFixture.h"
#include "framework/theme/QVTheme.h"
#include "framework/theme/QVThemeBase.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/Resources.h"
#include "runtime/draw/MeshRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/SpriteCollection.h"

using rt::Color;
using rt::GameObject;
using rt::Vector3;
using rt::tk::SpriteCollection;

namespace {

// Counts the changes it is asked for.
class CountingTheme : public QVThemeDefault {
  RT_COMPONENT(CountingTheme, QVThemeDefault, "Tests.CountingTheme")

 public:
  int changes = 0;
  // Counts first and then hands over to the default behaviour, so the theme is really applied and
  // the recorded name stays correct.
  bool Change(const std::string& themeName) override {
    ++changes;
    return QVThemeDefault::Change(themeName);
  }
};

// Keeps the last pair of colours received through IColorUpDown, so a test can read what the themed
// component on the same object sent.
class FakeColorUpDown : public rt::Behaviour, public IColorUpDown {
  RT_COMPONENT(FakeColorUpDown, rt::Behaviour, "Tests.FakeColorUpDown")

 public:
  Color up, down;
  void SetUpColor(const Color& c) override { up = c; }
  void SetDownColor(const Color& c) override { down = c; }
};

// Builds a plain ThemeItem. Components that need a derived item, such as QVThemeSprite, do not
// accept it and store null in its place.
std::shared_ptr<ThemeItem> Item(const char* theme, Color color = Color(1, 1, 1, 1), rt::Vector2 offset = {},
                                bool enabled = true) {
  auto item = std::make_shared<ThemeItem>();
  item->themeName = theme;
  item->color = color;
  item->offset = offset;
  item->enabled = enabled;
  return item;
}

// Both sprites have the same names in every collection made here, which lets a themed sprite find
// its counterpart after a swap. Tests tell collections apart by pointer, not by content.
std::shared_ptr<SpriteCollection> Collection(const char* name) {
  auto c = std::make_shared<SpriteCollection>();
  c->name = name;
  c->sprites = {SpriteCollection::MakeDefinition("star", 0, 0, 10, 10, 64, 64),
                SpriteCollection::MakeDefinition("coin", 10, 0, 10, 10, 64, 64)};
  return c;
}

class QVThemeTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    day = Collection("day");
    night = Collection("night");
    auto theme = std::make_unique<QVTheme>();
    // The order counts: with no name set, the first entry is the current theme, so tests start on
    // day.
    theme->themeInfos = {{"day", {day}}, {"night", {night}}};
    QVTheme::SetInstance(std::move(theme));
  }
  void TearDown() override {
    // Drops the installed instance before the base tear-down, so the two test themes do not carry
    // over into another test.
    QVTheme::SetInstance(nullptr);
    FrameworkTest::TearDown();
  }
  // A component whose items are authored before it wakes, like one placed in a scene.
  template <class T>
  static T* Make(const char* name, std::vector<std::shared_ptr<ThemeItem>> items, Vector3 at = {},
                 bool useOffset = false) {
    T* component = nullptr;
    // Waking is held back until the lambda returns. Position, items and useOffset must be set
    // inside it, because the component applies the current theme and notes its base position when
    // it wakes.
    rt::BuildThenWake([&] {
      GameObject* go = GameObject::Create(name);
      go->transform()->SetLocalPosition(at);
      component = go->AddComponent<T>();
      component->SetThemeItems(std::move(items));
      component->useOffset = useOffset;
    });
    return component;
  }
  std::shared_ptr<SpriteCollection> day, night;
};

TEST_F(QVThemeTest, FirstThemeIsUsedAndTheSameNameCallsNothing) {
  EXPECT_EQ(QVThemeHelper::ThemeName(), "day");
  EXPECT_TRUE(QVThemeHelper::ContainsTheme("night"));
  EXPECT_FALSE(QVThemeHelper::ContainsTheme("dusk"));
  auto* c = Make<CountingTheme>("counted", {Item("day"), Item("night")});
  EXPECT_EQ(c->changes, 1);  // applied on registering
  EXPECT_EQ(c->ThemeName, "day");
  QVThemeHelper::SetThemeName("day");
  EXPECT_EQ(c->changes, 1);
  QVThemeHelper::SetThemeName("night");
  EXPECT_EQ(c->changes, 2);
  EXPECT_EQ(QVTheme::Instance()->RegisteredCount(), 1u);
  // Destroying the object has to take the component off the theme's list, otherwise the next name
  // change would call a component that is gone.
  rt::DestroyImmediate(c->gameObject());
  EXPECT_EQ(QVTheme::Instance()->RegisteredCount(), 0u);
  QVThemeHelper::SetThemeName("day");  // nothing left to call
}

TEST_F(QVThemeTest, ColourOffsetAndHiding) {
  auto* c = Make<QVThemeDefault>("shifted", {Item("day"), Item("night", Color(1, 0, 0, 1), {0.5f, -1.f})},
                                 Vector3(2, 3, 0), true);
  // Repeating the switch would expose drift. Night gives 2 + 0.5 = 2.5 and 3 - 1 = 2, and day
  // returns to (2, 3). If the offset were added to the current position, day's zero offset would
  // leave it at (2.5, 2) and the next night would give (3, 1).
  for (int i = 0; i < 3; ++i) {
    QVThemeHelper::SetThemeName("night");
    EXPECT_EQ(c->transform()->localPosition(), Vector3(2.5f, 2.f, 0));  // from the wake position each time
    QVThemeHelper::SetThemeName("day");
    EXPECT_EQ(c->transform()->localPosition(), Vector3(2, 3, 0));
  }

  // A hidden item leaves colour and position alone.
  GameObject* go = nullptr;
  rt::tk::Sprite* sprite = nullptr;
  QVThemeSprite* themed = nullptr;
  rt::BuildThenWake([&] {
    go = GameObject::Create("sprite");
    go->AddComponent<rt::MeshRenderer>();
    sprite = go->AddComponent<rt::tk::Sprite>();
    sprite->SetSprite(day, "star");
    themed = go->AddComponent<QVThemeSprite>();
    auto dayItem = std::make_shared<ThemeItemSprite>();
    dayItem->themeName = "day";
    dayItem->color = Color(0, 1, 0, 1);
    dayItem->collection = day;
    auto nightItem = std::make_shared<ThemeItemSprite>();
    nightItem->themeName = "night";
    nightItem->enabled = false;
    nightItem->color = Color(0, 0, 1, 1);
    // The middle item is a plain ThemeItem that also names night. It becomes a null slot, so the
    // list keeps its length of three, and the lookup for night has to step over it to reach
    // nightItem.
    themed->SetThemeItems({dayItem, Item("night"), nightItem});
  });
  ASSERT_EQ(themed->items.size(), 3u);
  EXPECT_EQ(themed->items[1], nullptr);  // not a sprite item
  EXPECT_EQ(sprite->color(), Color(0, 1, 0, 1));
  QVThemeHelper::SetThemeName("night");
  EXPECT_FALSE(go->activeSelf());
  // Still day's green: night's blue belongs to a disabled item, which hides the object and applies
  // nothing else.
  EXPECT_EQ(sprite->color(), Color(0, 1, 0, 1));
  QVThemeHelper::SetThemeName("day");
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(QVThemeTest, MissingItemRecordsTheNameForResetTheme) {
  auto* c = Make<CountingTheme>("dayOnly", {Item("day", Color(0, 0, 1, 1))}, Vector3(1, 1, 0), true);
  // There is no item for night, so the component records the name but stays visible. ResetTheme
  // relies on that recorded name to call Change once more.
  QVThemeHelper::SetThemeName("night");
  EXPECT_EQ(c->ThemeName, "night");
  EXPECT_TRUE(c->gameObject()->activeSelf());
  const int before = c->changes;
  c->ResetTheme();
  EXPECT_EQ(c->changes, before + 1);
  EXPECT_EQ(c->ThemeName, "night");

  auto* fresh = Make<CountingTheme>("fresh", {});
  // The name is cleared by hand because registering has already recorded the current theme, even
  // with no items. With an empty name ResetTheme has nothing to apply and logs one line.
  fresh->ThemeName.clear();
  rt::LogCapture log;
  fresh->ResetTheme();
  EXPECT_EQ(log.Count("ThemeName is null."), 1);
}

TEST_F(QVThemeTest, SpriteSwapsCollectionKeepingTheSpriteName) {
  GameObject* go = GameObject::Create("coin");
  go->AddComponent<rt::MeshRenderer>();
  auto* sprite = go->AddComponent<rt::tk::Sprite>();
  // The sprite is complete and awake before the themed component joins it, and shows coin so that
  // the swap has a name to carry over.
  sprite->SetSprite(day, "coin");
  rt::BuildThenWake([&] {
    auto* themed = go->AddComponent<QVThemeSprite>();
    for (auto [name, collection] : {std::pair{"day", day}, std::pair{"night", night}}) {
      auto item = std::make_shared<ThemeItemSprite>();
      item->themeName = name;
      item->collection = collection;
      themed->items.push_back(item);
    }
  });
  QVThemeHelper::SetThemeName("night");
  EXPECT_EQ(sprite->collection(), night);
  ASSERT_NE(sprite->CurrentSprite(), nullptr);
  EXPECT_EQ(sprite->CurrentSprite()->name, "coin");

  // Maps a collection to its partner in the named theme. For an unknown theme such as dusk the
  // collection passed in comes back unchanged.
  EXPECT_EQ(QVTheme::Instance()->GetCollection("night", day), night);
  EXPECT_EQ(QVTheme::Instance()->GetCollection("dusk", day), day);
  rt::LogCapture log;
  auto stray = Collection("stray");
  // The theme exists but no theme holds this collection, so it has no partner: it is returned as
  // it is, with a warning.
  EXPECT_EQ(QVTheme::Instance()->GetCollection("night", stray), stray);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Can't find pair theme collection."), 1);
  // A theme object without any entries takes the other fallback, which has its own warning and
  // also returns the argument.
  QVTheme::SetInstance(std::make_unique<QVTheme>());
  EXPECT_EQ(QVTheme::Instance()->GetCollection("night", day), day);
  EXPECT_EQ(log.Count(rt::LogType::Warning, "Can't find theme item."), 1);
}

TEST_F(QVThemeTest, PressColoursFollowTheTheme) {
  GameObject* go = GameObject::Create("button");
  // Added before the themed component, so the receiver is already on the object when that one
  // wakes. The only item is for night, so the colours arrive with the name change below.
  auto* press = go->AddComponent<FakeColorUpDown>();
  rt::BuildThenWake([&] {
    auto* themed = go->AddComponent<QVThemeColorUpDown>();
    auto item = std::make_shared<ThemeItemColorUpDown>();
    item->themeName = "night";
    item->color = Color(0.2f, 0.2f, 0.2f, 1);
    item->downColor = Color(0.1f, 0.1f, 0.1f, 1);
    themed->SetThemeItems({item});
  });
  QVThemeHelper::SetThemeName("night");
  EXPECT_EQ(press->up, Color(0.2f, 0.2f, 0.2f, 1));
  EXPECT_EQ(press->down, Color(0.1f, 0.1f, 0.1f, 1));
}

TEST_F(QVThemeTest, ShippedSettingsGiveTheDefaultTheme) {
  // With no instance set, the next use loads the settings from the resource root, so the root has
  // to be set before ThemeName is asked.
  QVTheme::SetInstance(nullptr);
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  EXPECT_EQ(QVThemeHelper::ThemeName(), "default");
}

}  // namespace
