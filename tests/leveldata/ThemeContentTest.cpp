// The shipped themes: their structure and titles, the board layouts the tutorials point at, every kind laid
// out somewhere and the second theme bringing them in a few at a time. (Every level's budget is measured by
// the greedy player's play: the play tests of tests/engine hold it.)
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "LevelFixtures.h"
#include "runtime/RuntimeFixture.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/PackageManager.h"
#include "leveldata/LevelChecker.h"
#include "framework/platform/Locale.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"

namespace {

using Data::ArrayIndex;
using Data::PanelCode;
using Data::PieceCode;

std::unique_ptr<Data::Root> Shipped(const std::string& set) {
  auto root = nibtest::Decoded(Data::DataBuilder::DeserializeRoot(
      nibtest::ReadFile(std::string(NIB_RESOURCE_DIR) + "/" + Root::ResourceName(set))));
  if (root) root->Initialize();
  return root;
}

class FirstTheme : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    nibtest::UseMemoryFs();
    master = Shipped("MASTER");
    ASSERT_NE(master, nullptr);
    ASSERT_FALSE(master->themes.empty());
  }
  // Level by its 1-based number.
  const Data::Level& L(int number) { return *master->themes[0]->levels[static_cast<size_t>(number - 1)]; }
  static int At(const std::vector<int>& cells, int x, int y) { return cells[static_cast<size_t>(ArrayIndex(x, y))]; }
  // All cells hold the same fixed colour of a normal piece (or the given piece kind).
  static bool SameFixedColour(const Data::Level& l, std::initializer_list<std::pair<int, int>> cells) {
    int colour = -1;
    for (auto [x, y] : cells) {
      int c = At(l.colors, x, y);
      if (c <= 0 || At(l.panels, x, y) != static_cast<int>(PanelCode::BasicPanel)) return false;
      if (colour >= 0 && c != colour) return false;
      colour = c;
    }
    return true;
  }
  static bool AllPanels(const Data::Level& l, std::initializer_list<std::pair<int, int>> cells, PanelCode code) {
    return std::all_of(cells.begin(), cells.end(), [&](auto c) { return At(l.panels, c.first, c.second) == static_cast<int>(code); });
  }
  std::unique_ptr<Data::Root> master;
};

TEST_F(FirstTheme, TwentyEightThemesOfTwoEpisodesOfTwentyLevels) {
  ASSERT_EQ(master->themes.size(), 28u);
  for (size_t t = 0; t < master->themes.size(); ++t) {
    SCOPED_TRACE(t);
    const auto& theme = *master->themes[t];
    EXPECT_EQ(theme.id, "theme_" + std::to_string(t));
    EXPECT_EQ(theme.LevelCount(), 40);
    EXPECT_EQ(theme.baseIndex, 40 * static_cast<int>(t));
    ASSERT_EQ(theme.episodes.size(), 2u);
    EXPECT_EQ(theme.episodes[0]->levels.size(), 20u);
    EXPECT_EQ(theme.episodes[1]->levels.size(), 20u);
    EXPECT_EQ(theme.episodes[1]->levels.front(), theme.levels[20].get());
    EXPECT_EQ(theme.levels.back()->key, "themes." + std::to_string(t) + ".levels.39");
  }
  EXPECT_EQ(master->maxLevel, 1120);
  EXPECT_EQ(master->TotalLevelCount(), 1120);
  EXPECT_EQ(master->themes[1]->levels[0]->GlobalIndex(), 41);
  EXPECT_EQ(master->themes[27]->levels[20]->GlobalIndex(), 1101);
  // The episode titles are all distinct, so the world map's stage names are too.
  std::set<std::string> names;
  for (const auto& theme : master->themes)
    for (const auto& episode : theme->episodes) EXPECT_TRUE(names.insert(episode->name).second) << episode->name;
}

// The package tool titles episodes from the episode settings beside the sources: they name the shipped
// episodes in order, so a recut keeps every title.
TEST_F(FirstTheme, EpisodeSettingsNameTheShippedEpisodes) {
  auto settings = nlohmann::json::parse(nibtest::ReadFile(std::string(NIB_RESOURCE_DIR) + "/Data/text/episodeSettings.txt"));
  std::vector<std::string> shipped;
  for (const auto& theme : master->themes)
    for (const auto& episode : theme->episodes) shipped.push_back(episode->name);
  EXPECT_EQ(settings["episodeNames"].get<std::vector<std::string>>(), shipped);
}

// Every theme's title and its episode titles have a text in every language of the string table (the episode
// titles are their own keys, so a title without a translation still shows as written).
TEST_F(FirstTheme, EveryThemeAndEpisodeTitleIsInTheStringTable) {
  const std::string table = nibtest::ReadFile(std::string(NIB_RESOURCE_DIR) + "/StringTable.csv");
  std::vector<std::string> keys;
  for (const auto& theme : master->themes) {
    keys.push_back(theme->name);
    for (const auto& episode : theme->episodes) keys.push_back(episode->name);
  }
  for (const char* language : {"EN", "SE", "DK", "NO", "DE"}) {
    auto parsed = Locale::ParseStringTable(table, language);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_FALSE(parsed->shortRowAt) << language << " row ends before the key " << *parsed->shortRowAt;
    for (const auto& key : keys) {
      auto it = parsed->texts.find(key);
      ASSERT_NE(it, parsed->texts.end()) << language << " " << key;
      EXPECT_FALSE(it->second.empty()) << language << " " << key;
    }
  }
}

// Fixed normal pieces of a colour index on the board at the start.
int FixedPieces(const Data::Level& level, int colour) {
  int n = 0;
  for (size_t i = 0; i < level.colors.size() && i < level.pieces.size(); ++i)
    if (level.colors[i] == colour + 1 && level.pieces[i] == static_cast<int>(PieceCode::NormalPiece)) ++n;
  return n;
}

int Cells(const std::vector<int>& cells, std::initializer_list<int> codes) {
  return static_cast<int>(std::count_if(cells.begin(), cells.end(), [&](int c) {
    return std::find(codes.begin(), codes.end(), c) != codes.end();
  }));
}
int PanelCells(const Data::Level& l, std::initializer_list<PanelCode> codes) {
  int n = 0;
  for (PanelCode c : codes) n += Cells(l.panels, {static_cast<int>(c)});
  return n;
}
int PieceCells(const Data::Level& l, std::initializer_list<PieceCode> codes) {
  int n = 0;
  for (PieceCode c : codes) n += Cells(l.pieces, {static_cast<int>(c)});
  return n;
}

// A goal the layout cannot meet, or that is met before the first move, makes a level unplayable; a time bomb
// without a countdown of the level's own counts down from a number the designer never chose.
void CheckGoalsHaveWhatTheyCount(const Data::Level& l) {
  if (l.isPackageGame) {
    EXPECT_GT(l.PackageCount(), 0);
  }
  if (l.isSnowGame) {
    EXPECT_GT(l.SnowCount(), 0);
  }
  if (l.isClearChocolateGame) {
    EXPECT_GT(l.SnowmanCount(), 0);
  }
  if (l.isCageGame) {
    EXPECT_GT(l.CageCount(), 0);
  }
  if (l.isDoughnutGame) {
    EXPECT_GT(l.DoughnutCount(), 0);
  }
  if (l.isGetTimeBombGame) {
    EXPECT_GT(l.TimeBombCount(), 0);
  }
  if (l.isCandyJarGame) {
    EXPECT_GT(l.CandyJarCount(), 0);
    // A jar fills with the five colours 0 to 4, so all five must drop.
    for (size_t c = 0; c < 5; ++c) {
      ASSERT_GT(l.normalProbability.size(), c);
      EXPECT_GT(l.normalProbability[c], 0) << "a candy jar never gets colour " << c;
    }
  }
  if (l.isTreasureGame) {
    EXPECT_GT(l.icePop + l.icecreamCone, 0);
    EXPECT_FALSE(l.treasureGoal.empty());
  }
  if (l.isCupcakeGame) {
    EXPECT_GT(PanelCells(l, {PanelCode::CupcakePanel}), 0);
    EXPECT_GT(l.numberOfCupcake, 0);
  }
  if (l.isFairyGame) {
    EXPECT_GT(l.numberOfFairy, 0);
    EXPECT_TRUE(l.enableFairyPiece || PieceCells(l, {PieceCode::FairyPiece}) >= l.numberOfFairy);
  }
  if (l.isPenguinGame) {
    EXPECT_GT(l.numberOfPenguin, 0);
    EXPECT_TRUE((!l.penguinSpawn.empty() && l.chanceToPenguinSpawn > 0 && l.maxPenguinOnScreen > 0) ||
                PieceCells(l, {PieceCode::PenguinPiece}) >= l.numberOfPenguin);
  }
  if (l.isClearBlockerGame) {
    EXPECT_TRUE(std::any_of(l.blockers.begin(), l.blockers.end(), [](int n) { return n > 0; }));
  }
  if (l.isBossGame) {
    EXPECT_GT(l.bossHealth, 0);
    EXPECT_EQ(PanelCells(l, {PanelCode::BossPanel}), 4) << "the boss stands on one block of 2 x 2 cells";
  }
  const bool bombs = l.enableTimeBomb || PieceCells(l, {PieceCode::TimeBombPiece}) > 0 ||
                     PanelCells(l, {PanelCode::CreatorBombPanel, PanelCode::CreatorSpiralBombPanel,
                                    PanelCode::CreatorIcecreamBombPanel}) > 0;
  if (bombs) {
    EXPECT_GT(l.defaultFallBackTime, 0) << "a time bomb needs the level's countdown";
  }
}

// Every level of every shipped set: the master and each listed data set.
TEST_F(FirstTheme, EveryShippedLevelIsSoundAndHasAGoalThatEndsIt) {
  std::vector<std::string> sets = DataSetLoader::dataSetNames;
  sets.push_back(DataSetLoader::MASTER_NAME);
  for (const auto& set : sets) {
    auto root = Shipped(set);
    ASSERT_NE(root, nullptr) << set;
    for (const auto& theme : root->themes) {
      for (const auto& level : theme->levels) {
        SCOPED_TRACE(set + " " + level->key);
        auto clone = level->CloneDefinition();
        rt::LogCapture log;
        EXPECT_TRUE(Data::LevelChecker::CheckAndRepair(*clone).empty());
        EXPECT_TRUE(level->isMaxMovesGame);
        EXPECT_GT(level->allowedMoves, 0);
        ASSERT_EQ(level->scoreToReach.size(), 3u);
        EXPECT_LT(level->scoreToReach[0], level->scoreToReach[1]);
        EXPECT_LT(level->scoreToReach[1], level->scoreToReach[2]);
        // A level without any of these goals would count as cleared at its first turn.
        bool goal = !level->puzzleInfos.empty() || level->isClearChocolateGame || level->isGetTypesGame ||
                    level->isGetTimeBombGame || level->isPackageGame || level->isTreasureGame || level->isSnowGame ||
                    level->isDoughnutGame || level->isCageGame || level->isClearBlockerGame || level->isPenguinGame ||
                    level->isCupcakeGame || level->isCandyJarGame || level->isBossGame || level->isFairyGame;
        EXPECT_TRUE(goal);
        CheckGoalsHaveWhatTheyCount(*level);
        // A colour the collect goal needs must keep dropping, in the normal weights and, after the failures
        // that switch them on, in the easy weights; otherwise the fixed pieces alone must cover the goal.
        for (size_t c = 0; c < level->numToGet.size() && c < 6; ++c) {
          const int need = level->numToGet[c];
          if (need <= 0 || FixedPieces(*level, static_cast<int>(c)) >= need) continue;
          ASSERT_GT(level->normalProbability.size(), c);
          EXPECT_GT(level->normalProbability[c], 0) << "goal colour " << c << " never drops";
          if (level->enableEasy) {
            ASSERT_GT(level->easyProbability.size(), c);
            EXPECT_GT(level->easyProbability[c], 0)
                << "goal colour " << c << " stops dropping after " << level->activateEasy << " failures";
          }
        }
      }
    }
  }
}

// Every piece and panel kind of the level data is laid out by at least one shipped level (so a player meets
// it); the failure names the kinds that appear nowhere.
TEST_F(FirstTheme, EveryKindAppearsInAShippedLevel) {
  std::set<int> pieces, panels;
  std::vector<std::string> sets = DataSetLoader::dataSetNames;
  sets.push_back(DataSetLoader::MASTER_NAME);
  for (const auto& set : sets) {
    auto root = Shipped(set);
    ASSERT_NE(root, nullptr) << set;
    for (const auto& theme : root->themes)
      for (const auto& level : theme->levels) {
        pieces.insert(level->pieces.begin(), level->pieces.end());
        panels.insert(level->panels.begin(), level->panels.end());
      }
  }
  std::string missing;
  for (int code = 0; code < Data::kPieceKindCount; ++code)
    if (!pieces.count(code)) (missing += ' ') += Data::kPieceClassNames[static_cast<size_t>(code)];
  for (int code = 0; code < Data::kPanelKindCount; ++code)
    if (!panels.count(code)) (missing += ' ') += Data::kPanelClassNames[static_cast<size_t>(code)];
  EXPECT_TRUE(missing.empty()) << "kinds no shipped level lays out:" << missing;
}

// The second theme brings the kinds in one or two at a time: no level lays out more than two kinds that
// neither the first theme nor an earlier level of the second had. The four cake quarters are one kind, and
// so are the two ends of a portal.
TEST_F(FirstTheme, SecondThemeIntroducesAtMostTwoKindsPerLevel) {
  auto panelKind = [](int c) {
    if (c >= static_cast<int>(PanelCode::CakePanelA) && c <= static_cast<int>(PanelCode::CakePanelD))
      return static_cast<int>(PanelCode::CakePanelA);
    return c == static_cast<int>(PanelCode::PortalB) ? static_cast<int>(PanelCode::PortalA) : c;
  };
  std::set<std::pair<bool, int>> seen;  // (is a panel, kind)
  auto kinds = [&](const Data::Level& level) {
    std::set<std::pair<bool, int>> all;
    for (int c : level.pieces) all.insert({false, c});
    for (int c : level.panels) all.insert({true, panelKind(c)});
    return all;
  };
  for (const auto& level : master->themes[0]->levels)
    for (const auto& k : kinds(*level)) seen.insert(k);
  for (const auto& level : master->themes[1]->levels) {
    std::string fresh;
    int count = 0;
    for (const auto& k : kinds(*level)) {
      if (!seen.insert(k).second) continue;
      ++count;
      fresh += ' ';  // appended piece by piece: GCC 12 misreports " " + std::string
      fresh += k.first ? Data::kPanelClassNames[static_cast<size_t>(k.second)]
                       : Data::kPieceClassNames[static_cast<size_t>(k.second)];
    }
    EXPECT_LE(count, 2) << level->key << " brings in" << fresh;
  }
}

TEST_F(FirstTheme, LayoutsMatchWhatTheTutorialsPointAt) {
  // Level 1: two runs of four cookies.
  EXPECT_TRUE(SameFixedColour(L(1), {{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  EXPECT_TRUE(SameFixedColour(L(1), {{1, 3}, {1, 2}, {2, 2}, {3, 2}}));
  // Level 3: a column of five, the cookie that falls into its end and the row it completes, and another five.
  EXPECT_TRUE(SameFixedColour(L(3), {{5, 7}, {5, 6}, {5, 5}, {5, 4}, {5, 3}}));
  EXPECT_TRUE(SameFixedColour(L(3), {{5, 8}, {4, 3}, {6, 3}, {7, 3}}));
  EXPECT_TRUE(SameFixedColour(L(3), {{1, 5}, {1, 6}, {2, 6}, {3, 6}, {4, 6}}));
  // Level 5: a basket at the end of a run of its colour.
  EXPECT_EQ(At(L(5).pieces, 3, 5), static_cast<int>(PieceCode::PackagePiece));
  EXPECT_EQ(At(L(5).colors, 3, 5), At(L(5).colors, 2, 2));
  EXPECT_TRUE(SameFixedColour(L(5), {{2, 2}, {2, 3}, {2, 4}, {2, 5}}));
  EXPECT_TRUE(L(5).isPackageGame);
  // Level 7: a zigzag of seven.
  EXPECT_TRUE(SameFixedColour(L(7), {{1, 6}, {2, 7}, {3, 6}, {4, 7}, {5, 6}, {6, 7}, {7, 6}}));
  // Level 8: a block of waffles and a run beside it.
  EXPECT_TRUE(AllPanels(L(8), {{2, 6}, {2, 5}, {2, 4}, {3, 6}, {3, 5}, {3, 4}, {4, 6}, {4, 5}, {4, 4}}, PanelCode::SnowPanel));
  EXPECT_TRUE(SameFixedColour(L(8), {{0, 5}, {1, 5}, {1, 6}, {1, 7}}));
  EXPECT_TRUE(L(8).isSnowGame);
  // Levels 14 and 25 (booster tutorials) are waffle levels.
  EXPECT_TRUE(L(14).isSnowGame);
  EXPECT_TRUE(L(25).isSnowGame);
  // Level 16: ice over the run, with a picture beneath it.
  for (auto [x, y] : {std::pair{5, 7}, std::pair{5, 6}, std::pair{5, 5}}) EXPECT_GE(At(L(16).shaded, x, y), 0);
  EXPECT_TRUE(SameFixedColour(L(16), {{5, 7}, {5, 6}, {5, 5}}));
  bool under = false;
  for (const auto& text : L(16).puzzleInfos) {
    auto info = nlohmann::json::parse(text);
    if (info["CellIndex"] == 5 + 9 * 6 && info["ImageType"] == "PUZZLE1x2") under = true;
  }
  EXPECT_TRUE(under);
  // Level 18: a ring of eight.
  EXPECT_TRUE(SameFixedColour(L(18), {{3, 6}, {2, 5}, {2, 4}, {3, 3}, {4, 3}, {5, 4}, {5, 5}, {4, 6}}));
  // Level 20: the coin bag's cave block, its bag on the bottom-left cell, and a run beside it.
  EXPECT_TRUE(AllPanels(L(20), {{3, 5}, {4, 5}, {3, 4}, {4, 4}}, PanelCode::CavePanel));
  EXPECT_EQ(L(20).panelInfos[static_cast<size_t>(ArrayIndex(3, 4))], R"({"Index":0})");
  EXPECT_TRUE(SameFixedColour(L(20), {{2, 6}, {2, 5}, {2, 4}}));
  // Level 28: caramel where the tutorial shows it, and a run between two caramels.
  EXPECT_TRUE(AllPanels(L(28), {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {5, 1}, {6, 1}, {6, 2}, {6, 3}, {1, 4}, {5, 4}},
                        PanelCode::SnowmanPanel));
  EXPECT_TRUE(SameFixedColour(L(28), {{2, 4}, {3, 4}, {4, 4}}));
  EXPECT_TRUE(L(28).isClearChocolateGame);
  // Level 31: a marshmallow waiting above chocolate pots along the bottom row.
  EXPECT_EQ(At(L(31).pieces, 3, 7), static_cast<int>(PieceCode::IcePopPiece));
  for (int x = 0; x <= 6; ++x) {
    EXPECT_EQ(L(31).treasureGoal[static_cast<size_t>(2 * x)], x);
    EXPECT_EQ(L(31).treasureGoal[static_cast<size_t>(2 * x + 1)], 0);
  }
  EXPECT_TRUE(L(31).isTreasureGame);
  // Level 33: a basket out of reach in the top row (the hammer lesson).
  EXPECT_EQ(At(L(33).pieces, 3, 8), static_cast<int>(PieceCode::PackagePiece));
  EXPECT_EQ(At(L(33).panels, 3, 7), static_cast<int>(PanelCode::SnowPanel));
  // Level 38: far more orange cookies than anything else (the magic-wand lesson).
  const auto& goal = L(38).numToGet;
  EXPECT_EQ(std::max_element(goal.begin(), goal.end()) - goal.begin(), static_cast<long>(Data::ColorIndex::Orange));
}

TEST_F(FirstTheme, DataSetAReplacesTheFirstLevelsInPlace) {
  auto a = Shipped("A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->themes.size(), 1u);
  const auto& levels = a->themes[0]->levels;
  ASSERT_LE(levels.size(), master->themes[0]->levels.size());
  int changed = 0;
  for (size_t j = 0; j < levels.size(); ++j) {
    EXPECT_EQ(levels[j]->key, master->themes[0]->levels[j]->key) << "progress is shared between the sets";
    if (!levels[j]->SameDefinition(*master->themes[0]->levels[j])) ++changed;
  }
  EXPECT_GE(changed, 3);
  EXPECT_LT(changed, static_cast<int>(levels.size()));
}

// A held item whose id is a theme's id opens that theme early, so the catalogue lists every shipped theme,
// and every catalogue item that is not one of the game's own is a shipped theme.
class ShippedCatalogue : public RuntimeTest {};

TEST_F(ShippedCatalogue, ThemeItemsAreTheShippedThemes) {
  auto catalogue = nlohmann::json::parse(nibtest::ReadFile(std::string(NIB_RESOURCE_DIR) + "/TollvaneCatalog.json"));
  std::set<std::string> items;
  for (const auto& item : catalogue["inventoryItems"]) items.insert(item["id"].get<std::string>());
  std::set<std::string> themes;
  std::vector<std::string> sets = DataSetLoader::dataSetNames;
  sets.push_back(DataSetLoader::MASTER_NAME);
  for (const auto& set : sets) {
    auto root = Shipped(set);
    ASSERT_NE(root, nullptr) << set;
    for (const auto& theme : root->themes) themes.insert(theme->id);
  }
  for (const auto& id : themes) EXPECT_TRUE(items.count(id)) << "the catalogue does not list the theme " << id;
  const std::set<std::string> own = {"coin", "score", "bomb", "move", "hammer", "magicwand", "honeybrush", "adfree"};
  for (const auto& id : own) EXPECT_TRUE(items.count(id)) << id;
  for (const auto& id : items)
    EXPECT_TRUE(own.count(id) || themes.count(id)) << id << " is neither an item of the game nor a shipped theme";
}

// The authoring load of the game reads the text tree from the resource folder: it is the tree the resource
// was compiled from.
class ShippedStart : public RuntimeTest {};

TEST_F(ShippedStart, AuthoringLoadReadsTheTextTreeBesideTheResources) {
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
  for (const std::string set : {"MASTER", "A"}) {
    SCOPED_TRACE(set);
    Root::SetPostfix(set);
    rt::LogCapture log;
    auto text = Root::Load();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(log.Count(rt::LogType::Warning) + log.Count(rt::LogType::Error), 0);
    Data::LevelJson::AssignKeys(*text);
    for (auto& theme : text->themes)
      for (auto& level : theme->levels) Data::LevelChecker::FillAbsentCellArrays(*level);
    auto binary = Shipped(set);
    ASSERT_NE(binary, nullptr);
    EXPECT_TRUE(text->SameDefinition(*binary));
  }
  Data::PackageManager designer;
  designer.dataSetName = "A";
  EXPECT_EQ(designer.GetDataPath(), std::string(NIB_RESOURCE_DIR) + "/Data/text/A/");
}

TEST_F(ShippedStart, FreshInstallPlaysSetAOverTheMaster) {
  nibtest::TempDir dir;
  ASSERT_TRUE(rt::Prefs::Open(dir.Path()));
  rt::Resources::SetRoot(NIB_RESOURCE_DIR);
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
  DataSetLoader::OnMergeLevels = DataSetLoader::MergeLevels;
  DataSetLoader::uniqueIndex = [](int) { return 4; };
  rt::LogCapture log;
  DataSetLoader::Load();
  auto a = Shipped("A");
  Data::Root* tree = Root::Data();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(log.Count(rt::LogType::Error), 0);
  EXPECT_EQ(rt::Prefs::GetString("DataSet"), "A");
  EXPECT_EQ(tree->TotalLevelCount(), 1120);
  for (size_t j = 0; j < a->themes[0]->levels.size(); ++j)
    EXPECT_TRUE(tree->themes[0]->levels[j]->SameDefinition(*a->themes[0]->levels[j])) << j;
  EXPECT_EQ(tree->GetLastOpenedLevel(), tree->themes[0]->levels[0].get());
  EXPECT_EQ(tree->themes[0]->levels[39]->GlobalIndex(), 40);
}

}  // namespace
