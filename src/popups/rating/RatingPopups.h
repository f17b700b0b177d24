#pragma once
// Registers "HavingFunPopup", "RatePopup", "GiveUsFeedbackPopup" and "SendFeedbackPopup" with the screen
// catalogue.
void RegisterRatingPopups();
