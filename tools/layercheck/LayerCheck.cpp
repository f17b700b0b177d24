/*
 * Finds quoted includes that point to a later layer, or to test fakes from program code. Check
 * walks src and tests and gives each folder a rank; CheckFolder gathers and sorts its source
 * files; CheckFile compares the rank of each included path's first part with that of the folder.
 * The findings gather in one vector handed down through the calls.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace layercheck {
namespace {

struct Layer {
  const char* folder;
  int rank;
};
// As in the architecture note; engine and pieces are one layer (their calls run both ways).
constexpr Layer kLayers[] = {{"runtime", 0},  {"framework", 1}, {"leveldata", 2}, {"engine", 3},
                             {"pieces", 3},   {"screens", 4},   {"services", 5},  {"app", 6},
                             {"popups", 7},   {"tutorial", 8},  {"testserver", 9}, {"editor", 10}};

bool IsSource(const fs::path& p) {
  auto ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inc";
}

// Without a slash the whole path comes back, so "Foo.h" is looked up as a folder name and gets
// rank -1.
std::string FirstPart(const std::string& path) { return path.substr(0, path.find('/')); }

// Checks one file of a folder whose own rank is `rank`.
void CheckFile(const fs::path& root, const fs::path& file, const std::string& folder, int rank, bool inTests,
               std::vector<Violation>& out) {
  // Static, so the pattern is built once and not for each file. Includes in angle brackets do not
  // match.
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::ifstream in(file);
  std::string text;
  int line = 0;
  std::string rel = fs::relative(file, root).generic_string();
  while (std::getline(in, text)) {
    ++line;
    std::smatch m;
    if (!std::regex_search(text, m, include)) continue;
    std::string path = m[1];
    std::string first = FirstPart(path);
    int target = RankOf(first);
    if (target < 0) continue;  // a file beside this one, a generated or a library header
    // Equal ranks pass: engine and pieces are both 3, and 3 > 3 is false.
    if (target > rank) {
      out.push_back({rel, line, path, first + " comes after " + folder + " in the layer order"});
      continue;
    }
    // A search from position 0 backwards can match at the start only, so this is a prefix test.
    bool fakes = path.rfind(first + "/testing/", 0) == 0;
    bool inFakes = rel.find("/testing/") != std::string::npos;  // fakes may build on fakes
    if (fakes && !inTests && !inFakes)
      out.push_back({rel, line, path, "test-only fakes are for tests, not for the program"});
  }
}

void CheckFolder(const fs::path& root, const fs::path& dir, const std::string& folder, int rank, bool inTests,
                 std::vector<Violation>& out) {
  std::error_code ec;
  std::vector<fs::path> files;
  // The error code overloads end the walk on an error instead of throwing.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && IsSource(it->path())) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) CheckFile(root, f, folder, rank, inTests, out);
}

}  // namespace

int RankOf(const std::string& folder) {
  for (const Layer& l : kLayers)
    if (folder == l.folder) return l.rank;
  return -1;
}

std::vector<Violation> Check(const fs::path& root) {
  std::vector<Violation> out;
  std::error_code ec;
  for (const char* area : {"src", "tests"}) {
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(root / area, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory()) folders.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the report the same from run to run.
    std::sort(folders.begin(), folders.end());
    bool inTests = std::string(area) == "tests";
    for (const auto& dir : folders) {
      std::string folder = dir.filename().string();
      int rank = RankOf(folder);
      // "support" is no layer and would be skipped below; rank 0 lets it include the runtime only.
      if (inTests && folder == "support") rank = 0;
      if (inTests && (folder == "app" || folder == "tools")) continue;  // the whole program and the tools
      if (rank < 0) continue;
      CheckFolder(root, dir, folder, rank, inTests, out);
    }
  }
  return out;
}

std::string Describe(const Violation& v) {
  return v.file + ":" + std::to_string(v.line) + ": includes \"" + v.include + "\": " + v.why;
}

}  // namespace layercheck
