#pragma once
// The templates of the rockets (pieces, volley, box), the yeti cave with its coin bag and yeti balls,
// and the boss (cells, figure, effects, damage number, health bar). Registered with the other board
// templates (PuzzlePrefabs::RegisterAll).
#include <string_view>

namespace PuzzlePrefabs {

// The atlas of these templates' sprites (assets/art/boss.json).
inline constexpr std::string_view kBossAtlas = "boss";

void RegisterBossTemplates();

}  // namespace PuzzlePrefabs
