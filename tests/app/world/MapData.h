#pragma once
// A level tree for the world map's tests and benchmarks: `themes` themes of two episodes of twenty levels,
// every level a plain one (its goal alternating so the buttons show every goal icon), the first `cleared`
// levels cleared with three stars, installed as the run's level data.
#include <memory>
#include <string>

#include "leveldata/DataContainer.h"
#include "leveldata/LevelTree.h"

namespace maptest {

inline Data::Root* InstallTree(int themes, int cleared = 0, int levelsPerTheme = 40) {
  auto root = std::make_unique<Data::Root>();
  root->gameData = std::make_unique<Data::GameData>();
  root->gameData->key = "map.gameData";
  int g = 0;
  for (int t = 0; t < themes; ++t) {
    auto theme = std::make_unique<Data::Theme>();
    theme->key = "map.themes." + std::to_string(t);
    theme->name = "theme_" + std::to_string(t);
    for (int e = 0; e * 20 < levelsPerTheme; ++e) {
      auto episode = std::make_unique<Data::Episode>();
      episode->key = theme->key + ".episodes." + std::to_string(e);
      episode->name = "Episode " + std::to_string(2 * t + e + 1);
      episode->count = std::to_string(std::min(20, levelsPerTheme - 20 * e));
      theme->episodes.push_back(std::move(episode));
    }
    for (int l = 0; l < levelsPerTheme; ++l, ++g) {
      auto level = std::make_unique<Data::Level>();
      level->key = theme->key + ".levels." + std::to_string(l);
      level->scoreToReach = {100, 200, 300};
      level->isPackageGame = g % 4 == 1;
      level->isTreasureGame = g % 4 == 2;
      level->isBonusGame = g % 10 == 9;
      if (g < cleared) {
        level->record().Cleared = true;
        level->record().Grade = 3;
      }
      theme->levels.push_back(std::move(level));
    }
    root->themes.push_back(std::move(theme));
  }
  root->maxLevel = g;
  root->Initialize();
  for (auto& theme : root->themes)
    if (theme->Index() > 0 && theme->levels.front()->theme && g > 0) {
      // A theme is open once the one before it is cleared to its end.
      Data::Theme* prev = root->ThemeAt(theme->Index() - 1);
      theme->record().IsOpened = prev->levels.back()->record().Cleared;
    }
  ::Root::SetData(std::move(root));
  return ::Root::Data();
}

}  // namespace maptest
