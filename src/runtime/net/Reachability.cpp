/*
 * Answers the reachability question from two sources: an override held in an atomic, which wins,
 * and otherwise the environment. The registered reset clears the override.
 */
#include "runtime/net/Reachability.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "runtime/Reset.h"

namespace rt::net {
namespace {

// -1: no override.
std::atomic<int> g_override{-1};

// Unset, "lan" and unknown text all give ViaLocalArea; the comparison is exact, so "None" counts
// as unknown.
NetworkReachability FromEnvironment() {
  const char* value = std::getenv("NIB_REACHABILITY");
  if (!value) return NetworkReachability::ViaLocalArea;
  std::string_view v(value);
  if (v == "none") return NetworkReachability::NotReachable;
  if (v == "carrier") return NetworkReachability::ViaCarrier;
  return NetworkReachability::ViaLocalArea;
}

const bool kReset = RegisterReset(Layer::Runtime, "Reachability", [] { SetReachabilityOverride(std::nullopt); });

}  // namespace

NetworkReachability Reachability() {
  int forced = g_override.load(std::memory_order_acquire);
  // NotReachable is 0, so the test must include zero.
  if (forced >= 0) return static_cast<NetworkReachability>(forced);
  // Read once, on the first call without an override; later changes to the variable have no
  // effect.
  static const NetworkReachability fromEnvironment = FromEnvironment();
  return fromEnvironment;
}

void SetReachabilityOverride(std::optional<NetworkReachability> value) {
  g_override.store(value ? static_cast<int>(*value) : -1, std::memory_order_release);
}

const char* ReachabilityName(NetworkReachability value) {
  switch (value) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ViaCarrier:
      return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ViaLocalArea:
      return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

}  // namespace rt::net
