#pragma once
// Registers the title screen "MainScene" with the screen catalogue.
void RegisterTitleScreens();
