#include "leveldata/Records.h"

#include <nlohmann/json.hpp>

namespace Data {
namespace {

// A member of the wrong JSON type keeps the record's default instead of failing the whole record.
void Take(const nlohmann::json& j, const char* name, int& out) {
  auto it = j.find(name);
  if (it != j.end() && it->is_number_integer()) out = it->get<int>();
}
void Take(const nlohmann::json& j, const char* name, bool& out) {
  auto it = j.find(name);
  if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}

// Compact text in member order; std::to_string keeps the integers culture-free.
class Writer {
 public:
  Writer& Add(const char* name, int v) { return Raw(name, std::to_string(v)); }
  Writer& Add(const char* name, bool v) { return Raw(name, v ? "true" : "false"); }
  std::string Done() { return text_ + "}"; }

 private:
  Writer& Raw(const char* name, const std::string& value) {
    text_ += text_.size() > 1 ? ",\"" : "\"";
    text_ += name;
    text_ += "\":";
    text_ += value;
    return *this;
  }
  std::string text_ = "{";
};

}  // namespace

std::string LevelRecord::ToJson() const {
  return Writer()
      .Add("Grade", Grade)
      .Add("Score", Score)
      .Add("Cleared", Cleared)
      .Add("StraightFailCount", StraightFailCount)
      .Done();
}

void LevelRecord::FromJson(const nlohmann::json& j) {
  Take(j, "Grade", Grade);
  Take(j, "Score", Score);
  Take(j, "Cleared", Cleared);
  Take(j, "StraightFailCount", StraightFailCount);
}

std::string ThemeRecord::ToJson() const { return Writer().Add("IsOpened", IsOpened).Done(); }

void ThemeRecord::FromJson(const nlohmann::json& j) { Take(j, "IsOpened", IsOpened); }

std::string GameDataRecord::ToJson() const {
  return Writer()
      .Add("Rated", Rated)
      .Add("TotalClearedLevelCount", TotalClearedLevelCount)
      .Add("StraightWinCount", StraightWinCount)
      .Add("BombUnlocked", BombUnlocked)
      .Add("MoveUnlocked", MoveUnlocked)
      .Add("ScoreUnlocked", ScoreUnlocked)
      .Add("HammerUnlocked", HammerUnlocked)
      .Add("MagicWandUnlocked", MagicWandUnlocked)
      .Add("HoneyBrushUnlocked", HoneyBrushUnlocked)
      .Done();
}

void GameDataRecord::FromJson(const nlohmann::json& j) {
  Take(j, "Rated", Rated);
  Take(j, "TotalClearedLevelCount", TotalClearedLevelCount);
  Take(j, "StraightWinCount", StraightWinCount);
  Take(j, "BombUnlocked", BombUnlocked);
  Take(j, "MoveUnlocked", MoveUnlocked);
  Take(j, "ScoreUnlocked", ScoreUnlocked);
  Take(j, "HammerUnlocked", HammerUnlocked);
  Take(j, "MagicWandUnlocked", MagicWandUnlocked);
  Take(j, "HoneyBrushUnlocked", HoneyBrushUnlocked);
}

}  // namespace Data
