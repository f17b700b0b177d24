// Stored progress records: the four record readers, the holder that loads them, and the sums over a tree
// whose records are damaged. An unreadable text must be logged and must stay as stored.
#include "FuzzSupport.h"
#include "leveldata/JsonFileSystem.h"
#include "leveldata/LevelTree.h"
#include "leveldata/MemoryFileSystem.h"

namespace {
// Shared with JsonFileSystem, which the records are loaded and saved through; this second pointer
// lets the target plant a text under a key and look at it again afterwards.
std::shared_ptr<Data::MemoryFileSystem> g_fs;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  nibfuzz::Start({R"({"Grade":2,"Score":15230,"Cleared":true,"StraightFailCount":0})", R"({"IsOpened":true})", "{}",
                  R"({"Rated":true,"TotalClearedLevelCount":12,"StraightWinCount":3,"BombUnlocked":false,)"
                  R"("MoveUnlocked":false,"ScoreUnlocked":false,"HammerUnlocked":true,"MagicWandUnlocked":false,)"
                  R"("HoneyBrushUnlocked":false})"});
  // Set only after Start, which exits the process when seeds are being written, so the store is
  // made for fuzzing runs alone.
  g_fs = std::make_shared<Data::MemoryFileSystem>();
  Data::JsonFileSystem::SetFileSystem(g_fs);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)Data::ParseRecord<Data::LevelRecord>(text);
  (void)Data::ParseRecord<Data::ThemeRecord>(text);
  (void)Data::ParseRecord<Data::EpisodeRecord>(text);
  (void)Data::ParseRecord<Data::GameDataRecord>(text);

  Data::Root root;
  root.gameData = std::make_unique<Data::GameData>();
  root.gameData->key = "gameData";
  // Every key gets the same text: "gameData", "themes.0" and "themes.1", and two levels under each
  // theme, such as "themes.1.levels.0", seven records in all. The keys are the same for each
  // input, so the texts of the one before are overwritten.
  for (int t = 0; t < 2; ++t) {
    auto theme = std::make_unique<Data::Theme>();
    theme->key = "themes." + std::to_string(t);
    for (int l = 0; l < 2; ++l) {
      theme->levels.push_back(std::make_unique<Data::Level>());
      theme->levels.back()->key = theme->key + ".levels." + std::to_string(l);
      g_fs->records[theme->levels.back()->key] = text;
    }
    g_fs->records[theme->key] = text;
    // The move comes last because it leaves theme null, and the level keys above are built from
    // its key.
    root.themes.push_back(std::move(theme));
  }
  g_fs->records["gameData"] = text;
  rt::LogCapture log;
  auto& level = *root.themes[0]->levels[0];
  // An empty text may fail to load without a warning. After any other failed load, saving must
  // leave the stored text byte for byte as it was.
  if (!level.LoadContext() && !text.empty()) {
    nibfuzz::Require(log.Count(rt::LogType::Warning) > 0);
    level.SaveContext();
    nibfuzz::Require(g_fs->records[level.key] == text);
  }
  root.Initialize();
  root.currentTheme = root.ThemeAt(1);
  (void)root.TotalStarCount();
  (void)root.Score();
  (void)root.TotalClearedLevelCount();
  (void)root.GetLastOpenedLevel();
  (void)root.StraightWinCount();
  return 0;
}
