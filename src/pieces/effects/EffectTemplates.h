#pragma once
// The templates of the link, its tokens and the board's effects: the link line's segment and sparkle,
// the guide line, the threshold flash, the token's view and waiting marker, the beams, the frost
// beams and the floating word. Registered with the other board templates (PuzzlePrefabs::RegisterAll).
#include <string_view>

namespace PuzzlePrefabs {

// The atlas of these effects' sprites (assets/art/linefx.json).
inline constexpr std::string_view kEffectAtlas = "linefx";

void RegisterEffectTemplates();

}  // namespace PuzzlePrefabs
