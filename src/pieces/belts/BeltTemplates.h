#pragma once
// The templates of the conveyor cells ("ConveyorPanel1"), the creator cells (one per creator kind,
// "CreatorPanel1" ...) and the portals ("PortalA", "PortalB"). Registered with the other board
// templates (PuzzlePrefabs::RegisterAll).
#include <string_view>

namespace PuzzlePrefabs {

// The atlas of their sprites (assets/art/belts.json).
inline constexpr std::string_view kBeltsAtlas = "belts";

void RegisterBeltTemplates();

}  // namespace PuzzlePrefabs
