#pragma once
// The JSON text form of the level tree used by the authoring path: "Data.Root" holds the tree and each
// theme's levels live in a linked file named "lv_<theme id>". Writing assigns every record holder its path
// in the tree as key (themes.0, themes.0.levels.3, themes.0.episodes.1, gameData).
#include <memory>
#include <string>
#include <vector>

#include "leveldata/IJsonFileSystem.h"
#include "leveldata/LevelTree.h"
#include "runtime/data/Result.h"

namespace Data {

// Where a text source went wrong: the file (link name, without ".txt"), 1-based line and column.
struct JsonSourceError {
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;
  std::string ToString() const;  // "<file>.txt:<line>:<column>: <message>"
};

class LevelJson {
 public:
  static constexpr const char* kLevelsLinkPattern = "lv_$id$";

  // The main text of the tree (indented); linked files are handed to fs.Write. False (with error) when a link
  // name cannot be formed or a file cannot be written.
  static bool Write(Root& root, const std::string& fileName, IJsonFileSystem& fs, std::string& mainText,
                    std::string* error = nullptr);
  // Reads a tree from its main text, following the file links through fs.Read; each text is refused when
  // larger or deeper than a source may be (kSourceLimits). Fails on the first error, whose text is the
  // located error's ToString(); `where` (when given) receives it with its file, line and column. Members the
  // tree does not know are skipped; when `unknown` is given each one is listed there (a typo in a source
  // would otherwise pass unnoticed).
  static rt::data::Result<std::unique_ptr<Root>> Read(const std::string& mainText, const std::string& fileName,
                                                      IJsonFileSystem& fs, JsonSourceError* where = nullptr,
                                                      std::vector<JsonSourceError>* unknown = nullptr);

  // Link name of a theme: the pattern with $field$ replaced; empty (with error) when the field is unknown or
  // the name would leave the text folder.
  static std::string LinkName(const std::string& pattern, const Theme& theme, std::string* error = nullptr);

  // Gives every record holder its path in the tree as key, as Write does.
  static void AssignKeys(Root& root);
  // The record keys: a holder's path in the tree.
  static constexpr const char* kGameDataKey = "gameData";
  static std::string ThemeKey(size_t theme);  // "themes.<t>"
  static std::string LevelKey(size_t theme, size_t level);  // "themes.<t>.levels.<l>"
  static std::string EpisodeKey(size_t theme, size_t episode);  // "themes.<t>.episodes.<e>"

  // A name that stays inside its folder when it becomes part of a path: not empty, no path separator, no "..".
  static bool IsPlainFileName(const std::string& name);

  // Line and column (1-based) of a byte offset.
  static void LineColumn(const std::string& text, size_t offset, int& line, int& column);
  // Byte offset of the value at a path of member names and array indices ("3" selects element 3), or the
  // offset of the deepest part found.
  static size_t Locate(const std::string& text, const std::vector<std::string>& path);
};

}  // namespace Data
