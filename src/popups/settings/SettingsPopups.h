#pragma once
// Registers "SettingPopup" and "PausePopup" with the screen catalogue.
void RegisterSettingsPopups();
