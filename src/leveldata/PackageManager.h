#pragma once
// Designer tool: rebuilds the theme and episode structure of a data set's JSON tree so that a level count is
// cut into episodes of 20 levels and themes of two episodes, then saves the tree as JSON.
#include <string>
#include <vector>

#include "runtime/data/Result.h"

namespace Data {

class PackageManager {
 public:
  static constexpr int kLevelsPerEpisode = 20;
  static constexpr int kEpisodesPerTheme = 2;

  struct Episode {
    std::vector<std::string> episodeNames;
  };

  int MaxLevel = 0;
  // The data set whose tree is rebuilt (the preference "DataSet" in the designers' build).
  std::string dataSetName;
  // The text folder holding "episodeSettings.txt" and one folder per data set; while empty, the game's
  // text tree ("<data path>/Data/text").
  std::string textFolder;

  // Rebuilds and saves the tree through the installed JSON file system; false when the episode titles do not
  // match, the source tree cannot be used, or the save fails.
  bool MakeDataRoot(int maxLevel);
  int LoadMaxLevel();
  // The episode-title file: an object whose member episodeNames lists texts.
  static rt::data::Result<Episode> ParseEpisodeSettings(const std::string& text);
  std::string GetDataPath() const;
  std::string TextFolder() const;

 private:
  static bool DisplayDialog(const std::string& title, const std::string& msg, const std::string& ok,
                            const std::string& cancel);
};

}  // namespace Data
