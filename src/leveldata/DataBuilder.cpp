#include "leveldata/DataBuilder.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "leveldata/Data.pb.h"
#include "leveldata/Kinds.h"

namespace Data {
namespace {

using Zeros = DataBuilder::Zeros;

// ---- tree → wire ----

void InfoToWire(const ImpressionInfo& in, Wire::ImpressionInfo& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  if (keep || in.enable) w.set_enable(in.enable);
  if (keep || in.interval != 0) w.set_interval(in.interval);
  if (keep || in.minCount != 0) w.set_mincount(in.minCount);
  if (keep || in.maxCount != 0) w.set_maxcount(in.maxCount);
  if (keep || in.spawnCount != 0) w.set_spawncount(in.spawnCount);
}

#define NIB_PUT_STR(name, wire) w.set_##wire(in.name);
#define NIB_PUT_INT(name, wire) \
  if (keep || in.name != 0) w.set_##wire(in.name);
#define NIB_PUT_BOOL(name, wire) \
  if (keep || in.name) w.set_##wire(in.name);
#define NIB_PUT_FLOAT(name, wire) \
  if (keep || in.name != 0.0f) w.set_##wire(in.name);
#define NIB_PUT_INTS(name, wire)                                           \
  w.mutable_##wire()->Reserve(static_cast<int>(in.name.size()));           \
  for (int v : in.name) w.add_##wire(v);
#define NIB_PUT_BOOLS(name, wire) \
  for (bool v : in.name) w.add_##wire(v);
#define NIB_PUT_STRS(name, wire) \
  for (const auto& v : in.name) w.add_##wire(v);
#define NIB_PUT_MSGS(name, wire) \
  for (const auto& v : in.name) InfoToWire(v, *w.add_##wire(), z);

void LevelToWire(const Level& in, Wire::Level& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
#define NIB_LEVEL_FIELD(kind, name, wire, number) NIB_PUT_##kind(name, wire)
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
}

void EpisodeToWire(const Episode& in, Wire::Episode& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  w.set_key(in.key);
  if (keep || in.Index != 0) w.set_index(in.Index);
  w.set_name(in.name);
  w.set_count(in.count);
  if (keep || in.requireStarCount != 0) w.set_requirestarcount(in.requireStarCount);
  if (keep || in.rewardCoin != 0) w.set_rewardcoin(in.rewardCoin);
}

void ThemeToWire(const Theme& in, Wire::Theme& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  w.set_key(in.key);
  w.set_id(in.id);
  w.set_name(in.name);
  if (keep || in.isHardcore) w.set_ishardcore(in.isHardcore);
  if (keep || in.requireStarCount != 0) w.set_requirestarcount(in.requireStarCount);
  if (keep || in.requireCoinCount != 0) w.set_requirecoincount(in.requireCoinCount);
  if (keep || in.rewardCoin != 0) w.set_rewardcoin(in.rewardCoin);
  for (const auto& level : in.levels) LevelToWire(*level, *w.add_levels(), z);
  for (const auto& episode : in.episodes) EpisodeToWire(*episode, *w.add_episodes(), z);
}

void RootToWire(const Root& in, Wire::Root& w, Zeros z) {
  const bool keep = z == Zeros::Keep;
  if (in.gameData) w.mutable_gamedata()->set_key(in.gameData->key);
  if (keep || in.maxLevel != 0) w.set_maxlevel(in.maxLevel);
  for (const auto& theme : in.themes) ThemeToWire(*theme, *w.add_themes(), z);
}

// ---- wire → tree ----

void InfoFromWire(const Wire::ImpressionInfo& w, ImpressionInfo& out) {
  out.enable = w.enable();
  out.interval = w.interval();
  out.minCount = w.mincount();  // 1 when absent
  out.maxCount = w.maxcount();
  out.spawnCount = w.spawncount();
}

#define NIB_GET_STR(name, wire) out.name = w.wire();
#define NIB_GET_INT(name, wire) out.name = w.wire();
#define NIB_GET_BOOL(name, wire) out.name = w.wire();
#define NIB_GET_FLOAT(name, wire) out.name = w.wire();
#define NIB_GET_INTS(name, wire) out.name.assign(w.wire().begin(), w.wire().end());
#define NIB_GET_BOOLS(name, wire) out.name.assign(w.wire().begin(), w.wire().end());
#define NIB_GET_STRS(name, wire) out.name.assign(w.wire().begin(), w.wire().end());
#define NIB_GET_MSGS(name, wire)                     \
  out.name.resize(static_cast<size_t>(w.wire##_size())); \
  for (int i = 0; i < w.wire##_size(); ++i) InfoFromWire(w.wire(i), out.name[static_cast<size_t>(i)]);

void LevelFromWire(const Wire::Level& w, Level& out) {
#define NIB_LEVEL_FIELD(kind, name, wire, number) NIB_GET_##kind(name, wire)
#include "leveldata/LevelFields.inc"
#undef NIB_LEVEL_FIELD
}

std::unique_ptr<Root> RootFromWire(const Wire::Root& w) {
  auto root = std::make_unique<Root>();
  if (w.has_gamedata()) {
    root->gameData = std::make_unique<GameData>();
    root->gameData->key = w.gamedata().key();
  }
  root->maxLevel = w.maxlevel();
  root->themes.reserve(static_cast<size_t>(w.themes_size()));
  for (const auto& wt : w.themes()) {
    auto theme = std::make_unique<Theme>();
    theme->key = wt.key();
    theme->id = wt.id();
    theme->name = wt.name();
    theme->isHardcore = wt.ishardcore();
    theme->requireStarCount = wt.requirestarcount();
    theme->requireCoinCount = wt.requirecoincount();
    theme->rewardCoin = wt.rewardcoin();
    theme->levels.reserve(static_cast<size_t>(wt.levels_size()));
    for (const auto& wl : wt.levels()) {
      auto level = std::make_unique<Level>();
      LevelFromWire(wl, *level);
      theme->levels.push_back(std::move(level));
    }
    for (const auto& we : wt.episodes()) {
      auto episode = std::make_unique<Episode>();
      episode->key = we.key();
      episode->Index = we.index();
      episode->name = we.name();
      episode->count = we.count();
      episode->requireStarCount = we.requirestarcount();
      episode->rewardCoin = we.rewardcoin();
      theme->episodes.push_back(std::move(episode));
    }
    root->themes.push_back(std::move(theme));
  }
  return root;
}

}  // namespace

std::string DataBuilder::Serialize(const Root& root, Zeros zeros) {
  Wire::Root w;
  RootToWire(root, w, zeros);
  return w.SerializeAsString();
}

std::string DataBuilder::Serialize(const Level& level, Zeros zeros) {
  Wire::Level w;
  LevelToWire(level, w, zeros);
  return w.SerializeAsString();
}

std::string DataBuilder::Serialize(const ImpressionInfo& info, Zeros zeros) {
  Wire::ImpressionInfo w;
  InfoToWire(info, w, zeros);
  return w.SerializeAsString();
}

std::unique_ptr<Root> DataBuilder::DeserializeRoot(const std::uint8_t* data, size_t size, std::string* error) {
  Wire::Root w;
  if (size > static_cast<size_t>(INT32_MAX) || !w.ParseFromArray(data, static_cast<int>(size))) {
    if (error) *error = "the bytes are not a valid Data.Root message";
    return nullptr;
  }
  return RootFromWire(w);
}

std::unique_ptr<Root> DataBuilder::DeserializeRoot(const std::string& bytes, std::string* error) {
  return DeserializeRoot(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
}

std::unique_ptr<Level> DataBuilder::DeserializeLevel(const std::string& bytes) {
  Wire::Level w;
  if (!w.ParseFromString(bytes)) return nullptr;
  auto level = std::make_unique<Level>();
  LevelFromWire(w, *level);
  return level;
}

bool DataBuilder::DeserializeImpressionInfo(const std::string& bytes, ImpressionInfo& out) {
  Wire::ImpressionInfo w;
  if (!w.ParseFromString(bytes)) return false;
  out = ImpressionInfo{};
  InfoFromWire(w, out);
  return true;
}

// ---- checks ----

namespace {

class Problems {
 public:
  explicit Problems(const Level& level) : key_(level.key.empty() ? std::string("(no key)") : level.key) {}
  void Add(const std::string& member, const std::string& what) {
    list_.push_back({member, "level " + key_ + ": " + member + " " + what});
  }
  std::vector<LevelChecker::Problem>& List() { return list_; }

 private:
  std::string key_;
  std::vector<LevelChecker::Problem> list_;
};

// A per-cell array must hold one entry per cell; `optional` arrays may also be absent.
template <class V, class T>
void CellArray(Problems& p, const char* name, V& cells, T neutral, bool optional) {
  if (cells.size() == static_cast<size_t>(kCellCount) || (optional && cells.empty())) return;
  p.Add(name, "has " + std::to_string(cells.size()) + " entries instead of 81");
  cells.resize(static_cast<size_t>(kCellCount), neutral);
}

void CodeRange(Problems& p, const char* name, std::vector<int>& cells, int lo, int hi, int neutral) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] < lo || cells[i] > hi) {
      std::string what("[");  // built step by step: GCC 12 misreports "[" + std::string
      what += std::to_string(i);
      what += "] = ";
      what += std::to_string(cells[i]);
      what += " is not a known code";
      p.Add(name, what);
      cells[i] = neutral;
    }
  }
}

void AtLeast(Problems& p, const char* name, std::vector<int>& values, size_t n) {
  if (values.empty() || values.size() >= n) return;
  p.Add(name, "has " + std::to_string(values.size()) + " entries, needs " + std::to_string(n));
  values.resize(n, values.empty() ? 0 : values.back());
}

void Columns(Problems& p, const char* name, std::vector<int>& columns) {
  auto bad = [](int c) { return c < 0 || c >= kBoardSize; };
  if (std::any_of(columns.begin(), columns.end(), bad)) {
    p.Add(name, "holds a column outside 0..8");
    columns.erase(std::remove_if(columns.begin(), columns.end(), bad), columns.end());
  }
}

void CellPairs(Problems& p, const char* name, std::vector<int>& pairs) {
  std::vector<int> kept;
  bool dropped = pairs.size() % 2 != 0;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    int x = pairs[i], y = pairs[i + 1];
    if (x < 0 || x >= kBoardSize || y < 0 || y >= kBoardSize) {
      dropped = true;
      continue;
    }
    kept.push_back(x);
    kept.push_back(y);
  }
  if (dropped) {
    p.Add(name, "holds an incomplete pair or a cell outside the board");
    pairs = std::move(kept);
  }
}

// Colour weights: at least six entries and two colours with weight, or the draw could never end.
bool WeightsUsable(const std::vector<int>& w) {
  if (w.size() < 6) return false;
  int colours = 0;
  for (size_t i = 0; i < 6; ++i) {
    if (w[i] < 0) return false;
    if (w[i] > 0) ++colours;
  }
  return colours >= 2;
}

bool IsNameOf(const nlohmann::json& v, const auto& names) {
  return v.is_string() && std::find(names.begin(), names.end(), v.get<std::string>()) != names.end();
}

// The information text a panel kind decodes at set-up; kinds without information ignore their text.
bool PanelInfoUsable(int panel, const std::string& text) {
  const bool conveyor = panel == static_cast<int>(PanelCode::ConveyorPanel);
  const bool indexed = panel == static_cast<int>(PanelCode::CavePanel) || panel == static_cast<int>(PanelCode::BossPanel);
  if (!conveyor && !indexed) return true;
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  if (indexed) return j.contains("Index") && j["Index"].is_number_integer();
  return IsNameOf(j.value("Type", nlohmann::json()), kConveyorTypeNames) &&
         IsNameOf(j.value("In", nlohmann::json()), kConveyorDirectionNames) &&
         IsNameOf(j.value("Out", nlohmann::json()), kConveyorDirectionNames) &&
         IsNameOf(j.value("ImageType", nlohmann::json()), kConveyorImageTypeNames);
}

bool PuzzleInfoUsable(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !IsNameOf(j.value("ImageType", nlohmann::json()), kPuzzleImageTypeNames)) return false;
  auto cell = j.value("CellIndex", nlohmann::json());
  return cell.is_number_integer() && cell.get<long long>() >= 0 && cell.get<long long>() < kCellCount;
}

}  // namespace

void LevelChecker::FillAbsentCellArrays(Level& level) {
  auto fill = [](auto& cells, auto neutral) {
    if (cells.empty()) cells.assign(static_cast<size_t>(kCellCount), neutral);
  };
  fill(level.strengths, 1);
  fill(level.shaded, -1);
  fill(level.pieceStrengths, 0);
  fill(level.fallBackTime, 0);
  fill(level.blockerH, -1);
  fill(level.blockerV, -1);
  fill(level.panelInfos, std::string());
}

std::vector<LevelChecker::Problem> LevelChecker::CheckAndRepair(Level& level) {
  Problems p(level);
  const int basic = static_cast<int>(PanelCode::BasicPanel);
  CellArray(p, "panels", level.panels, basic, false);
  CellArray(p, "strengths", level.strengths, 1, false);
  CellArray(p, "shaded", level.shaded, -1, false);
  CellArray(p, "pieces", level.pieces, static_cast<int>(PieceCode::NormalPiece), false);
  CellArray(p, "pieceStrengths", level.pieceStrengths, 0, false);
  CellArray(p, "colors", level.colors, kColorRandom, false);
  CellArray(p, "fallBackTime", level.fallBackTime, 0, false);
  CellArray(p, "blockerH", level.blockerH, -1, false);
  CellArray(p, "blockerV", level.blockerV, -1, false);
  CellArray(p, "panelInfos", level.panelInfos, std::string(), false);
  CellArray(p, "startPieces", level.startPieces, true, true);
  CellArray(p, "portalTypes", level.portalTypes, 0, true);
  CellArray(p, "portalIndices", level.portalIndices, 0, true);

  CodeRange(p, "panels", level.panels, 0, kPanelKindCount - 1, basic);
  CodeRange(p, "pieces", level.pieces, 0, kPieceKindCount - 1, static_cast<int>(PieceCode::NormalPiece));
  CodeRange(p, "colors", level.colors, 0, kColorCodeMax, kColorRandom);
  CodeRange(p, "portalTypes", level.portalTypes, 0, static_cast<int>(PortalType::OUT), 0);

  for (size_t i = 0; i < level.panels.size(); ++i) {
    if (!PanelInfoUsable(level.panels[i], level.panelInfos[i])) {
      // A cell whose kind cannot read its information becomes an ordinary cell.
      std::string what("[");
      what += std::to_string(i);
      what += "] is not the information its panel kind reads; the cell becomes a basic panel";
      p.Add("panelInfos", what);
      level.panels[i] = basic;
      level.panelInfos[i].clear();
    }
  }
  auto badPuzzle = [](const std::string& text) { return !PuzzleInfoUsable(text); };
  if (std::any_of(level.puzzleInfos.begin(), level.puzzleInfos.end(), badPuzzle)) {
    p.Add("puzzleInfos", "holds a picture that is not {\"ImageType\", \"CellIndex\"} on the board; it is left out");
    level.puzzleInfos.erase(std::remove_if(level.puzzleInfos.begin(), level.puzzleInfos.end(), badPuzzle),
                            level.puzzleInfos.end());
  }
  if (level.isTimerGame && !(level.givenTime > 0.0f)) p.Add("givenTime", "is not above 0 on a timed level");
  if (level.scoreToReach.size() < 3) {
    p.Add("scoreToReach", "needs three star scores");
    int last = level.scoreToReach.empty() ? 0 : level.scoreToReach.back();
    level.scoreToReach.resize(3, last);
  }
  if (!level.normalProbability.empty() && !WeightsUsable(level.normalProbability)) {
    p.Add("normalProbability", "needs six weights with two colours; the default weights apply");
    level.normalProbability.clear();
  }
  if (level.enableEasy && !WeightsUsable(level.easyProbability)) {
    p.Add("easyProbability", "needs six weights with two colours; easy weights switched off");
    level.enableEasy = false;
  }
  AtLeast(p, "numToGet", level.numToGet, 6);
  AtLeast(p, "blockers", level.blockers, static_cast<size_t>(BlockerType::MAX_COUNT));
  AtLeast(p, "specialJewels", level.specialJewels, static_cast<size_t>(SjCombineType::MAX_COUNT));
  if (!level.blockerInfos.empty() && level.blockerInfos.size() < static_cast<size_t>(BlockerType::MAX_COUNT)) {
    p.Add("blockerInfos", "needs one record per blocker type");
    level.blockerInfos.resize(static_cast<size_t>(BlockerType::MAX_COUNT));
  }
  if (level.mysteryPieceConvertProbability.size() > static_cast<size_t>(kMysteryOutcomeCount)) {
    p.Add("mysteryPieceConvertProbability", "holds more than 16 weights");
    level.mysteryPieceConvertProbability.resize(static_cast<size_t>(kMysteryOutcomeCount));
  }
  Columns(p, "defaultSpawnColumn", level.defaultSpawnColumn);
  Columns(p, "chameleonSpawnColumn", level.chameleonSpawnColumn);
  Columns(p, "treasureSpawnColumn", level.treasureSpawnColumn);
  Columns(p, "blockerSpawnColumn", level.blockerSpawnColumn);
  Columns(p, "yetiBallSpawnColumn", level.yetiBallSpawnColumn);
  CellPairs(p, "treasureGoal", level.treasureGoal);
  CellPairs(p, "penguinSpawn", level.penguinSpawn);
  if (!level.isTimerGame && level.allowedMoves <= 0 && !level.isBonusGame) {
    // Not repaired: a level may be meant to run on time alone; the designer is told.
    p.Add("allowedMoves", "is not above 0 on a level without a time limit");
  }
  for (const auto& problem : p.List()) rt::Log::Error("LevelChecker : " + problem.text);
  return std::move(p.List());
}

std::vector<LevelChecker::Problem> LevelChecker::CheckAndRepair(Root& root) {
  std::vector<Problem> all;
  for (auto& theme : root.themes) {
    for (auto& level : theme->levels) {
      auto found = CheckAndRepair(*level);
      all.insert(all.end(), found.begin(), found.end());
    }
    int sum = 0;
    for (auto& episode : theme->episodes) sum += std::atoi(episode->count.c_str());
    if (sum > theme->LevelCount()) {
      std::string text = "theme " + theme->key + ": its episodes count more levels than it has";
      rt::Log::Error("LevelChecker : " + text);
      all.push_back({"episodes", text});
    }
  }
  return all;
}

}  // namespace Data
