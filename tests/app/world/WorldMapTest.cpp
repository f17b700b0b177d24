// The world map: where buttons stand, what a button shows, the streaming of at most three themes as the
// player drags and scrolls the wheel, scrolling to the current level, a tap that asks for the ready
// popup, the daily popups on entry, bad progress records, and screenshots at level 1 and at the end.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "app/GameFixture.h"
#include "engine/GameManager.h"
#include "engine/QKVUtils.h"
#include "app/StandIns.h"
#include "app/records/PopupRecords.h"
#include "app/world/EpisodeTitle.h"
#include "app/world/LevelItem.h"
#include "app/world/MapData.h"
#include "app/world/WorldMapTheme.h"
#include "app/world/WorldSceneHandler.h"
#include "framework/pool/QVPool.h"
#include "framework/tasks/TimerManager.h"
#include "runtime/physics/Collider.h"
#include "runtime/tk/ScrollableArea.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"

namespace {

using rt::data::DateTime;

class WorldMapTest : public GameFixture {
 protected:
  void BeforeStart() override {
    for (const char* s : {"PlayScene"}) standins::Screen(s);
    for (const char* p : {"PlayReadyPopup", "Day7RewardPopup", "DailySpinPopup", "ExitPopup"}) standins::Popup(p);
    if (!dailyDue) Pallomir::TimerManager::SetTimer("dailyRewardDate", DateTime::Now().AddDays(1));
  }
  // The map entered from the title, as a player does.
  WorldSceneHandler* EnterFromTitle() {
    Click("MainScene", "btnStart");
    Settle();
    EXPECT_EQ(CurrentSceneName(), "WorldScene");
    return Handler<WorldSceneHandler>("WorldScene");
  }
  WorldSceneHandler* Enter(const std::string& param) {
    Scene::ChangeTo("WorldScene", rt::Any(param));
    Settle();
    return Handler<WorldSceneHandler>("WorldScene");
  }
  static LevelItem* ButtonOf(WorldSceneHandler* map, int globalNumber) {
    for (const auto& theme : map->worldMapThemes)
      for (const auto& item : theme->levelItems)
        if (item && item->level && item->level->GlobalIndex() == globalNumber) return item.get();
    return nullptr;
  }
  // The middle of the map's view on the screen.
  static rt::Vector2 MapCentre() { return {320.f, 430.f}; }
  std::vector<std::string> PopupsOpened() const {
    std::vector<std::string> names;
    for (auto& [name, param] : GameStandInPopup::Opened()) names.push_back(name);
    return names;
  }
  bool dailyDue = false;
};

TEST_F(WorldMapTest, ButtonsStandFourToARowUnderTheirEpisodeTitles) {
  EXPECT_EQ(WorldMapTheme::ButtonPosition(0, 0, 0), rt::Vector3(-4.5f, 0.35f - 4.056f, -1.f));
  const rt::Vector3 five = WorldMapTheme::ButtonPosition(4, 0, 0);
  EXPECT_FLOAT_EQ(five.x, -4.5f);
  EXPECT_NEAR(five.y, -3.706f - 3.38f, 1e-4f);
  const rt::Vector3 twentyOne = WorldMapTheme::ButtonPosition(20, 1, 0);
  EXPECT_NEAR(twentyOne.y, -3.706f - 5.f * 3.38f - 4.056f, 1e-4f) << "five rows and one title gap below level 1";
  EXPECT_NEAR(WorldMapTheme::ContentLength(880), 938.936f, 1e-3f);
  EXPECT_NEAR(WorldMapTheme::TitlePosition(3, 5).y - WorldMapTheme::ButtonPosition(260, 3, 5).y, 3.361f, 1e-3f);

  WorldSceneHandler* map = EnterFromTitle();
  ASSERT_NE(map, nullptr);
  LevelItem* one = ButtonOf(map, 1);
  ASSERT_NE(one, nullptr);
  EXPECT_NEAR(one->transform()->localPosition().x, -4.5f, 1e-4f);
  EXPECT_NEAR(one->transform()->localPosition().y, -3.706f, 1e-4f);
  EXPECT_EQ(one->number->text(), "1");
  EXPECT_FLOAT_EQ(one->number->transform()->localScale().x, 0.65f);
}

TEST_F(WorldMapTest, ALockedLevelIsDimmedAndCannotBeTappedAnOpenOneAsksForItsReadyPopup) {
  maptest::InstallTree(3, 12);
  WorldSceneHandler* map = EnterFromTitle();
  LevelItem* locked = ButtonOf(map, 14);
  LevelItem* open = ButtonOf(map, 13);
  LevelItem* bonus = ButtonOf(map, 10);  // cleared bonus level
  ASSERT_TRUE(locked && open && bonus);
  EXPECT_TRUE(locked->bgCoverForLocked->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(locked->mission->color().a, 0.7f);
  EXPECT_NEAR(locked->mission->color().r, 0.5058f, 1e-4f);
  EXPECT_FALSE(locked->boxCollider->enabled());
  EXPECT_TRUE(open->boxCollider->enabled());
  EXPECT_FALSE(open->bgCoverForLocked->gameObject()->activeSelf());
  EXPECT_TRUE(open->curEffect->activeSelf()) << "the last opened level is highlighted";
  EXPECT_TRUE(bonus->ribbon->gameObject()->activeSelf());
  EXPECT_FALSE(bonus->mission->gameObject()->activeSelf());
  EXPECT_FALSE(bonus->boxCollider->enabled());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ButtonOf(map, 5)->stars[i]->gameObject()->activeSelf());

  Click(locked->gameObject());
  Click(bonus->gameObject());
  Settle();
  EXPECT_TRUE(GameStandInPopup::Opened().empty()) << "neither a locked level nor a cleared bonus level answers";

  Click(open->gameObject());
  Settle();
  ASSERT_EQ(PopupsOpened(), std::vector<std::string>{"PlayReadyPopup"});
  Data::Level* const* asked = rt::AnyAs<Data::Level*>(GameStandInPopup::Opened().back().second);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(*asked, open->level);
  EXPECT_EQ(::Root::Data()->currentLevel, open->level);
  // Closing without PLAY leaves the map; PLAY starts the level.
  Scene::ClosePopup("PlayReadyPopup", READY_RESULT::CLOSE);
  Settle();
  EXPECT_EQ(CurrentSceneName(), "WorldScene");
  Click(open->gameObject());
  Settle();
  Scene::ClosePopup("PlayReadyPopup", READY_RESULT::PLAY);
  Settle();
  EXPECT_EQ(CurrentSceneName(), "PlayScene");
  if (!GameStandInScreen::Entered().empty()) {
    Data::Level* const* played = rt::AnyAs<Data::Level*>(GameStandInScreen::Entered().back().second);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(*played, open->level);
  } else {
    // The real play screen took the stand-in's place: the controller holds the level.
    ASSERT_NE(QKVUtils::GM, nullptr);
    EXPECT_EQ(QKVUtils::GM->CurrentLevel(), open->level);
  }
}

TEST_F(WorldMapTest, ShowReadyQueuesTheLastOpenedLevelsReadyPopupAndMakesItCurrent) {
  maptest::InstallTree(3, 25);
  Enter("SHOW_READY");
  ASSERT_FALSE(GameStandInPopup::Opened().empty());
  EXPECT_EQ(GameStandInPopup::Opened().front().first, "PlayReadyPopup");
  Data::Level* last = ::Root::Data()->GetLastOpenedLevel();
  EXPECT_EQ(last->GlobalIndex(), 26);
  EXPECT_EQ(*rt::AnyAs<Data::Level*>(GameStandInPopup::Opened().front().second), last);
  EXPECT_EQ(::Root::Data()->currentLevel, last);
}

TEST_F(WorldMapTest, StreamingKeepsTheThemeInViewAndItsNeighboursAndPrunesInOnePass) {
  maptest::InstallTree(10, 400);  // everything open, so every button takes a tap
  Data::Root* root = ::Root::Data();
  root->currentTheme = root->ThemeAt(3);
  root->currentLevel = root->ThemeAt(3)->LevelAt(0);
  WorldSceneHandler* map = EnterFromTitle();
  Frame();
  const std::vector<int> entered = map->LoadedThemeIndices();
  EXPECT_NE(std::find(entered.begin(), entered.end(), 3), entered.end());
  // The wheel down until theme 6 is in, as a player scrolls.
  for (int i = 0; i < 400 && map->LoadedThemeIndices().back() < 6; ++i) Wheel(MapCentre(), -1.f);
  EXPECT_EQ(map->LoadedThemeIndices(), (std::vector<int>{5, 6}));
  for (int t : {5, 6}) EXPECT_EQ(map->worldMapThemes[static_cast<size_t>(t)]->levelItems.size(), 40u);
  for (int t : {3, 4, 7}) EXPECT_TRUE(map->worldMapThemes[static_cast<size_t>(t)]->levelItems.empty()) << t;

  // Loads in a row from nothing loaded.
  auto loadFromNothing = [map](std::initializer_list<int> indices) {
    for (WorldMapTheme* m : map->loadedWorldMapThemes) m->AbandonLevelItems();
    map->loadedWorldMapThemes.clear();
    for (int i : indices) map->UpdateWorldMapThemesWithNewIndex(i);
    return map->LoadedThemeIndices();
  };
  // With 6, 7 and 8 loaded, loading 5 leaves 5 and 6; around 5, {4, 6} keeps all three, without looping.
  EXPECT_EQ(loadFromNothing({6, 8, 7}), (std::vector<int>{6, 7, 8}));
  map->UpdateWorldMapThemesWithNewIndex(5);
  EXPECT_EQ(map->LoadedThemeIndices(), (std::vector<int>{5, 6}));
  EXPECT_EQ(loadFromNothing({4, 6, 5}), (std::vector<int>{4, 5, 6}));
}

TEST_F(WorldMapTest, DraggingAndTheWheelScrollTheMapAndADragDoesNotTap) {
  maptest::InstallTree(4, 60);  // the current level, 61, lies in theme 1
  WorldSceneHandler* map = EnterFromTitle();
  const float start = map->scroll->Value();
  Wheel(MapCentre(), -3.f);
  const float wheeled = map->scroll->Value();
  EXPECT_NEAR((wheeled - start) * (map->ContentLength() - map->VisibleLength()), 3.f * 3.38f, 1e-3f);
  Wheel(MapCentre(), 2.f);
  EXPECT_LT(map->scroll->Value(), wheeled);
  // A drag that starts on a button scrolls and does not tap it.
  LevelItem* button = ButtonOf(map, 61);
  ASSERT_NE(button, nullptr);
  const float before = map->scroll->Value();
  const rt::Vector2 at = ScreenPoint(button->gameObject());
  Drag(at, {at.x, at.y + 300.f}, 12);
  RunSeconds(1.0);
  EXPECT_GT(map->scroll->Value(), before) << "dragging up shows what lies below";
  EXPECT_TRUE(GameStandInPopup::Opened().empty());
}

TEST_F(WorldMapTest, AMapShorterThanTheViewStaysPutAndTheCurrentLevelIsScrolledTo) {
  maptest::InstallTree(1, 0, 4);
  WorldSceneHandler* map = EnterFromTitle();
  EXPECT_LT(map->ContentLength(), map->VisibleLength());
  EXPECT_EQ(map->scroll->Value(), 0.f);
  EXPECT_TRUE(std::isfinite(map->scroll->rawValue()));
  map->ScrollMoveToCharacter();
  EXPECT_EQ(map->scroll->rawValue(), 0.f);
}

TEST_F(WorldMapTest, TheMeButtonTweensTheMapToTheCurrentLevelInASecond) {
  maptest::InstallTree(5, 150);
  WorldSceneHandler* map = EnterFromTitle();
  map->scroll->SetValue(0.f);
  Click("WorldOverlay", "btnMe");
  EXPECT_TRUE(map->isMoving);
  RunSeconds(1.1);
  EXPECT_FALSE(map->isMoving);
  Data::Root* root = ::Root::Data();
  EXPECT_NEAR(map->scroll->Value(), static_cast<float>(root->currentLevel->GlobalIndex()) / root->maxLevel, 1e-3f);
}

class DailyDueMapTest : public WorldMapTest {
 public:
  DailyDueMapTest() { dailyDue = true; }
};

TEST_F(DailyDueMapTest, TheGiftAndTheSpinNeverOpenOnTheSameEntry) {
  EnterFromTitle();
  EXPECT_EQ(PopupsOpened(), std::vector<std::string>{"Day7RewardPopup"});
  // All seven taken, the spin due: the spin alone.
  Scene::ClosePopup("Day7RewardPopup");
  Settle();
  for (int d = 0; d < 7; ++d) rt::Prefs::SetInt("Day7Reward" + std::to_string(d), 1);
  GameStandInPopup::Opened().clear();
  Enter("NONE");
  EXPECT_EQ(PopupsOpened(), std::vector<std::string>{"DailySpinPopup"});
  // Six taken and the gift due: the gift only, the spin waits.
  Scene::ClosePopup("DailySpinPopup");
  Settle();
  rt::Prefs::DeleteKey("Day7Reward6");
  GameStandInPopup::Opened().clear();
  Enter("NONE");
  EXPECT_EQ(PopupsOpened(), std::vector<std::string>{"Day7RewardPopup"});
}

TEST_F(WorldMapTest, BadProgressRecordsAreLoggedAndTheMapShowsWhatItCan) {
  Data::Root* root = maptest::InstallTree(3, 0);
  root->ThemeAt(2)->LevelAt(5)->record().Cleared = true;  // cleared while its theme is closed
  root->ThemeAt(0)->LevelAt(0)->record().Cleared = true;
  root->ThemeAt(0)->LevelAt(0)->record().Grade = 7;
  root->currentTheme = root->ThemeAt(2);
  root->currentLevel = root->ThemeAt(2)->LevelAt(39);
  root->maxLevel = 90;  // the current level lies beyond it
  WorldSceneHandler* map = EnterFromTitle();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(log->Contains("theme 2 is not open but has cleared levels"));
  EXPECT_TRUE(log->Contains("holds the grade 7"));
  EXPECT_TRUE(log->Contains("has no button on the map"));
  EXPECT_EQ(root->ThemeAt(0)->LevelAt(0)->record().Grade, 7) << "nothing the player earned is overwritten";
  map->UpdateWorldMapThemesWithNewIndex(0);
  LevelItem* one = ButtonOf(map, 1);
  ASSERT_NE(one, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(one->stars[i]->gameObject()->activeSelf());
  EXPECT_EQ(ButtonOf(map, 91), nullptr) << "no buttons past the maximum";
}

// Behind each theme's levels its own background (the "themes" atlas's "bg_<theme id>"), over the ground.
TEST_F(WorldMapTest, EachThemesLevelsStandOnTheThemesOwnBackground) {
  WorldSceneHandler* map = EnterFromTitle();
  map->UpdateWorldMapThemesWithNewIndex(1);  // the second theme's titles too
  Settle();
  std::set<std::string> shown;
  for (EpisodeTitle* title : Member("WorldScene")->GetComponentsInChildren<EpisodeTitle>(false)) {
    ASSERT_TRUE(title->themeBackground);
    if (!title->themeBackground->gameObject()->activeInHierarchy()) continue;
    const rt::tk::SpriteDefinition* d = title->themeBackground->CurrentSprite();
    ASSERT_NE(d, nullptr);
    shown.insert(d->name);
  }
  EXPECT_TRUE(shown.count("bg_theme_0")) << "the first theme's background";
  EXPECT_TRUE(shown.count("bg_theme_1")) << "the second theme's background";
  // Level 1 stands on the first theme's pink sky, not on the bare ground tiles.
  Shot shot = Screenshot("world_theme_background");
  LevelItem* one = ButtonOf(map, 1);
  ASSERT_NE(one, nullptr);
  const rt::Vector2 beside = ScreenPoint(one->gameObject()) + rt::Vector2(0.f, 120.f);
  EXPECT_GT(shot.Count(rt::Color32(255, 220, 232, 255), 30, Shot::Around(beside, 6)), 60) << "the sky of bg_theme_0";
  // A theme without a picture of its own keeps the ground.
  EpisodeTitle* any = Member("WorldScene")->GetComponentsInChildren<EpisodeTitle>(false).front();
  any->SetThemeBackground("no_such_theme");
  EXPECT_FALSE(any->themeBackground->gameObject()->activeSelf());
}

TEST_F(WorldMapTest, ScreenshotsAtLevelOneAndAtTheLastShippedLevel) {
  WorldSceneHandler* map = EnterFromTitle();
  Shot first = Screenshot("world_level1");
  EXPECT_FALSE(first.IsOneColour());
  EXPECT_GT(first.DistinctColours(), 60);
  LevelItem* one = ButtonOf(map, 1);
  ASSERT_NE(one, nullptr);
  // Level 1's pink button where it stands.
  EXPECT_GT(first.Count(rt::Color32(239, 92, 151, 255), 50, Shot::Around(ScreenPoint(one->gameObject()), 25)), 300);
  // The coin bar's coin and count at the top.
  EXPECT_GT(first.Count(rt::Color32(255, 200, 58, 255), 50, rt::Rect(200, 840, 80, 80)), 200);

  Data::Root* root = ::Root::Data();
  Data::Theme* last = root->themes.back().get();
  root->currentTheme = last;
  root->currentLevel = last->levels.back().get();
  Enter("NONE");
  Shot end = Screenshot("world_last_level");
  EXPECT_FALSE(end.IsOneColour());
  LevelItem* final = ButtonOf(map, root->maxLevel);
  ASSERT_NE(final, nullptr);
  const rt::Vector2 at = ScreenPoint(final->gameObject());
  EXPECT_GT(at.y, 0.f);
  EXPECT_LT(at.y, 960.f) << "the last level is in view";

  // Scrolled to its end the map shows the last theme's ground with the marker on it, not the bare sky.
  map->scroll->SetValue(1.f);
  Settle();
  Shot bottom = Screenshot("world_map_end");
  const rt::Color32 sky(92, 184, 245, 255);
  EXPECT_LT(bottom.Count(sky, 10, rt::Rect(120, 120, 400, 700)), 50) << "no sky below the last level";
  EXPECT_TRUE(map->comingsoon->activeInHierarchy());
  const rt::Vector2 sign = ScreenPoint(map->comingsoon.get());
  EXPECT_GT(sign.y, 0.f);
  EXPECT_LT(sign.y, 960.f) << "the coming-soon marker closes the map";
}

}  // namespace
