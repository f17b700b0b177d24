#pragma once
// The editor's level files: a level folder holds one folder per data set ("<folder>/<set>/Data.Root.txt",
// the tree, and "lv_<theme id>.txt", each theme's levels), the text trees the level compiler reads. A level
// is found by its global number (1-based over the set's themes in order), read as the compiler reads it,
// and written back in place: the rest of the theme's file keeps every byte, the file is replaced whole
// (a failed write leaves the old file), and a level the compiler would refuse is not written at all.
//
// Only names the files give are joined to the folder, and only plain ones (no separator, no ".."): a
// level's content never steers a path.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "leveldata/LevelTree.h"
#include "runtime/data/Result.h"

class LevelFiles {
 public:
  struct Place {
    int theme = 0;        // in the set's tree
    int index = 0;        // in the theme's list
    std::string file;     // "<folder>/<set>/lv_<theme id>.txt"
    std::string key;      // the level's path key in the tree ("themes.0.levels.3")
  };
  struct Loaded {
    std::unique_ptr<Data::Level> level;
    Place place;
    // What the compiler would refuse in the level as the file has it (an information text that is not
    // JSON, a belt that breaks off, ...), in its words.
    std::vector<std::string> problems;
  };

  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }

  // Where the set's level of that global number stands; the reason when the tree or a theme's file does
  // not read, or there is no such level.
  rt::data::Result<Place> Locate(const std::string& set, int globalNumber);
  // The level as the compiler reads it (its key set to its place).
  rt::data::Result<Loaded> Read(const std::string& set, int globalNumber);
  // Writes the level in place of the one of that global number. Refused, with the compiler's messages
  // ("<file>:<line>:<column>: error: <text>", the first one first), when the build would refuse it; with
  // the reason when the file cannot be read or written. The answer says what was done.
  rt::data::Result<std::string> Write(const std::string& set, int globalNumber, const Data::Level& level);

  // The compiler's objections to a level, each "<file>:<line>:<column>: error: <text>" where the file's
  // text (the level at `index` in it) would hold it; empty when the level would build.
  static std::vector<std::string> CompilerProblems(const Data::Level& level, const std::string& key,
                                                   const std::string& filePath, const std::string& fileText, size_t index);

  // A set's name is a plain folder name of letters, digits, '_' and '-'.
  static bool IsSetName(const std::string& set);

 private:
  struct Counted {
    std::uintmax_t size = 0;
    std::int64_t stamp = 0;
    int count = 0;
  };
  rt::data::Result<int> LevelCount(const std::string& file);

  std::string folder_;
  std::map<std::string, Counted> counts_;  // level counts of theme files, while they stay unchanged
};
