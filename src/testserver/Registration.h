#pragma once
// Registers the test-automation server's components and the classes and members it may inspect.
// The program calls it once at start, before the first engine scene; tests call it after the reset
// (rt::ResetAll clears the screen catalogue). Registering again is harmless. Registration lives here, in
// a function, never in static initialisers, which the linker drops from a static library.
void RegisterTestServerLayer();
