#pragma once
// What the lower layers ask of the ad manager, connected to whichever manager is registered: the screen
// manager's interstitial questions (ScreenServices::SetInterstitialAds) and the platform context's
// resume interstitial and video flag (PlatformServices). Without a manager every answer is "no".
namespace AdManagerScreens {

void Install();
void Uninstall();

}  // namespace AdManagerScreens
