#pragma once
// The small steps the layered kinds share when they show a hit: a pooled particle at a cell, a sound
// played once, and the level being played.
#include <string_view>

namespace Data {
class Level;
}

class Board;
class ParticlePlayer;

namespace CellEffects {

// A pooled particle player under the controller at the cell's local position, played (on the
// "Default" sorting layer when asked). None when the pool has no such template.
ParticlePlayer* PlayAt(std::string_view name, const Board* bd, bool defaultSortingLayer);
// The clip once, not looped, at pitch 1.
void Sound(std::string_view clip);
// The controller's level, none without a controller or level.
const Data::Level* Level();
// The controller is in PLAY.
bool Playing();

}  // namespace CellEffects
