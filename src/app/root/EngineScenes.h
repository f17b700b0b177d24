#pragma once
// The game's engine scenes, registered by name: "Start", the program's first scene (nothing but the
// component that loads the next); "Loading", the loading screen; "Play", the main scene with the three
// screen roots and every member of the screen catalogue, the level controller and the application root.
namespace EngineScenes {

inline constexpr const char* kStart = "Start";
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kPlay = "Play";

void Register();
// The body of "Play" (tests build it into a scene of their own).
void BuildPlay();

}  // namespace EngineScenes
