#pragma once
// Registers what the screens layer builds by name or installs for the toolkit: the ready-made widgets
// ("widgets/IOSSwitch", "widgets/MessageBlock"), the automatic scrollbar of scrollable areas, and the UI
// manager's once-a-run reports ("firstTouchTime", "firstPressingUIItemTime"), which go to the event
// tracker through PlatformServices::CallLogEvent (the services layer installs the tracker there).
// The program calls it once at start, before RegisterServicesLayer; tests call it after the reset
// (rt::ResetAll unsets the reports' hook). Registering again is harmless. Registration lives here, in a
// function, never in static initialisers, which the linker drops from a static library.
void RegisterScreensLayer();
