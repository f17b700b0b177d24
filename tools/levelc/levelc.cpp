// levelc <source folder> <output folder> <set>...
//   Reads each set's JSON tree ("<source>/<set>/Data.Root.txt" and its linked level files), checks every level
//   (its arrays and codes, each information text as its kind reads it, and the information across cells: belts,
//   portal pairs, cave and boss blocks, picture placements), gives every record holder its path key and writes
//   "<output>/Data.Root.<set>.bin". Every problem is printed
//   as "<file>:<line>:<column>: error: <text>" and fails the run. Sets other than MASTER must fit the master
//   (no theme or level position the master lacks), because they replace master levels in place.
// levelc --resave <source folder> <set>
//   Rewrites a set's sources in the writer's own layout (all members, path keys).
// levelc --package <source folder> <set> <max level>
//   Recuts a set's levels into episodes of 20 and themes of two episodes, titled from
//   "<source>/episodeSettings.txt", and rewrites its sources.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>

#include "leveldata/DataBuilder.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/DataContainer.h"
#include "leveldata/FolderFileSystem.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/LevelJson.h"
#include "leveldata/PackageManager.h"

namespace {

struct Report {
  int errors = 0;
  void At(const std::string& path, int line, int column, const std::string& text) {
    std::cerr << path << ":" << line << ":" << column << ": error: " << text << "\n";
    ++errors;
  }
};

std::shared_ptr<Data::FolderFileSystem> UseSet(const std::string& sources, const std::string& set) {
  auto fs = std::make_shared<Data::FolderFileSystem>(sources + "/" + set);
  Data::JsonFileSystem::SetFileSystem(fs);
  Root::SetPostfix(set);
  return fs;
}

std::unique_ptr<Data::Root> LoadSet(const std::string& sources, const std::string& set, Report& report) {
  auto fs = UseSet(sources, set);
  if (!fs->Read(Root::kTypeName)) {
    report.At(fs->FilePath(Root::kTypeName), 1, 1, "the data set's tree file does not exist");
    return nullptr;
  }
  Data::JsonSourceError error;
  std::vector<Data::JsonSourceError> unknown;
  auto root = Root::Load(&error, &unknown);
  if (!root) {
    report.At(fs->FilePath(error.file), error.line, error.column, error.message);
    return nullptr;
  }
  // A member the game never reads is almost always a misspelt one.
  for (const auto& u : unknown) report.At(fs->FilePath(u.file), u.line, u.column, u.message);
  Data::LevelJson::AssignKeys(*root);
  // Every level's problems, placed at the member in its linked file.
  for (auto& theme : root->themes) {
    std::string why;
    std::string link = Data::LevelJson::LinkName(Data::LevelJson::kLevelsLinkPattern, *theme, &why);
    auto text = link.empty() ? std::nullopt : fs->Read(link);
    for (size_t l = 0; l < theme->levels.size(); ++l) {
      Data::Level& level = *theme->levels[l];
      Data::LevelChecker::FillAbsentCellArrays(level);
      auto problems = Data::LevelChecker::CheckAndRepair(level);
      // The information across cells, once every text on its own was read (or its cell made ordinary).
      auto across = Data::LevelChecker::CheckInfoTexts(level);
      problems.insert(problems.end(), across.begin(), across.end());
      for (const auto& problem : problems) {
        int line = 1, column = 1;
        if (text) {
          std::vector<std::string> path = {std::to_string(l), problem.member};
          if (problem.element >= 0) path.push_back(std::to_string(problem.element));
          size_t at = Data::LevelJson::Locate(*text, path);
          Data::LevelJson::LineColumn(*text, at, line, column);
        }
        report.At(fs->FilePath(link.empty() ? Root::kTypeName : link), line, column, problem.text);
      }
    }
    // Summed in 64 bits: counts near the largest int must not wrap round into a sum that looks small.
    std::int64_t sum = 0;
    for (auto& episode : theme->episodes) {
      const std::string& text = episode->count;
      int count = -1;
      const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), count);
      if (fault != std::errc() || end != text.data() + text.size() || count < 0) {
        report.At(fs->FilePath(Root::kTypeName), 1, 1, "theme " + theme->id + ": episode count \"" + text + "\" is not a number");
        continue;
      }
      sum += count;
    }
    if (sum > theme->LevelCount())
      report.At(fs->FilePath(Root::kTypeName), 1, 1, "theme " + theme->id + ": its episodes count more levels than it has");
  }
  return root;
}

void CheckFitsMaster(const Data::Root& set, const Data::Root& master, const std::string& path, Report& report) {
  if (set.themes.size() > master.themes.size())
    report.At(path, 1, 1, "the set has more themes than the master");
  for (size_t t = 0; t < set.themes.size() && t < master.themes.size(); ++t)
    if (set.themes[t]->LevelCount() > master.themes[t]->LevelCount())
      report.At(path, 1, 1, "theme " + std::to_string(t) + " of the set has more levels than the master's");
}

int Compile(const std::string& sources, const std::string& out, const std::vector<std::string>& sets) {
  Report report;
  std::map<std::string, std::unique_ptr<Data::Root>> roots;
  for (const auto& set : sets) roots[set] = LoadSet(sources, set, report);
  auto master = roots.find(DataSetLoader::MASTER_NAME);
  for (auto& [set, root] : roots)
    if (root && master != roots.end() && master->second && set != DataSetLoader::MASTER_NAME)
      CheckFitsMaster(*root, *master->second, sources + "/" + set + "/" + Root::kTypeName + ".txt", report);
  if (report.errors > 0) {
    std::cerr << "levelc: " << report.errors << " problem(s) in the level sources\n";
    return 1;
  }
  for (auto& [set, root] : roots) {
    Root::SetPostfix(set);
    if (!Root::SaveBinary(root.get(), out)) return 1;
    // The written resource must read back as the same tree.
    std::FILE* f = std::fopen((out + "/" + Root::ResourceName(set)).c_str(), "rb");
    std::string bytes;
    if (f) {
      char buffer[65536];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
      std::fclose(f);
    }
    auto back = Data::DataBuilder::DeserializeRoot(bytes);
    if (!back || !(*back)->SameDefinition(*root)) {
      std::cerr << "levelc: " << Root::ResourceName(set) << " does not read back as its source tree\n";
      return 1;
    }
    std::cout << "levelc: " << Root::ResourceName(set) << ": " << root->TotalLevelCount() << " levels, "
              << bytes.size() << " bytes\n";
  }
  return 0;
}

int Resave(const std::string& sources, const std::string& set) {
  Report report;
  auto root = LoadSet(sources, set, report);
  if (!root || report.errors > 0) return 1;
  UseSet(sources, set);
  return Root::Save(root.get()) ? 0 : 1;
}

int Package(const std::string& sources, const std::string& set, int maxLevel) {
  UseSet(sources, set);
  Data::PackageManager pm;
  pm.textFolder = sources;
  pm.dataSetName = set;
  rt::Log::SetStderr(true);  // its dialog and errors are the tool's output here
  return pm.MakeDataRoot(maxLevel) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  rt::Log::SetStderr(false);  // the tool prints its own findings
  if (args.size() == 3 && args[0] == "--resave") return Resave(args[1], args[2]);
  if (args.size() == 4 && args[0] == "--package") return Package(args[1], args[2], std::atoi(args[3].c_str()));
  if (args.size() < 3) {
    std::cerr << "usage: levelc <source folder> <output folder> <set>...\n"
                 "       levelc --resave <source folder> <set>\n"
                 "       levelc --package <source folder> <set> <max level>\n";
    return 2;
  }
  return Compile(args[0], args[1], std::vector<std::string>(args.begin() + 2, args.end()));
}
