/*
 * Rebuilds a data set's theme tree for a given number of levels, reusing the levels it already
 * has. MakeDataRoot checks the set name, the episode names and the source tree, and gives up
 * without saving if one does not fit. It then builds new themes, filled with the old themes'
 * levels or with copies from the last old theme, and saves the result. The postfix is set from
 * dataSetName before the tree is fetched, here and in LoadMaxLevel.
 */
#include "leveldata/PackageManager.h"

#include "leveldata/DataContainer.h"
#include "leveldata/JsonBounds.h"
#include "leveldata/ResourceFileSystem.h"
#include "leveldata/TextFile.h"

namespace Data {

rt::data::Result<PackageManager::Episode> PackageManager::ParseEpisodeSettings(const std::string& text) {
  auto parsed = rt::data::ParseJson(text, kSourceLimits);
  if (!parsed) return rt::data::Result<Episode>::Fail(parsed.error().Text());
  const nlohmann::json& j = *parsed;
  auto names = j.is_object() ? j.find("episodeNames") : j.end();
  if (names == j.end() || !names->is_array()) return rt::data::Result<Episode>::Fail("has no list episodeNames");
  Episode settings;
  // Entries that are not strings are skipped, not refused; the shorter list then shows up in
  // MakeDataRoot's comparison with the episode count.
  for (const auto& n : *names)
    if (n.is_string()) settings.episodeNames.push_back(n.get<std::string>());
  return rt::data::Result<Episode>::Ok(std::move(settings));
}

// Only logs the text and answers false; nobody is asked anything.
bool PackageManager::DisplayDialog(const std::string& title, const std::string& msg, const std::string& ok,
                                   const std::string& cancel) {
  rt::Log::Info("DisplayDialog Title(" + title + ") Msg(" + msg + ") Ok(" + ok + ") Cancel(" + cancel + ")");
  return false;
}

std::string PackageManager::TextFolder() const {
  return textFolder.empty() ? ResourceFileSystem::DataPath() + "/Data/text" : textFolder;
}

std::string PackageManager::GetDataPath() const {
  if (dataSetName.empty()) {
    rt::Log::Info("postfix : " + dataSetName);
    return TextFolder() + "/";
  }
  return TextFolder() + "/" + dataSetName + "/";
}

int PackageManager::LoadMaxLevel() {
  ::Root::SetPostfix(dataSetName);
  ::Data::Root* root = ::Root::Data();
  return root ? root->maxLevel : 0;
}

bool PackageManager::MakeDataRoot(int maxLevel) {
  // The set name becomes part of file paths.
  if (!dataSetName.empty() && !LevelJson::IsPlainFileName(dataSetName)) {
    rt::Log::Error("PackageManager.MakeDataRoot : \"" + dataSetName + "\" is not a data-set name");
    return false;
  }
  ::Root::SetPostfix(dataSetName);

  auto text = ReadTextFile(TextFolder() + "/episodeSettings.txt");
  if (!text) {
    rt::Log::Error("PackageManager.MakeDataRoot : " + TextFolder() + "/episodeSettings.txt does not exist");
    return false;
  }
  auto settings = ParseEpisodeSettings(*text);
  if (!settings) {
    rt::Log::Error("PackageManager.MakeDataRoot : episodeSettings.txt " + settings.error());
    return false;
  }
  const auto& names = settings->episodeNames;

  // Rounds up, so a partial episode still counts: at 20 levels per episode, 45 levels give rem 5
  // and n 3.
  const int rem = maxLevel % kLevelsPerEpisode;
  const int n = maxLevel / kLevelsPerEpisode + (rem != 0 ? 1 : 0);
  if (n != static_cast<int>(names.size())) {
    DisplayDialog("에러",
                  "episode 이름 갯수가 부족합니다.(" + std::to_string(n - static_cast<int>(names.size())) +
                      ") episodeSettings 를 확인해주세요.",
                  "OK", "");
    return false;
  }

  auto target = ::Root::Load();
  if (!target) return false;
  std::vector<std::unique_ptr<Theme>> old = std::move(target->themes);
  const int oldCount = static_cast<int>(old.size());
  // The steps below copy levels out of the last old theme; a tree that cannot give them is refused whole.
  if (n > 0 && (oldCount == 0 || old.back()->LevelCount() < kLevelsPerEpisode)) {
    rt::Log::Error("PackageManager.MakeDataRoot : the source tree needs a last theme of at least 20 levels");
    return false;
  }
  // The last old theme as it was read: its own levels may move into a new theme below.
  std::vector<std::unique_ptr<Level>> lastLevels;
  if (oldCount > 0)
    for (const auto& level : old.back()->levels) lastLevels.push_back(level->CloneDefinition());
  // Overwrites one episode's worth of slots from `at` on, which must exist already. Each call
  // clones again, so no level object ends up in two places; the check above ensures lastLevels is
  // long enough.
  auto copyFirst20 = [&](LevelList& into, size_t at) {
    for (int i = 0; i < kLevelsPerEpisode; ++i) into[at + i] = lastLevels[i]->CloneDefinition();
  };

  target->themes.clear();
  target->themes.resize(static_cast<size_t>((n + 1) / 2));
  for (int f = 0; f < n; ++f) {
    const int t = f / kEpisodesPerTheme, e = f % kEpisodesPerTheme;
    const bool lastEpisode = f == n - 1;
    if (e == 0) {
      auto theme = std::make_unique<Theme>();
      theme->key = LevelJson::ThemeKey(static_cast<size_t>(t));
      theme->id = theme->name = "theme_" + std::to_string(t);
      // Only the levels of an old theme carry over: its requirements, rewards and episodes start
      // again from the defaults, and old themes past the new count are dropped.
      if (t < oldCount) {
        theme->levels = std::move(old[t]->levels);
      } else if (lastEpisode) {
        theme->levels.resize(kLevelsPerEpisode);
        copyFirst20(theme->levels, 0);
      } else {
        // Copies, not the same level objects: two themes sharing levels would share their progress keys.
        for (const auto& level : lastLevels) theme->levels.push_back(level->CloneDefinition());
      }
      theme->episodes.resize(lastEpisode && n % 2 == 1 ? 1 : 2);
      target->themes[t] = std::move(theme);
    }
    Theme& theme = *target->themes[t];
    // The tree ends on a second episode, so its theme needs two full episodes of levels: an old
    // theme of 20 grows to 40, with slots 20 to 39 copied from the last old theme.
    if (e == 1 && lastEpisode && t < oldCount && theme.LevelCount() != 2 * kLevelsPerEpisode) {
      theme.levels.resize(2 * kLevelsPerEpisode);
      copyFirst20(theme.levels, kLevelsPerEpisode);
    }
    auto episode = std::make_unique<Data::Episode>();
    episode->key = LevelJson::EpisodeKey(static_cast<size_t>(t), static_cast<size_t>(e));
    episode->Index = e;
    episode->name = names[static_cast<size_t>(f)];
    // The division is zero only for an episode that maxLevel does not fill: with 45 levels, 45/20
    // and 45/40 give "20" twice, then 45/60 is 0 and the third episode gets "5".
    episode->count = maxLevel / (kLevelsPerEpisode * (f + 1)) > 0 ? "20" : std::to_string(rem);
    theme.episodes[static_cast<size_t>(e)] = std::move(episode);
    theme.baseIndex = 0;
  }
  target->maxLevel = maxLevel;
  return ::Root::Save(target.get());
}

}  // namespace Data
