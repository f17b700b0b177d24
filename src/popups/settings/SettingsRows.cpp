/*
 * Assembles one settings row from SmallKit pieces under a fresh object, so its parts are placed
 * relative to the row and move with it.
 */
#include "popups/settings/SettingsRows.h"

#include "popups/settings/SettingSwitch.h"
#include "popups/small/SmallKit.h"

namespace SettingsRows {

SettingSwitch* SwitchRow(rt::Transform* form, const std::string& name, std::string_view icon, std::string_view key,
                         std::string_view english, float y, rt::GameObject* target, std::string method) {
  rt::GameObject* row = rt::GameObject::Create(name + "Row", form);
  row->transform()->SetLocalPosition({0.f, y, 0.f});
  rt::Transform* t = row->transform();
  SmallKit::Sliced(t, "plate", "row_plate", {460.f, 100.f}, {0.f, 0.f, 0.2f});
  SmallKit::Sprite(t, "icon", icon, {-1.78f, 0.02f, -0.1f}, 0.78f);
  // The last argument caps the width at 1.9: a longer translation is shrunk to fit instead of
  // running on towards the switch at x 1.45.
  SmallKit::Label(t, "label", key, english, {-0.3f, 0.f, -0.1f}, 0.36f, PopupKit::kInk, true, false, 1.9f);
  return SettingSwitch::Build(t, name, {1.45f, 0.f, -0.2f}, target, std::move(method));
}

}  // namespace SettingsRows
