// Numbering, the open-level rule, derived counts and the theme unlock rules of the level tree.
#include <gtest/gtest.h>

#include <sstream>

#include "LevelFixtures.h"
#include "framework/store/TollvaneContext.h"
#include "framework/store/Wallet.h"
#include "runtime/GameObject.h"
#include "runtime/Prefab.h"
#include "runtime/RuntimeFixture.h"
#include "leveldata/LevelChecker.h"
#include "runtime/Log.h"

namespace {

// Gives each test an in-memory file system and clears the wallet afterwards. Tests build a tree
// from the number of levels per theme, call Initialize to link and number it, then change records
// in memory or seed the stored texts in fs.
class LevelTree : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Kept in a member so that tests can read and plant stored records directly.
    fs = nibtest::UseMemoryFs();
  }
  void TearDown() override {
    // The wallet is static and would otherwise carry its coins into the next test.
    Pallomir::Wallet::Reset();
    RuntimeTest::TearDown();
  }
  // The catalogue on its module object, which builds and loads the player's wallet when it wakes.
  static void MakeWallet(std::vector<std::pair<std::string, int>> items) {
    // The component must not wake until the loop has filled its inventory, since the wallet is
    // built from that list at that moment.
    rt::BuildThenWake([&] {
      auto* ctx = rt::GameObject::Create("__PallomirPlatform__")->AddComponent<TollvaneContext>();
      for (auto& [id, count] : items) {
        Pallomir::InventoryItem entry;
        entry.id = id;
        entry.count = count;
        entry.consumable = id == "coin";
        ctx->inventoryItems.push_back(entry);
      }
    });
  }
  // Marks levels by their index within the theme, counted from 0. It changes the loaded records
  // without saving them, which is enough for the rules tested here.
  void Clear(Data::Theme& t, std::initializer_list<int> levels) {
    for (int i : levels) t.levels[static_cast<size_t>(i)]->record().Cleared = true;
  }
  std::shared_ptr<Data::MemoryFileSystem> fs;
};

TEST_F(LevelTree, InitialiseNumbersThemesAndLevels) {
  auto root = nibtest::MakeTree({40, 40, 30});
  root->Initialize();
  EXPECT_EQ(root->themes[0]->baseIndex, 0);
  EXPECT_EQ(root->themes[1]->baseIndex, 40);
  EXPECT_EQ(root->themes[2]->baseIndex, 80);
  // Global numbers start at 1: the base of 80, plus index 29, plus 1 gives 110.
  EXPECT_EQ(root->themes[2]->levels[29]->GlobalIndex(), 110);
  EXPECT_EQ(root->themes[1]->levels[5]->Index(), 5);
  EXPECT_EQ(root->themes[1]->levels[5]->theme, root->themes[1].get());
  EXPECT_EQ(root->themes[1]->Index(), 1);
  EXPECT_EQ(root->TotalLevelCount(), 110);

  // Covers both sides of each border. With 40 levels in the first theme, 40 is still its last
  // level and 41 opens the second. Index 0 also gives the first theme, while 111 and −1 lie
  // outside and give null.
  struct { int idx; int theme; } table[] = {{0, 0}, {1, 0}, {40, 0}, {41, 1}, {80, 1}, {81, 2}, {110, 2}, {111, -1}, {-1, -1}};
  for (auto [idx, theme] : table) {
    SCOPED_TRACE(idx);
    EXPECT_EQ(root->GetThemeFromIndex(idx), theme < 0 ? nullptr : root->themes[static_cast<size_t>(theme)].get());
  }
  EXPECT_EQ(root->themes[0]->levels[39]->Next(), nullptr) << "Next never crosses into the next theme";
  EXPECT_EQ(root->themes[0]->levels[3]->Next(), root->themes[0]->levels[4].get());
  EXPECT_EQ(root->themes[1]->Next(), root->themes[2].get());
  EXPECT_EQ(root->themes[2]->Next(), nullptr);
}

TEST_F(LevelTree, FirstThemeIsOpenedAndStoredOnEveryInitialise) {
  auto root = nibtest::MakeTree({3, 3});
  root->Initialize();
  EXPECT_TRUE(root->themes[0]->record().IsOpened);
  EXPECT_EQ(fs->records["themes.0"], R"({"IsOpened":true})");
  // Uses count because operator[] would itself add an empty entry for the key.
  EXPECT_EQ(fs->records.count("themes.1"), 0u);
}

TEST_F(LevelTree, OpenLevelRule) {
  auto root = nibtest::MakeTree({10, 10});
  root->Initialize();
  auto& first = *root->themes[0];
  auto& second = *root->themes[1];
  EXPECT_TRUE(first.levels[0]->Opened());
  EXPECT_FALSE(first.levels[5]->Opened());
  // Level 5 opens although levels 0 to 3 are not cleared, so the rule looks at the direct
  // predecessor and not at the whole run.
  Clear(first, {4});
  EXPECT_TRUE(first.levels[5]->Opened()) << "open exactly when the level before is cleared";
  EXPECT_FALSE(first.levels[6]->Opened());

  // A theme that is not opened opens nothing but its own cleared levels.
  EXPECT_FALSE(second.levels[0]->Opened());
  Clear(second, {3});
  EXPECT_TRUE(second.levels[3]->Opened());
  EXPECT_FALSE(second.levels[4]->Opened());

  second.record().IsOpened = true;
  // Together with level 4 from above this clears everything but index 9, the one level the second
  // theme's first level depends on.
  Clear(first, {0, 1, 2, 3, 5, 6, 7, 8});
  EXPECT_FALSE(second.levels[0]->Opened()) << "level 9 of the first theme is not cleared";
  Clear(first, {9});
  EXPECT_TRUE(second.levels[0]->Opened());
}

TEST_F(LevelTree, ClearedCountsStopAtTheFirstGapAndGiveTheLastOpenedLevel) {
  auto root = nibtest::MakeTree({10, 10});
  root->Initialize();
  auto& t = *root->themes[0];
  EXPECT_EQ(root->GetLastOpenedTheme(), &t);
  EXPECT_EQ(root->GetLastOpenedLevel(), t.levels[0].get());
  // The gap at index 3 ends the cleared run, so the count is 3 and level 3 is the last opened one,
  // despite the cleared level 7.
  Clear(t, {0, 1, 2, 7});
  t.levels[1]->record().Grade = 3;
  t.levels[7]->record().Grade = 2;
  t.levels[7]->record().Score = 500;
  EXPECT_EQ(t.ClearedLevelCount(), 3);
  EXPECT_EQ(root->GetLastOpenedLevel(), t.levels[3].get());
  // Stars and scores are summed past the gap: 3 from level 1 plus 2 from level 7, unlike the
  // cleared count.
  EXPECT_EQ(t.StarCount(), 5);
  EXPECT_EQ(t.TotalScore(), 500);
  EXPECT_EQ(root->TotalStarCount(), 5);
  EXPECT_EQ(root->TotalClearedLevelCount(), 3);
  EXPECT_FALSE(t.Cleared());
  Clear(t, {3, 4, 5, 6, 8, 9});
  EXPECT_TRUE(t.Cleared());
  // With the whole theme cleared there is no uncleared level to point to, so the last one stands.
  // The second theme has not been opened and does not take over.
  EXPECT_EQ(root->GetLastOpenedLevel(), t.levels[9].get());

  // Values of the current theme.
  EXPECT_EQ(root->LevelCount(), 0);
  EXPECT_EQ(root->Score(), 0);
  root->currentTheme = &t;
  EXPECT_EQ(root->LevelCount(), 10);
  EXPECT_EQ(root->ClearedLevelCount(), 10);
  EXPECT_EQ(root->Score(), 500);

  Data::Root none;
  EXPECT_EQ(none.GetLastOpenedTheme(), nullptr);
  EXPECT_EQ(none.GetLastOpenedLevel(), nullptr);
}

TEST_F(LevelTree, EpisodesTakeConsecutiveRuns) {
  auto root = nibtest::MakeTree({45});
  auto& t = *root->themes[0];
  for (const char* count : {"20", "20", "oops"}) {
    auto e = std::make_unique<Data::Episode>();
    // Read before the episode is added, so the size is the new episode's own index.
    e->key = "themes.0.episodes." + std::to_string(t.episodes.size());
    e->count = count;
    t.episodes.push_back(std::move(e));
  }
  rt::LogCapture log;
  root->Initialize();
  // The first two episodes take levels 0 to 19 and 20 to 39, which leaves five for the third.
  ASSERT_EQ(t.episodes[0]->levels.size(), 20u);
  EXPECT_EQ(t.episodes[0]->levels.front(), t.levels[0].get());
  EXPECT_EQ(t.episodes[1]->levels.front(), t.levels[20].get());
  EXPECT_EQ(t.episodes[1]->levels.back(), t.levels[39].get());
  EXPECT_TRUE(t.episodes[2]->levels.empty()) << "a count that is not a number takes no levels";
  EXPECT_TRUE(log.Contains("oops"));

  t.episodes[2]->count = "30";  // more than are left: stops at the last level
  // Initialising again must rebuild the lists rather than add to them, since this test does it
  // repeatedly.
  root->Initialize();
  EXPECT_EQ(t.episodes[2]->levels.size(), 5u);

  // Counts near the 32-bit limit, or past it, cannot wrap the running total into a negative index.
  for (const char* counts : {"1 2147483647 5", "2147483647 2147483647 1", "4294967297 1 1", "-1 3 3"}) {
    SCOPED_TRACE(counts);
    std::istringstream in(counts);
    // Splits the string into one count for each of the three episodes. In "1 2147483647 5" the
    // first takes one level, the second the other 44 and the third none. 4294967297 is 2^32 + 1,
    // which cut to 32 bits would pass for a 1.
    for (auto& e : t.episodes) in >> e->count;
    rt::LogCapture errors;
    root->Initialize();
    size_t taken = 0;
    for (auto& e : t.episodes) {
      // The shared counter proves that the episodes take levels in order from index 0, with no gap
      // and no overlap.
      for (auto* level : e->levels) EXPECT_EQ(level, t.levels[taken++].get());
    }
    EXPECT_LE(taken, t.levels.size());
    EXPECT_GE(errors.Count(rt::LogType::Error), 1);
    // The first call reports the bad counts and cuts them, so the second, on the same tree, has to
    // find nothing.
    EXPECT_FALSE(Data::LevelChecker::CheckAndRepair(*root).empty());
    EXPECT_TRUE(Data::LevelChecker::CheckAndRepair(*root).empty()) << "the counts were cut to the levels there are";
    root->Initialize();
    size_t linked = 0;
    for (auto& e : t.episodes) linked += e->levels.size();
    EXPECT_EQ(linked, taken) << "the cut counts link the same levels";
  }
}

// Stored records are outside data: their sums saturate instead of wrapping.
TEST_F(LevelTree, SumsOfStoredRecordsSaturate) {
  auto root = nibtest::MakeTree({2, 1});
  root->Initialize();
  root->currentTheme = root->themes[0].get();
  // Planted after Initialize but before these levels' records are first read. A record loads once,
  // so a text stored later would go unseen.
  fs->records["themes.0.levels.0"] = R"({"Grade":2147483647,"Score":2147483647,"Cleared":true})";
  fs->records["themes.0.levels.1"] = R"({"Grade":3,"Score":5,"Cleared":true})";
  fs->records["themes.1.levels.0"] = R"({"Grade":-2147483648,"Score":1})";
  EXPECT_EQ(root->themes[0]->StarCount(), 2147483647);
  EXPECT_EQ(root->themes[0]->TotalScore(), 2147483647);
  EXPECT_EQ(root->Score(), 2147483647);
  // This comes to −1. Summing without the limit inside the first theme would give 2, because its
  // extra 3 stars would still count.
  EXPECT_EQ(root->TotalStarCount(), 2147483647 + -2147483648);  // the first theme saturated, then the second added
  EXPECT_EQ(root->themes[1]->StarCount(), -2147483648);
}

TEST_F(LevelTree, MissionCountsUseTheFixedCodes) {
  auto level = nibtest::MakeLevel("k");
  level->panels[0] = level->panels[1] = 4;
  level->panels[2] = 7;
  level->panels[3] = 8;
  level->panels[4] = level->panels[5] = level->panels[6] = 26;
  level->pieces[0] = 18;
  level->pieces[1] = level->pieces[2] = 19;
  // Code 7 now stands once among the panels and once among the pieces. A count that mixed the two
  // arrays would find 2 instead of 1.
  level->pieces[3] = 7;
  EXPECT_EQ(level->SnowCount(), 2);
  EXPECT_EQ(level->SnowmanCount(), 1);
  EXPECT_EQ(level->CageCount(), 1);
  EXPECT_EQ(level->CandyJarCount(), 3);
  EXPECT_EQ(level->DoughnutCount(), 1);
  EXPECT_EQ(level->PackageCount(), 2);
  EXPECT_EQ(level->TimeBombCount(), 1);
}

TEST_F(LevelTree, StraightCountsSaveAtOnce) {
  auto root = nibtest::MakeTree({2});
  root->Initialize();
  root->StraightWinCount(4);
  EXPECT_EQ(root->StraightWinCount(), 4);
  // Searched for rather than compared whole, as the game record holds other members too.
  EXPECT_NE(fs->records["gameData"].find("\"StraightWinCount\":4"), std::string::npos);
  root->themes[0]->levels[1]->StraightFailCount(3);
  EXPECT_EQ(fs->records["themes.0.levels.1"], R"({"Grade":0,"Score":0,"Cleared":false,"StraightFailCount":3})");
  Data::Root bare;  // no game data: a warning, no crash
  rt::LogCapture log;
  bare.StraightWinCount(1);
  EXPECT_EQ(bare.StraightWinCount(), 0);
  // One warning comes from the write and one from the read, which falls back to 0.
  EXPECT_EQ(log.Count(rt::LogType::Warning), 2);
}

TEST_F(LevelTree, UnlockRulesReadThePlayersWallet) {
  auto root = nibtest::MakeTree({30, 10});
  root->Initialize();
  auto& second = *root->themes[1];
  second.requireCoinCount = 500;
  second.requireStarCount = 30;
  // One coin short of the 500 required, so the single coin gained later tips the result.
  MakeWallet({{"coin", 499}, {"theme_1", 0}});

  for (auto& level : root->themes[0]->levels) level->record().Grade = 3;  // 90 stars
  EXPECT_FALSE(Data::ThemeDataExt::IsEnterable(second)) << "coins decide; stars are ignored";
  Pallomir::Wallet::Gain("coin", 1, "clear", 0);
  for (auto& level : root->themes[0]->levels) level->record().Grade = 0;
  EXPECT_TRUE(Data::ThemeDataExt::IsEnterable(second));
  Pallomir::Wallet::Use("coin", 500, "", 0);
  EXPECT_FALSE(Data::ThemeDataExt::IsEnterable(second));
  // A reward of −1 stands for an endless amount, which meets a price the emptied purse could not.
  Pallomir::ShopItem endless;
  endless.rewards = {{"coin", -1}};
  Pallomir::Wallet::Gain(endless, "buy", 0);
  EXPECT_TRUE(Data::ThemeDataExt::IsEnterable(second)) << "infinite coins are enough";

  // With no coin price the stars decide. They were all set to 0 above, so even endless coins do
  // not help.
  second.requireCoinCount = 0;
  EXPECT_FALSE(Data::ThemeDataExt::IsEnterable(second));
  // Ten levels with 3 stars each give exactly the 30 required, so reaching the number is enough.
  for (int i = 0; i < 10; ++i) root->themes[0]->levels[static_cast<size_t>(i)]->record().Grade = 3;
  EXPECT_TRUE(Data::ThemeDataExt::IsEnterable(second));
  EXPECT_TRUE(Data::ThemeDataExt::IsReadyToEnter(second));
  EXPECT_EQ(Data::RootDataExt::GetThemeThatReadyToEnter(*root), &second);

  // Now one star short, so that the wallet item gained next is the only thing that can make the
  // theme ready.
  second.requireStarCount = 31;
  EXPECT_FALSE(Data::ThemeDataExt::IsReadyForOpen(second));
  Pallomir::Wallet::Gain("theme_1", 1, "buy", 0);
  EXPECT_TRUE(Data::ThemeDataExt::IsReadyForOpen(second)) << "a wallet item with the theme's id";
  second.record().IsOpened = true;
  // Dropping the star requirement leaves the theme's being open as the only reason for the
  // refusal.
  second.requireStarCount = 0;
  EXPECT_FALSE(Data::ThemeDataExt::IsReadyToEnter(second)) << "already open";
  EXPECT_EQ(Data::RootDataExt::GetThemeThatReadyToEnter(*root), nullptr);
}

}  // namespace
