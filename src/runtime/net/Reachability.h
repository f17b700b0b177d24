#pragma once
// Whether the device has a network, as mobile platforms report it. The desktop has no such report: it
// answers ViaLocalArea unless told otherwise, by SetReachabilityOverride (tests) or by the environment
// variable NIB_REACHABILITY = "none" | "carrier" | "lan" (to try the game's offline paths by hand).
#include <optional>

namespace rt::net {

enum class NetworkReachability { NotReachable = 0, ViaCarrier = 1, ViaLocalArea = 2 };

NetworkReachability Reachability();
// None returns to the platform's own answer.
void SetReachabilityOverride(std::optional<NetworkReachability> value);

const char* ReachabilityName(NetworkReachability value);

}  // namespace rt::net
