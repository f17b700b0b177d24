// soundgen --out DIR RECIPE.json...: one "<clip>.wav" in DIR per clip of the recipe files.
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Recipe.h"
#include "Synth.h"

// Returns 2 for a bad command line, 1 when a recipe, the output directory or a clip fails, and 0
// otherwise, help included.
int main(int argc, char** argv) {
  std::filesystem::path out;
  std::vector<std::filesystem::path> recipes;
  const char* usage = "usage: soundgen --out DIR RECIPE.json...\n";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A trailing --out without a value falls through to the unknown option branch; if it is
    // repeated, the last one wins.
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::cout << usage;
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "soundgen: unknown option " << a << "\n" << usage;
      return 2;
    } else {
      recipes.emplace_back(a);
    }
  }
  if (out.empty() || recipes.empty()) {
    std::cerr << usage;
    return 2;
  }

  // Every recipe is read before anything is written, so a clip named in two files is caught.
  std::vector<soundgen::Clip> clips;
  std::map<std::string, std::string> owners;
  int failures = 0;
  for (const auto& recipe : recipes) {
    try {
      for (auto& clip : soundgen::LoadRecipe(recipe)) {
        // emplace keeps an existing entry, so on a clash it->second still names the first clip.
        // Two clips of one file clash in the same way.
        auto [it, fresh] = owners.emplace(clip.name, clip.source);
        if (!fresh) {
          std::cerr << "soundgen: " << clip.source << ": the name is also used by " << it->second << "\n";
          ++failures;
          continue;
        }
        clips.push_back(std::move(clip));
      }
    } catch (const std::exception& e) {
      std::cerr << "soundgen: " << e.what() << "\n";
      // Counted rather than fatal, so one run reports the problems of all recipes.
      ++failures;
    }
  }
  if (failures) return 1;

  std::error_code ec;
  // A directory that already exists is not an error here.
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::cerr << "soundgen: cannot create " << out.string() << ": " << ec.message() << "\n";
    return 1;
  }
  for (const auto& clip : clips) {
    // Caught per clip: one that is too loud is reported and skipped, while the others are still
    // written.
    try {
      auto pcm = soundgen::ToPcm16(clip, soundgen::Render(clip));
      soundgen::WriteWav(out / (clip.name + ".wav"), clip.sampleRate, pcm);
    } catch (const std::exception& e) {
      std::cerr << "soundgen: " << e.what() << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
