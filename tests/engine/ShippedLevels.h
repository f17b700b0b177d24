#pragma once
// The shipped levels for the puzzle tests: the level trees of data sets MASTER and A decoded from the
// resource folder as the game loads them (checked and repaired), and the set-up of one of them on a
// controller the way the play screen does it (the level's seed, then Reset). The progress records live
// in memory for the test.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/GameManager.h"
#include "framework/util/QVTool.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelFixtures.h"
#include "leveldata/LevelTree.h"

namespace puzzletest {

class ShippedLevels {
 public:
  // Decodes both sets; a set that is missing or refused fails the calling test.
  ShippedLevels() {
    nibtest::UseMemoryFs();
    for (const char* set : {DataSetLoader::MASTER_NAME, "A"}) {
      auto root = nibtest::Decoded(Data::DataBuilder::DeserializeRoot(
          nibtest::ReadFile(std::string(NIB_RESOURCE_DIR) + "/" + Root::ResourceName(set))));
      if (!root) continue;
      root->Initialize();
      for (const auto& theme : root->themes)
        for (const auto& level : theme->levels) levels_.push_back({set, level.get()});
      roots_.push_back(std::move(root));
    }
  }
  struct Entry {
    std::string set;
    Data::Level* level;
    std::string Name() const { return set + " " + level->key; }
  };
  const std::vector<Entry>& All() const { return levels_; }
  bool Loaded() const { return roots_.size() == 2 && !levels_.empty(); }
  // The level of a set by its 1-based number in the first theme.
  Data::Level* Level(const std::string& set, int number) const {
    int n = 0;
    for (const auto& e : levels_)
      if (e.set == set && ++n == number) return e.level;
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<Data::Root>> roots_;
  std::vector<Entry> levels_;
};

// The shipped levels in shards, so that the tests that play every level run side by side (one CTest entry
// each): the master in runs of 140 levels by global number, set A whole.
struct Shard {
  const char* set;
  int first, last;  // global level numbers, both included
  bool Holds(const ShippedLevels::Entry& e) const {
    const int n = e.level->GlobalIndex();
    return e.set == set && n >= first && n <= last;
  }
  std::string Name() const { return std::string(set) + "_" + std::to_string(first) + "_" + std::to_string(last); }
  // So that a test's listing names the shard rather than its bytes.
  friend void PrintTo(const Shard& s, std::ostream* os) { *os << s.Name(); }
};
inline std::vector<Shard> Shards() {
  std::vector<Shard> out;
  for (int first = 1; first <= 1120; first += 140) out.push_back({DataSetLoader::MASTER_NAME, first, first + 139});
  out.push_back({"A", 1, 40});
  return out;
}
// Every shipped level lies in one shard.
inline bool InAShard(const ShippedLevels::Entry& e) {
  for (const Shard& s : Shards())
    if (s.Holds(e)) return true;
  return false;
}

// The seeds the level generator measured every budget on.
inline constexpr int kMeasuredSeeds[] = {1, 7, 42, 3, 5};

// The play screen's set-up of a level: the seed first (QVTool.Rand follows it), then Reset.
inline void SetUpLevel(GameManager* gm, const Data::Level* level, int seed) {
  QVCommon::QVTool::SetSeed(seed);
  gm->Reset(level, false);
}

}  // namespace puzzletest
