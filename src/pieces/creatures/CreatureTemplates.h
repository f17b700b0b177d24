#pragma once
// The templates of the creatures and collectibles: penguins and the flying penguin, stones, frogs,
// packages, treasures, mystery pieces, fairies, chameleons, spiral snow and jam jars, with their
// effects. Registered with the other board templates (PuzzlePrefabs::RegisterAll).
#include <string_view>

namespace PuzzlePrefabs {

// The atlas of these templates' sprites (assets/art/creatures.json).
inline constexpr std::string_view kCreatureAtlas = "creatures";

void RegisterCreatureTemplates();

}  // namespace PuzzlePrefabs
