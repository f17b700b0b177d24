// artgen --out DIR RECIPE.json...: one atlas (DIR/<name>.png + DIR/<name>.json) per recipe file.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Atlas.h"
#include "Recipe.h"

// Builds one atlas for each recipe path on the command line, catching a failure per recipe so that
// the later ones are still built. Usage faults return 2 before any recipe is loaded, a failed
// recipe makes the final result 1, and help returns 0.
int main(int argc, char** argv) {
  std::filesystem::path out;
  std::vector<std::filesystem::path> recipes;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // With no value after it, "--out" fails this test and ends as an unknown option.
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::cout << "usage: artgen --out DIR RECIPE.json...\n";
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "artgen: unknown option " << a << "\n";
      return 2;
    } else {
      recipes.emplace_back(a);
    }
  }
  if (out.empty() || recipes.empty()) {
    std::cerr << "usage: artgen --out DIR RECIPE.json...\n";
    return 2;
  }
  int failures = 0;
  for (const auto& recipe : recipes) {
    try {
      artgen::BuildAtlas(artgen::LoadCollection(recipe), out);
    } catch (const std::exception& e) {
      std::cerr << "artgen: " << e.what() << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
