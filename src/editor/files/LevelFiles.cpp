/*
 * Finds a level by its number across a data set's themes, reads it, and puts an edited one back
 * into its theme's file. Read and Write both start from Locate, which walks the set's tree and
 * asks LevelCount for the size of each theme's list until the number falls inside one.
 * ReadThemeText turns file text into levels for both of them, and CompilerProblems checks a level
 * against the text that holds it or would hold it. Write hands the finished text to WriteWhole
 * only after those checks and a read-back. The counts kept in counts_ are the only results
 * remembered between calls.
 */
#include "editor/files/LevelFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "leveldata/JsonBounds.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/LevelJson.h"
#include "leveldata/LevelText.h"
#include "leveldata/MemoryFileSystem.h"
#include "leveldata/TextFile.h"

namespace {

template <class T>
using R = rt::data::Result<T>;

// Serves both as the link in the small tree built below and as the key of the in-memory file, so
// the two cannot drift apart.
constexpr const char* kLink = "lv_level";

std::string Located(const std::string& file, const std::string& text, size_t offset, const std::string& what) {
  int line = 1, column = 1;
  Data::LevelJson::LineColumn(text, offset, line, column);
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
}

// A theme's file read as the compiler reads a linked file, into its levels.
R<std::vector<std::unique_ptr<Data::Level>>> ReadThemeText(const std::string& file, const std::string& text) {
  using Out = R<std::vector<std::unique_ptr<Data::Level>>>;
  // The reader takes a whole tree, so the text is offered as the linked file of a tree with a
  // single theme. Nothing is read from the disk here: the caller has the text already, and Write
  // also passes text that is not in any file yet.
  Data::MemoryFileSystem fs;
  fs.files[kLink] = text;
  Data::JsonSourceError where;
  std::vector<Data::JsonSourceError> unknown;
  auto root = Data::LevelJson::Read(std::string("{\"themes\": [{\"id\": \"level\", \"levels\": \"") + kLink + "\"}]}",
                                    "Data.Root", fs, &where, &unknown);
  if (!root)
    return Out::Fail(file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": " + where.message);
  // The compiler refuses a member no level has; a level saved without it would lose it silently.
  if (!unknown.empty())
    return Out::Fail(file + ":" + std::to_string(unknown[0].line) + ":" + std::to_string(unknown[0].column) + ": " +
                     unknown[0].message);
  // The tree above has exactly one theme, hence themes[0]. The levels are moved out because the
  // tree that owns them ends with this function.
  std::vector<std::unique_ptr<Data::Level>> levels;
  for (auto& level : root.value()->themes[0]->levels) levels.push_back(std::move(level));
  return Out::Ok(std::move(levels));
}

std::optional<std::string> ReadFile(const std::string& path) { return Data::ReadTextFile(path); }

// Replaces the file whole: the text goes to a file beside it, reaches the disk, then takes its name.
R<bool> WriteWhole(const std::string& path, const std::string& text) {
  // The temporary file lies in the same folder, so the rename stays within one file system and
  // swaps the old file for the new one in a single step.
  const std::string temporary = path + ".editor-save";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return R<bool>::Fail("cannot write " + path + ": " + std::strerror(errno));
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Each call stands to the left of "&& ok" so that it runs even after an earlier failure; above
  // all, fclose must run in every case.
  ok = std::fflush(f) == 0 && ok;
  // Without the fsync, a crash soon after the rename could leave the file's name on text that had
  // not reached the disk.
  ok = ::fsync(::fileno(f)) == 0 && ok;
  // Kept now because fclose may overwrite errno.
  const int error = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    // With ok still true it was the rename that failed, and errno is its own. It is read before
    // remove, which can set errno too.
    const int why = ok ? errno : error;
    std::remove(temporary.c_str());
    return R<bool>::Fail("cannot write " + path + ": " + std::strerror(why));
  }
  return R<bool>::Ok(true);
}

}  // namespace

// The name becomes part of a path in Locate, so this check comes before any file access there.
// "set_2-b" passes; "a/b", "..", an empty name and one of 65 characters do not. The cast is needed
// because isalnum is undefined for negative char values.
bool LevelFiles::IsSetName(const std::string& set) {
  if (set.empty() || set.size() > 64) return false;
  for (char c : set)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// Counts the entries of a theme's list, parsing the file only when its size or its time of last
// change differs from the remembered ones. Failures are not remembered, so the next call tries
// again.
R<int> LevelFiles::LevelCount(const std::string& file) {
  std::error_code ec;
  // Size and time are taken before the text is read. If the file changes in between, the count is
  // stored under the old time and the next call counts afresh.
  const auto size = std::filesystem::file_size(file, ec);
  const auto stamp = ec ? 0 : std::filesystem::last_write_time(file, ec).time_since_epoch().count();
  if (ec) return R<int>::Fail("the level file " + file + " does not exist");
  auto cached = counts_.find(file);
  if (cached != counts_.end() && cached->second.size == size && cached->second.stamp == stamp)
    return R<int>::Ok(cached->second.count);
  auto text = ReadFile(file);
  if (!text) return R<int>::Fail("cannot read " + file);
  auto list = rt::data::ParseJson(*text, Data::kSourceLimits);
  if (!list) return R<int>::Fail(file + ":" + std::to_string(list.error().line) +
                                 ":" + std::to_string(list.error().column) + ": " + list.error().message);
  if (!list->is_array()) return R<int>::Fail(file + ":1:1: the levels must be a list");
  const int count = static_cast<int>(list->size());
  counts_[file] = Counted{size, static_cast<std::int64_t>(stamp), count};
  return R<int>::Ok(count);
}

// Walks the themes in tree order, with `before` holding the number of levels in the themes already
// passed. With themes of 10 and 8 levels, number 13 is past the first (13 > 10), then 13 <= 10 + 8
// gives theme 1, index 13 - 10 - 1 = 2. Themes after the match are not looked at, so a fault in
// one of them does not stop the search.
R<LevelFiles::Place> LevelFiles::Locate(const std::string& set, int globalNumber) {
  if (!IsSetName(set)) return R<Place>::Fail("\"" + set.substr(0, 32) + "\" is not the name of a data set");
  const std::string setFolder = folder_ + "/" + set;
  const std::string treeFile = setFolder + "/Data.Root.txt";
  auto treeText = ReadFile(treeFile);
  if (!treeText) return R<Place>::Fail("there is no data set " + set + " in " + folder_ + " (no " + treeFile + ")");
  auto tree = rt::data::ParseJson(*treeText, Data::kSourceLimits);
  if (!tree) return R<Place>::Fail(treeFile + ":" + std::to_string(tree.error().line) + ":" +
                                   std::to_string(tree.error().column) + ": " + tree.error().message);
  const auto themes = tree->find("themes");
  if (!tree->is_object() || themes == tree->end() || !themes->is_array())
    return R<Place>::Fail(treeFile + ": the tree has no list of themes");
  // Without this, 0 or a negative number would match the first theme and give a negative index.
  if (globalNumber < 1) return R<Place>::Fail("level " + std::to_string(globalNumber) + " does not exist: levels count from 1");
  int before = 0;
  for (size_t t = 0; t < themes->size(); ++t) {
    const auto& theme = (*themes)[t];
    const auto levels = theme.is_object() ? theme.find("levels") : theme.end();
    if (!theme.is_object() || levels == theme.end() || !levels->is_string())
      return R<Place>::Fail(treeFile + ": theme " + std::to_string(t) + " has no file of levels");
    const std::string link = levels->get<std::string>();
    // The link comes from the tree file and is joined to the folder below, so it must not be able
    // to lead out of it.
    if (!Data::LevelJson::IsPlainFileName(link))
      return R<Place>::Fail(treeFile + ": theme " + std::to_string(t) + " links \"" + link.substr(0, 32) +
                            "\", which is not a plain file name");
    const std::string file = setFolder + "/" + link + ".txt";
    auto count = LevelCount(file);
    if (!count) return R<Place>::Fail(count.error());
    if (globalNumber <= before + *count) {
      Place p;
      p.theme = static_cast<int>(t);
      p.index = globalNumber - before - 1;
      p.file = file;
      p.key = Data::LevelJson::LevelKey(t, static_cast<size_t>(p.index));
      return R<Place>::Ok(p);
    }
    before += *count;
  }
  return R<Place>::Fail("the data set " + set + " has " + std::to_string(before) + " levels; there is no level " +
                        std::to_string(globalNumber));
}

R<LevelFiles::Loaded> LevelFiles::Read(const std::string& set, int globalNumber) {
  auto place = Locate(set, globalNumber);
  if (!place) return R<Loaded>::Fail(place.error());
  auto text = ReadFile(place->file);
  if (!text) return R<Loaded>::Fail("cannot read " + place->file);
  // Reading a theme's whole file costs milliseconds; the one level asked for is read alone from its
  // extent in the file. A refusal is read again from the whole file, so that its line and column (and
  // the check that the file still holds the level) are the file's own.
  std::unique_ptr<Data::Level> level;
  size_t begin = 0, end = 0;
  // The element's own text in brackets is a list of one, which ReadThemeText takes like a whole
  // file. Other levels of the theme are not read on this path, so one that the reader refuses does
  // not keep this one from loading.
  if (Data::LevelText::ElementExtent(*text, static_cast<size_t>(place->index), begin, end)) {
    auto one = ReadThemeText(place->file, "[" + text->substr(begin, end - begin) + "]");
    if (one && one->size() == 1) level = std::move(one.value()[0]);
  }
  if (!level) {
    auto levels = ReadThemeText(place->file, *text);
    if (!levels) return R<Loaded>::Fail(levels.error());
    // The index rests on the count made in Locate, and the file may have become shorter since.
    if (place->index >= static_cast<int>(levels->size()))
      return R<Loaded>::Fail(place->file + " changed while it was read; load the level again");
    level = std::move(levels.value()[static_cast<size_t>(place->index)]);
  }
  Loaded out;
  out.level = std::move(level);
  // The key comes from Locate, because the tree in ReadThemeText knows nothing of the level's real
  // theme or index.
  out.level->key = place->key;
  out.place = *place;
  out.problems = CompilerProblems(*out.level, place->key, place->file, *text, static_cast<size_t>(place->index));
  return R<Loaded>::Ok(std::move(out));
}

// Checks a copy, since the checker fills in and repairs what it is given while the caller's level
// must stay as it is. Each problem is then traced to a position in fileText.
std::vector<std::string> LevelFiles::CompilerProblems(const Data::Level& level, const std::string& key,
                                                      const std::string& filePath, const std::string& fileText,
                                                      size_t index) {
  auto copy = level.CloneDefinition();
  copy->key = key;
  Data::LevelChecker::FillAbsentCellArrays(*copy);
  auto problems = Data::LevelChecker::CheckAndRepair(*copy);
  auto across = Data::LevelChecker::CheckInfoTexts(*copy);
  problems.insert(problems.end(), across.begin(), across.end());
  std::vector<std::string> out;
  for (const auto& problem : problems) {
    // The path leads from the list down to the fault: element 1 of "blockers" in the level at
    // index 3 gives 3, blockers, 1. A negative element means the member as a whole, and the path
    // ends there.
    std::vector<std::string> path = {std::to_string(index), problem.member};
    if (problem.element >= 0) path.push_back(std::to_string(problem.element));
    out.push_back(Located(filePath, fileText, Data::LevelJson::Locate(fileText, path), "error: " + problem.text));
  }
  return out;
}

// Checks come in a fixed order: the present file must read, the new level must pass the compiler's
// checks, it must differ from the one in the file, and the new text must read back. Only then is
// the disk touched. The whole theme is read here, so another level that does not read blocks the
// save as well.
R<std::string> LevelFiles::Write(const std::string& set, int globalNumber, const Data::Level& level) {
  auto place = Locate(set, globalNumber);
  if (!place) return R<std::string>::Fail(place.error());
  // The file as it is now: another save may have changed it since the level was read.
  auto text = ReadFile(place->file);
  if (!text) return R<std::string>::Fail("cannot read " + place->file);
  auto levels = ReadThemeText(place->file, *text);
  if (!levels) return R<std::string>::Fail("the level file does not read; nothing was written: " + levels.error());
  const size_t index = static_cast<size_t>(place->index);
  size_t begin = 0, end = 0;
  if (index >= levels->size() || !Data::LevelText::ElementExtent(*text, index, begin, end))
    return R<std::string>::Fail(place->file + " has no level at place " + std::to_string(index));

  auto saved = level.CloneDefinition();
  saved->key.clear();  // the key is the level's place in the tree, never written
  // Only the bytes from begin up to end are exchanged; the text before and after is copied as it
  // stands.
  const std::string written =
      text->substr(0, begin) + Data::LevelText::LevelSource(*saved, 2) + text->substr(end);
  // Checked against the new text, so the positions in the messages belong to what would have been
  // written, not to the present file.
  auto problems = CompilerProblems(*saved, place->key, place->file, written, index);
  if (!problems.empty()) {
    std::string message = "the level compiler refuses the level; nothing was written: " + problems[0];
    if (problems.size() > 1) message += " (and " + std::to_string(problems.size() - 1) + " more)";
    return R<std::string>::Fail(message);
  }
  // An unchanged level ends here with success, leaving the file and its time of change alone.
  Data::Level& current = *levels.value()[index];
  if (current.SameDefinition(*saved))
    return R<std::string>::Ok("level " + std::to_string(globalNumber) + " is as the file has it; nothing to write");
  // The new text must read back as exactly this level before it replaces the old one.
  auto back = ReadThemeText(place->file, written);
  if (!back || back->size() != levels->size() || !(*back)[index]->SameDefinition(*saved))
    return R<std::string>::Fail("the level does not read back as it was written; nothing was written");
  auto done = WriteWhole(place->file, written);
  if (!done) return R<std::string>::Fail(done.error() + "; nothing was written, the level is still in the editor");
  return R<std::string>::Ok("saved level " + std::to_string(globalNumber) + " to " + place->file);
}
