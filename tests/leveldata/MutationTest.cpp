// Seeded mutations of the level data's outside inputs (the shipped level resources and stored progress
// records): thousands of damaged inputs each, none may crash, and every input that is refused says so in
// the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "LevelFixtures.h"
#include "leveldata/DataBuilder.h"
#include "leveldata/DataContainer.h"
#include "leveldata/LevelChecker.h"
#include "runtime/Log.h"
#include "runtime/RuntimeFixture.h"
#include "support/Mutate.h"

namespace {

constexpr int kMutationsPerInput = 1500;

class LevelDataMutations : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    fs = nibtest::UseMemoryFs();
  }
  std::shared_ptr<Data::MemoryFileSystem> fs;
};

// What the game reads of a loaded tree, walked once: links, numbering, records and derived counts.
void Use(Data::Root& root) {
  root.Initialize();
  root.currentTheme = root.ThemeAt(0);
  (void)root.TotalLevelCount();
  (void)root.TotalStarCount();
  (void)root.Score();
  (void)root.GetLastOpenedLevel();
  for (auto& theme : root.themes) {
    for (auto& level : theme->levels) {
      EXPECT_EQ(level->panels.size(), 81u);
      EXPECT_EQ(level->panelInfos.size(), 81u);
      (void)level->Opened();
      (void)level->GlobalIndex();
      (void)level->SnowCount();
      (void)level->Next();
    }
    for (auto& episode : theme->episodes)
      for (Data::Level* level : episode->levels) EXPECT_EQ(level->theme, theme.get());
    (void)Data::ThemeDataExt::IsEnterable(*theme);
  }
}

TEST_F(LevelDataMutations, DamagedLevelResourcesAreRefusedOrRepairedWithALoggedReason) {
  int refused = 0, repaired = 0;
  for (const std::string set : {"MASTER", "A"}) {
    const std::string shipped = nibtest::ReadFile(std::string(NIB_RESOURCE_DIR) + "/" + Root::ResourceName(set));
    ASSERT_FALSE(shipped.empty()) << set;
    nib::test::HarshMutator mutator(set == "A" ? 11u : 7u);
    for (int i = 0; i < kMutationsPerInput; ++i) {
      const std::string bytes = mutator.Mutate(shipped);
      rt::LogCapture log;
      auto root = Root::DecodeResource(set, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      if (!root) {
        ++refused;
        ASSERT_GE(log.Count(rt::LogType::Error, "DataContainer.LoadBinary : " + set), 1) << "a silent refusal, case " << i;
        continue;
      }
      if (log.Count(rt::LogType::Error) > 0) ++repaired;
      // Repaired once, a tree is sound; only a level without moves is reported and left for its designer.
      for (const auto& problem : Data::LevelChecker::CheckAndRepair(*root))
        ASSERT_EQ(problem.member, "allowedMoves") << "a repaired tree is sound, case " << i << ": " << problem.text;
      // The compiler's checks across cells take any repaired level; what they find names a level and an entry.
      for (const auto& theme : root->themes)
        for (const auto& level : theme->levels)
          for (const auto& problem : Data::LevelChecker::CheckInfoTexts(*level))
            ASSERT_EQ(problem.text.rfind("level ", 0), 0u) << "case " << i << ": " << problem.text;
      Use(*root);
    }
  }
  // The mutations reach both outcomes.
  EXPECT_GT(refused, 100);
  EXPECT_GT(repaired, 20);
}

// The game loads its resources with the levels of each theme left encoded until first looked at. Over
// damaged resources that load must refuse what the whole decode refuses and, once every theme has been
// decoded, hold the same tree and have logged the same problems.
TEST_F(LevelDataMutations, ADeferredLoadRefusesRepairsAndLogsAsTheWholeDecode) {
  auto errors = [](const rt::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines())
      if (line.type == rt::LogType::Error) out.push_back(line.text);
    std::sort(out.begin(), out.end());
    return out;
  };
  int refused = 0, repaired = 0;
  for (const std::string set : {"MASTER", "A"}) {
    const std::string shipped = nibtest::ReadFile(std::string(NIB_RESOURCE_DIR) + "/" + Root::ResourceName(set));
    ASSERT_FALSE(shipped.empty()) << set;
    nib::test::HarshMutator mutator(set == "A" ? 23u : 19u);
    for (int i = 0; i < kMutationsPerInput / 3; ++i) {
      SCOPED_TRACE(set + " case " + std::to_string(i));
      const std::string bytes = mutator.Mutate(shipped);
      std::unique_ptr<Data::Root> whole, deferred;
      std::vector<std::string> wholeErrors, deferredErrors;
      {
        rt::LogCapture log;
        whole = Root::DecodeResource(set, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        wholeErrors = errors(log);
      }
      {
        rt::LogCapture log;
        deferred = Root::DecodeResourceDeferred(set, std::make_shared<const std::string>(bytes));
        ASSERT_EQ(deferred == nullptr, whole == nullptr) << (wholeErrors.empty() ? "" : wholeErrors.front());
        if (deferred) {
          for (const auto& theme : deferred->themes) {
            EXPECT_TRUE(theme->levels.deferred() || theme->levels.empty());
            (void)theme->levels.begin();
          }
        }
        deferredErrors = errors(log);
      }
      EXPECT_EQ(deferredErrors, wholeErrors);
      if (!whole) {
        ++refused;
        continue;
      }
      repaired += wholeErrors.empty() ? 0 : 1;
      EXPECT_TRUE(deferred->SameDefinition(*whole));
    }
  }
  EXPECT_GT(refused, 30);
  EXPECT_GT(repaired, 10);
}

TEST_F(LevelDataMutations, DamagedProgressRecordsReadAsEmptyWithALoggedReason) {
  const std::string stored[] = {R"({"Grade":2,"Score":15230,"Cleared":true,"StraightFailCount":0})",
                                R"({"IsOpened":true})",
                                R"({"Rated":true,"TotalClearedLevelCount":12,"StraightWinCount":3,"BombUnlocked":false,)"
                                R"("MoveUnlocked":false,"ScoreUnlocked":false,"HammerUnlocked":true,"MagicWandUnlocked":false,)"
                                R"("HoneyBrushUnlocked":false})"};
  int refused = 0;
  nib::test::HarshMutator mutator(3u);
  for (int i = 0; i < 2 * kMutationsPerInput; ++i) {
    auto root = nibtest::MakeTree({3, 2});
    const std::string text = mutator.Mutate(stored[i % 3]);
    for (const char* key : {"themes.0.levels.0", "themes.0.levels.1", "themes.1.levels.0"}) fs->records[key] = text;
    fs->records["themes.0"] = fs->records["themes.1"] = fs->records["gameData"] = text;
    rt::LogCapture log;
    auto& level = *root->themes[0]->levels[0];
    const bool read = level.LoadContext();
    if (!read && !text.empty()) {
      ++refused;
      ASSERT_GE(log.Count(rt::LogType::Warning, "themes.0.levels.0"), 1) << "a silent refusal: " << text;
      level.SaveContext();
      EXPECT_EQ(fs->records["themes.0.levels.0"], text) << "an unreadable record stays as stored";
    }
    Use(*root);
    (void)root->StraightWinCount();
  }
  EXPECT_GT(refused, 100);
}

}  // namespace
