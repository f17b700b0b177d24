#pragma once
// Registers the small popups ("UpdatePopup", "ExitPopup", "ConnectionErrorPopup", "RewardPopup",
// "HowToPlayPopup") with the screen catalogue, and with them the settings and the rating families
// (RegisterSettingsPopups, RegisterRatingPopups): the layer's registration calls this one function for
// the three.
void RegisterSmallPopups();
