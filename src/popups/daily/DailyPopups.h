#pragma once
// Registers the daily rewards' popups ("Day7RewardPopup", "DailySpinPopup") and their pooled coin.
void RegisterDailyPopups();
