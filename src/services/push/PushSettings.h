#pragma once
// The bound on what one push message may grant: the settings asset "PushSettings".
#include <nlohmann/json_fwd.hpp>

struct PushSettings {
  static constexpr int kDefaultMaxAmount = 5000;
  // The most of one item one message may grant (at least 1).
  int maxAmount = kDefaultMaxAmount;

  static PushSettings FromJson(const nlohmann::json& json);
  static const PushSettings& Current();
  static void Set(PushSettings settings);  // tests; the runtime's reset forgets it
};
