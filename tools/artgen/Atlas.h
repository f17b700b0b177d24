#pragma once
// Builds one collection's atlas: draws every sprite, packs them, extrudes their edges into the gutters
// and writes <out>/<collection>.png and <out>/<collection>.json.
#include <filesystem>

#include "Recipe.h"

namespace artgen {

constexpr int kMaxAtlasSide = 4096;  // what every device we target can sample

void BuildAtlas(const Collection& collection, const std::filesystem::path& outDir);

}  // namespace artgen
