// The art recipes: a recipe file's JSON read (comments allowed, as the tool reads it), the collection
// parsed and every sprite drawn with cairo. A bad recipe must end in the tool's own error, never in a
// crash, a leak or an endless draw.
#include <cairo.h>

#include <filesystem>

#include "../tools/artgen/Painter.h"
#include "../tools/artgen/Recipe.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(NIB_FUZZ_SOURCE) + "/assets/art"))
    if (entry.path().extension() == ".json") seeds.push_back(nibfuzz::ReadFile(entry.path().string()));
  nibfuzz::Start(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  artgen::Json root = artgen::Json::parse(text, nullptr, false, true);
  if (root.is_discarded()) return 0;
  try {
    const artgen::Collection collection = artgen::ParseCollection(root, "fuzz");
    // The sizes are bounded by the recipe format; a few sprites a run keep each input quick.
    long pixels = 0;
    for (const auto& sprite : collection.sprites) {
      pixels += static_cast<long>(sprite.width) * sprite.height;
      if (pixels > 4L << 20) break;
      cairo_surface_t* surface = nullptr;
      try {
        surface = artgen::DrawSprite(collection, sprite);
      } catch (const std::exception&) {
      }
      if (surface) cairo_surface_destroy(surface);
    }
  } catch (const std::exception&) {
    // The tool reports these as the recipe's faults.
  }
  return 0;
}
