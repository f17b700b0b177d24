#pragma once
// The folder layering of the source tree: a folder of src/ includes only from itself and the folders
// before it (runtime, framework, leveldata, engine and pieces as one layer, screens, services, app,
// popups, tutorial, testserver, editor). A test folder under tests/ keeps its layer's order; tests/support
// serves every test program, so it includes only the runtime. Test-only fakes (src/<layer>/testing/) are
// for tests: no folder of src/ includes them.
#include <filesystem>
#include <string>
#include <vector>

namespace layercheck {

struct Violation {
  std::string file;     // relative to the root, with forward slashes
  int line = 0;         // 1-based
  std::string include;  // the quoted path as written
  std::string why;
};

// The layers in order; folders sharing a rank may include each other.
int RankOf(const std::string& folder);  // -1 for a folder that is not a layer

// Every include of the tree under root (its src/ and tests/ folders) that runs against the order, in
// file and line order.
std::vector<Violation> Check(const std::filesystem::path& root);

// "src/runtime/Foo.cpp:12: includes \"framework/Bar.h\": ..."
std::string Describe(const Violation& v);

}  // namespace layercheck
