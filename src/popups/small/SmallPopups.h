#pragma once
// Registers the small popups with the screen catalogue ("ExitPopup").
void RegisterSmallPopups();
