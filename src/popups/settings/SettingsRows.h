#pragma once
// A row of the settings and pause popups: a plate with an icon, a label of the popups' table and a switch.
#include <string>
#include <string_view>

#include "runtime/GameObject.h"

class SettingSwitch;

namespace SettingsRows {

// The row "<name>Row" centred at height y; its switch is the object `name` and sends `method` to `target`.
SettingSwitch* SwitchRow(rt::Transform* form, const std::string& name, std::string_view icon, std::string_view key,
                         std::string_view english, float y, rt::GameObject* target, std::string method);

}  // namespace SettingsRows
