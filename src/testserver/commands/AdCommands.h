#pragma once
// The commands that reach the ads: show one of the configuration's ad units, ask the ad manager to show
// an ad, and read the configuration. Ad units come from the configuration only: a network or key the
// configuration does not name is refused.
#include <memory>

#include "testserver/commands/Command.h"

namespace QXH::Requests {

// "adtype" ("banner", "interstitial", "video"), "network", "key1" ("key2" is read by nothing). A banner
// of that network and configured key is made, loaded and shown once loaded; an interstitial of the
// network's configured units is loaded and shown at zone "appium" once loaded; a video is only made.
// Another ad type is logged, and the command answers as always: at once, with the empty text.
class AdShow final : public JobRequest { QXH_COMMAND(AdShow) };

// "mname" ("show_ad"), "p1" ("interstitial" or "video"), "p2" (the zone): asks the ad manager to show
// the ad and answers {"result": "True"} when it was shown (the manager's check passed), else "False".
class CallAdManagerMethod final : public JobRequest { QXH_COMMAND(CallAdManagerMethod) };

// {"config": the configuration's orders and zones, "zoneList": the zones}, as compact JSON text.
class GetAdConfig final : public JobRequest { QXH_COMMAND(GetAdConfig) };
// The empty text.
class GetInterstitialZones final : public JobRequest { QXH_COMMAND(GetInterstitialZones) };
// "audienceNetwork", "admob": read, nothing more.
class SetTestDevice final : public JobRequest { QXH_COMMAND(SetTestDevice) };

// The ad objects AdShow made, kept until the next of their kind replaces them (or the reset).
void ClearShownAds();

}  // namespace QXH::Requests
