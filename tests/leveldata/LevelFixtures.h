#pragma once
// Small trees and helpers shared by the level-data tests.
#include <memory>
#include <string>

#include "leveldata/JsonFileSystem.h"
#include "leveldata/MemoryFileSystem.h"
#include "leveldata/ContextPool.h"
#include "leveldata/FolderFileSystem.h"
#include "leveldata/ResourceFileSystem.h"
#include "leveldata/DataContainer.h"
#include "leveldata/Kinds.h"
#include "leveldata/LevelTree.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace nibtest {

// A level that passes every check: 81-cell arrays, three star scores, four colours, 20 moves.
inline std::unique_ptr<Data::Level> MakeLevel(const std::string& key = "") {
  auto level = std::make_unique<Data::Level>();
  level->key = key;
  level->panels.assign(81, 0);
  level->strengths.assign(81, 1);
  level->shaded.assign(81, -1);
  level->pieces.assign(81, 0);
  level->pieceStrengths.assign(81, 0);
  level->colors.assign(81, 0);
  level->fallBackTime.assign(81, 0);
  level->blockerH.assign(81, -1);
  level->blockerV.assign(81, -1);
  level->panelInfos.assign(81, "");
  level->isMaxMovesGame = true;
  level->allowedMoves = 20;
  level->scoreToReach = {1000, 2000, 3000};
  level->isGetTypesGame = true;
  level->numToGet = {10, 10, 0, 0, 0, 0};
  level->normalProbability = {100, 100, 100, 100, 0, 0};
  return level;
}

// Themes with the given level counts; keys follow the tree paths.
inline std::unique_ptr<Data::Root> MakeTree(std::initializer_list<int> levelCounts) {
  auto root = std::make_unique<Data::Root>();
  root->gameData = std::make_unique<Data::GameData>();
  root->gameData->key = "gameData";
  int t = 0;
  for (int count : levelCounts) {
    auto theme = std::make_unique<Data::Theme>();
    theme->key = "themes." + std::to_string(t);
    theme->id = theme->name = "theme_" + std::to_string(t);
    for (int l = 0; l < count; ++l) theme->levels.push_back(MakeLevel(theme->key + ".levels." + std::to_string(l)));
    root->themes.push_back(std::move(theme));
    ++t;
  }
  return root;
}

// The decoded object, or none when the input was refused.
template <class T>
std::unique_ptr<T> Decoded(rt::data::Result<std::unique_ptr<T>> result) {
  return result ? std::move(result).value() : nullptr;
}

// A fresh in-memory JSON file system installed for the test.
inline std::shared_ptr<Data::MemoryFileSystem> UseMemoryFs() {
  auto fs = std::make_shared<Data::MemoryFileSystem>();
  Data::JsonFileSystem::SetFileSystem(fs);
  return fs;
}

// Folders and files of the shared test support, under the names the level-data tests use.
using TempDir = nib::test::TempDir;
using nib::test::ReadFile;

}  // namespace nibtest
