#pragma once
// The editor's palettes: one entry per piece kind and per panel kind of the level data (an entry may serve
// several codes: the creator and its variants, the cake's four quarters), the two turning plates, and the
// layers' tools (shade, portal ends, blockers, the treasure and penguin marks, pictures). Each entry shows
// the board's own picture of its kind; its variants (colours, strengths, sub-kinds) sit on a panel of
// buttons that a long press or a right click opens.
#include <string>

namespace rt {
class Transform;
}
class LevelEditorSceneHandler;

namespace EditorPalettes {

// Builds the entries in a grid inside a `width` wide area under `container` (section titles included),
// their variant panels under `flyouts` (drawn over everything else; `origin` is where the container's
// top-left corner stands in the flyouts' space), the images cells take from the entries under `store` (off
// the canvas), and fills the handler's palettes. Returns the height the grid used.
float Build(LevelEditorSceneHandler& handler, rt::Transform* container, rt::Transform* flyouts, rt::Transform* store,
            float originX, float originY, float width);

}  // namespace EditorPalettes
