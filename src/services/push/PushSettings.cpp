/*
 * Turns the "PushSettings" asset into one cached bound: the first Current() loads it, later calls
 * reuse it until Set replaces it or the runtime's reset empties the slot.
 */
#include "services/push/PushSettings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "runtime/Reset.h"
#include "runtime/Resources.h"

namespace {
std::optional<PushSettings>& Loaded() {
  static std::optional<PushSettings> settings;
  return settings;
}
const bool kReset = rt::RegisterReset(rt::Layer::Services, "PushSettings", [] { Loaded().reset(); });
}  // namespace

PushSettings PushSettings::FromJson(const nlohmann::json& json) {
  PushSettings s;
  if (!json.is_object()) return s;
  if (auto it = json.find("maxAmount"); it != json.end() && it->is_number_integer()) {
    auto v = it->get<long long>();
    // Anything else leaves the default: 1000000 is taken, while 0 or 1000001 yields 5000.
    if (v >= 1 && v <= 1000000) s.maxAmount = static_cast<int>(v);
  }
  return s;
}

const PushSettings& PushSettings::Current() {
  if (!Loaded()) Loaded() = *rt::Resources::LoadSettings<PushSettings>("PushSettings");
  return *Loaded();
}

void PushSettings::Set(PushSettings settings) { Loaded() = settings; }
