#pragma once
// Registers the level editor's screen and the falling-block prototype's engine scene.
// The program calls it once at start, before the first engine scene; tests call it after the reset
// (rt::ResetAll clears the screen catalogue). Registering again is harmless. Registration lives here, in
// a function, never in static initialisers, which the linker drops from a static library.
void RegisterEditorLayer();
