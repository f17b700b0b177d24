#pragma once
// The layout of the editor's screen, built under the handler's member: a canvas in front of the member's
// camera, the 9 × 9 grid (cell (0, 0) bottom left), the palettes, the goals panel, the load and save panel
// and the lines that say what the editor is doing. Wide screens put the panels beside the board, tall
// ones below it.
class LevelEditorSceneHandler;

namespace EditorLayout {

// The distance from one cell's centre to the next, and a cell's size, in canvas units.
inline constexpr float kCellSize = 64.f;

void Build(LevelEditorSceneHandler& handler);

}  // namespace EditorLayout
