// The shipped first theme: its structure, the board layouts the tutorials point at, and rough fairness of
// every level's moves against its goals.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include <nlohmann/json.hpp>

#include "LevelFixtures.h"
#include "runtime/RuntimeFixture.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/PackageManager.h"
#include "leveldata/LevelChecker.h"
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

TEST_F(FirstTheme, TwoEpisodesOfTwentyLevels) {
  ASSERT_EQ(master->themes.size(), 1u);
  const auto& theme = *master->themes[0];
  EXPECT_EQ(theme.id, "theme_0");
  EXPECT_EQ(theme.LevelCount(), 40);
  ASSERT_EQ(theme.episodes.size(), 2u);
  EXPECT_EQ(theme.episodes[0]->levels.size(), 20u);
  EXPECT_EQ(theme.episodes[1]->levels.front(), theme.levels[20].get());
  EXPECT_EQ(master->maxLevel, 40);
  EXPECT_EQ(L(40).key, "themes.0.levels.39");
}

// Fixed normal pieces of a colour index on the board at the start.
int FixedPieces(const Data::Level& level, int colour) {
  int n = 0;
  for (size_t i = 0; i < level.colors.size() && i < level.pieces.size(); ++i)
    if (level.colors[i] == colour + 1 && level.pieces[i] == static_cast<int>(PieceCode::NormalPiece)) ++n;
  return n;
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
                    level->isCupcakeGame;
        EXPECT_TRUE(goal);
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
        if (level->isPackageGame) {
          EXPECT_GT(level->PackageCount(), 0);
        }
        if (level->isSnowGame) {
          EXPECT_GT(level->SnowCount(), 0);
        }
        if (level->isClearChocolateGame) {
          EXPECT_GT(level->SnowmanCount(), 0);
        }
        if (level->isTreasureGame) {
          EXPECT_GT(level->icePop, 0);
          EXPECT_FALSE(level->treasureGoal.empty());
        }
      }
    }
  }
}

// Rough budgets: a move clears about four pieces of the colour the player picks, breaks about two waffle or
// caramel layers beside the link, takes three steps off baskets linked with it and three ice layers under it;
// a marshmallow needs a few moves to come down. Every goal must fit in four fifths of the moves.
TEST_F(FirstTheme, GoalsFitTheMoves) {
  auto a = Shipped("A");
  ASSERT_NE(a, nullptr);
  std::vector<const Data::Level*> all;
  for (const auto* root : {master.get(), a.get()})
    for (const auto& level : root->themes[0]->levels) all.push_back(level.get());
  for (const Data::Level* level : all) {
    SCOPED_TRACE(level->key);
    double movesNeeded = 0;
    if (level->isGetTypesGame)
      movesNeeded += std::accumulate(level->numToGet.begin(), level->numToGet.end(), 0) / 4.0;
    int layers = 0, baskets = 0, ice = 0;
    for (size_t i = 0; i < static_cast<size_t>(Data::kCellCount); ++i) {
      int panel = level->panels[i];
      if (panel == static_cast<int>(PanelCode::SnowPanel) || panel == static_cast<int>(PanelCode::SnowmanPanel))
        layers += level->strengths[i];
      if (level->pieces[i] == static_cast<int>(PieceCode::PackagePiece)) baskets += level->pieceStrengths[i];
      if (level->shaded[i] >= 0) ice += level->shaded[i] + 1;
    }
    movesNeeded += layers / 2.0 + baskets / 3.0 + ice / 3.0;
    movesNeeded += level->icePop * 4.0;
    EXPECT_LE(movesNeeded, level->allowedMoves * 0.8) << "needs about " << movesNeeded << " moves";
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
  EXPECT_EQ(tree->TotalLevelCount(), 40);
  for (size_t j = 0; j < a->themes[0]->levels.size(); ++j)
    EXPECT_TRUE(tree->themes[0]->levels[j]->SameDefinition(*a->themes[0]->levels[j])) << j;
  EXPECT_EQ(tree->GetLastOpenedLevel(), tree->themes[0]->levels[0].get());
  EXPECT_EQ(tree->themes[0]->levels[39]->GlobalIndex(), 40);
}

}  // namespace
