#pragma once
// The texts of the settings, rating and small popups, by key, from their own string table "PopupsText"
// (a key row, then one row per language, read with the framework's bounded table parser in the device's
// language). A key the table lacks, or leaves empty, is shown in English and logged once, so a table
// that misses a text never leaves a popup blank or showing a key.
#include <string>
#include <string_view>

#include "runtime/Behaviour.h"

namespace rt::tk {
class TextMesh;
}

namespace PopupText {

inline constexpr std::string_view kTable = "PopupsText";

// The text of `key` in the device's language, else `english`.
std::string Get(std::string_view key, std::string_view english);
// Takes a table's text in place of the shipped table; false (and logged) when it cannot be read, which
// leaves every text in English.
bool Load(std::string_view csv);

}  // namespace PopupText

// A text mesh (and its shadow copy) that shows a key of the table: written whenever its popup shows, so a
// popup follows the table as it stands when it opens. With `maxWidth` above 0 the text is shrunk to fit.
class PopupTextLabel : public rt::Behaviour {
  RT_COMPONENT(PopupTextLabel, rt::Behaviour, "PopupTextLabel")

 public:
  PopupTextLabel() = default;

  std::string key;
  std::string english;
  float height = 0.4f;
  float maxWidth = 0.f;

  void Refresh();
  void OnEnable() override { Refresh(); }
};
