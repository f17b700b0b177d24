#pragma once
// The templates of the board, registered as prefabs under the names the pool takes them by (piece
// skins, panel skins and layers, sticks, markers, effects, the score number), and the controller
// itself: the "GameManager" prefab with its piece-manager and panel-manager objects carrying every
// kind in the level data's code order.
#include <string_view>

#include "pieces/KindTable.h"
#include "runtime/Transform.h"

class GameManager;

namespace PuzzlePrefabs {

// The atlas of the board's own sprites (assets/art/board.json); the piece faces come from "common".
inline constexpr std::string_view kBoardAtlas = "board";
inline constexpr std::string_view kPieceAtlas = "common";
// The burst's particle (assets/art/burst.json), a one-sprite atlas used whole as a particle texture.
inline constexpr std::string_view kBurstAtlas = "burst";
// Shaded floors and sticks come in these many strengths ("Shaded1".., "Blocker1"..).
inline constexpr int kShadedLayers = 3;
inline constexpr int kStickLayers = 4;

// Registers every template (again is harmless).
void RegisterAll();

// What the "GameManager" prefab builds on its root: the managers with every kind (a replacement may put
// its own kind at a code; tests do), the outlines and the controller.
void BuildController(rt::GameObject& root, const KindTable::PieceReplacement& replace);

// Registers the templates and instantiates the controller (awake: registry and cells built).
GameManager* CreatePuzzleBoard(rt::Transform* parent = nullptr);

}  // namespace PuzzlePrefabs
