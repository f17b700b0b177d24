#pragma once
// The way back from playing the edited level: while the play screen plays it, F2 goes back to the editor,
// and so does the end of the level (any screen the game would go on to after it). The editor is found as
// it was left.
namespace Data {
class Level;
}

namespace PlayReturn {

inline constexpr const char* kObjectName = "LevelEditorPlayReturn";

// Starts watching the play of that level (replacing any earlier watch).
void Watch(const Data::Level* level);
bool Watching();

}  // namespace PlayReturn
