// Progress records: their exact stored texts, lenient reading, and what is never overwritten.
#include <gtest/gtest.h>

#include "LevelFixtures.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Reset.h"
#include "runtime/Resources.h"
#include "runtime/RuntimeFixture.h"

namespace {

using nibtest::UseMemoryFs;

// Has no set-up of its own because the tests need different stores: most install the memory one,
// one the game's own. The objects under test load their record at the first record() call and
// write it back with SaveContext.
class RecordStore : public RuntimeTest {};

TEST_F(RecordStore, UnplayedLevelReadsEmptyAndCreatesNoEntry) {
  auto fs = UseMemoryFs();
  auto level = nibtest::MakeLevel("themes.0.levels.3");
  const auto& r = level->record();
  EXPECT_EQ(r.Grade, 0);
  EXPECT_EQ(r.Score, 0);
  EXPECT_FALSE(r.Cleared);
  EXPECT_EQ(r.StraightFailCount, 0);
  // Reading must not leave a default record behind.
  EXPECT_TRUE(fs->records.empty());
}

TEST_F(RecordStore, SavedRecordsHaveTheirExactTexts) {
  auto fs = UseMemoryFs();
  auto level = nibtest::MakeLevel("themes.0.levels.3");
  level->record().Grade = 2;
  level->record().Score = 15230;
  level->record().Cleared = true;
  level->SaveContext();
  // Pins the order of the members, and that those still at their default, such as
  // StraightFailCount, are written too.
  EXPECT_EQ(fs->records["themes.0.levels.3"], R"({"Grade":2,"Score":15230,"Cleared":true,"StraightFailCount":0})");

  Data::Theme theme;
  theme.key = "themes.0";
  theme.record().IsOpened = true;
  theme.SaveContext();
  EXPECT_EQ(fs->records["themes.0"], R"({"IsOpened":true})");

  Data::Episode episode;
  episode.key = "themes.0.episodes.1";
  // Looks idle but is needed: a record that was never loaded is not written by SaveContext.
  episode.record();
  episode.SaveContext();
  EXPECT_EQ(fs->records["themes.0.episodes.1"], "{}");

  Data::GameData game;
  game.key = "gameData";
  game.record().Rated = true;
  game.record().TotalClearedLevelCount = 12;
  game.record().StraightWinCount = 3;
  game.record().HammerUnlocked = true;
  game.SaveContext();
  EXPECT_EQ(fs->records["gameData"],
            R"({"Rated":true,"TotalClearedLevelCount":12,"StraightWinCount":3,"BombUnlocked":false,)"
            R"("MoveUnlocked":false,"ScoreUnlocked":false,"HammerUnlocked":true,"MagicWandUnlocked":false,)"
            R"("HoneyBrushUnlocked":false})");
}

TEST_F(RecordStore, StoredTextsLoadWhateverTheirOrderAndExtraMembers) {
  auto fs = UseMemoryFs();
  // Mixes known members in another order, unknown ones with nested values, and one of the wrong
  // type. None of these may cost the readable members their values.
  fs->records["gameData"] =
      R"({"HoneyBrushUnlocked":true,"Liked":true,"BestCombo":44,"SentFanLetter":true,"Rated":true,)"
      R"("Future":{"x":[1,2]},"StraightWinCount":"many","TotalClearedLevelCount":7})";
  fs->records["themes.0.levels.0"] = R"({"StraightFailCount":4,"Cleared":true,"Grade":3,"Extra":1,"Score":900})";
  fs->records["themes.0"] = R"({"GainedReward":true,"IsOpened":true})";
  fs->records["themes.0.episodes.0"] = R"({"GainedReward":true,"IsOpened":true})";

  Data::GameData game;
  game.key = "gameData";
  EXPECT_TRUE(game.LoadContext());
  const auto& g = game.record();
  EXPECT_TRUE(g.Rated);
  EXPECT_TRUE(g.HoneyBrushUnlocked);
  EXPECT_EQ(g.TotalClearedLevelCount, 7);
  EXPECT_EQ(g.StraightWinCount, 0);  // a member of the wrong type keeps its default
  // The stored text has true, 44 and true for these three, yet they read as false, 0 and false:
  // they are functions that take nothing from the stored text.
  EXPECT_FALSE(g.Liked());
  EXPECT_EQ(g.BestCombo(), 0);
  EXPECT_FALSE(g.SentFanLetter());

  auto level = nibtest::MakeLevel("themes.0.levels.0");
  // The initialiser follows the order Grade, Score, Cleared, StraightFailCount, so 4 is the fail
  // count although it comes first in the stored text.
  EXPECT_EQ(level->record(), (Data::LevelRecord{3, 900, true, 4}));

  Data::Theme theme;
  theme.key = "themes.0";
  // No LoadContext before this, as record() loads by itself.
  EXPECT_TRUE(theme.record().IsOpened);
  EXPECT_FALSE(theme.record().GainedReward());
  Data::Episode episode;
  episode.key = "themes.0.episodes.0";
  EXPECT_FALSE(episode.record().GainedReward());
  EXPECT_FALSE(episode.record().IsOpened());
}

TEST_F(RecordStore, UnreadableTextIsEmptyWithAWarningAndKeptUntilNewProgress) {
  // The first two are not valid JSON. The last two are, but an array or a number is no record, so
  // they are refused in the same way.
  for (const char* stored : {"{\"Grade\":2,", "not json", "[1,2]", "42"}) {
    SCOPED_TRACE(stored);
    // A new store per round, so the record replaced at the end of one round cannot reach the next.
    auto fs = UseMemoryFs();
    fs->records["themes.0.levels.1"] = stored;
    auto level = nibtest::MakeLevel("themes.0.levels.1");
    rt::LogCapture log;
    EXPECT_FALSE(level->LoadContext());
    EXPECT_EQ(level->record(), Data::LevelRecord{});
    // Exactly one, although record() was called after the failed load: the failure is remembered
    // and the text is not read again.
    EXPECT_EQ(log.Count(rt::LogType::Warning, "themes.0.levels.1"), 1);

    level->SaveContext();  // nothing new: the stored text stays
    // Saving everything at once must spare the unreadable text just as saving the single level
    // does.
    Data::ContextPool::SaveAllContext();
    EXPECT_EQ(fs->records["themes.0.levels.1"], stored);

    level->record().Score = 10;  // new progress replaces it
    level->SaveContext();
    EXPECT_EQ(fs->records["themes.0.levels.1"], R"({"Grade":0,"Score":10,"Cleared":false,"StraightFailCount":0})");
  }
}

// Stored texts are outside data: too deep, too long or out of range is refused with a warning, never a crash.
TEST_F(RecordStore, DeepLongOrOutOfRangeTextsAreRefusedWithAWarning) {
  struct Case {
    const char* name;
    std::string stored;
    // Separates two outcomes. A text refused as a whole gives an empty record, while a number too
    // large for its member costs that member alone.
    bool loads;  // the text is taken, with the bad member at its default
  };
  // In the fourth row Grade is one above the largest 32-bit value and Score one below the smallest
  // 64-bit value, so both fall back to 0 while Cleared is kept. In the second and third rows a
  // valid Grade of 1 is lost with the rest of the text.
  const Case cases[] = {
      {"nested 100000 deep", std::string(100000, '[') + std::string(100000, ']'), false},
      {"a deep unknown member", R"({"Grade":1,"x":)" + std::string(40, '[') + std::string(40, ']') + "}", false},
      {"a megabyte long", R"({"Grade":1,"x":")" + std::string(1 << 20, 'a') + "\"}", false},
      {"beyond the members' widths", R"({"Grade":2147483648,"Score":-9223372036854775809,"Cleared":true})", true},
      {"far beyond 64 bits", R"({"Grade":1e400,"Score":123456789012345678901234567890})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fs = UseMemoryFs();
    fs->records["themes.0.levels.2"] = c.stored;
    auto level = nibtest::MakeLevel("themes.0.levels.2");
    rt::LogCapture log;
    EXPECT_EQ(level->LoadContext(), c.loads);
    EXPECT_EQ(level->record().Grade, 0);
    EXPECT_EQ(level->record().Score, 0);
    // Only the text that loads has a Cleared member, so the same flag serves as the expected
    // value.
    EXPECT_EQ(level->record().Cleared, c.loads);
    // Holds for the text that loads too: dropping an out-of-range member is also logged.
    EXPECT_GE(log.Count(rt::LogType::Warning), 1);
  }
}

TEST_F(RecordStore, EmptyKeyWarnsAndNeverWrites) {
  auto fs = UseMemoryFs();
  Data::Level level;
  rt::LogCapture log;
  // Having no key counts as loaded, with an empty record, and is not a failure. The warning is the
  // only sign.
  EXPECT_TRUE(level.LoadContext());
  EXPECT_TRUE(log.Contains("ContextHolder key is null for Type : Data.Level+Record"));
  level.record().Grade = 1;
  level.SaveContext();
  EXPECT_TRUE(fs->records.empty());
  // Loading and saving each warn, hence at least two.
  EXPECT_GE(log.Count(rt::LogType::Warning), 2);
}

TEST_F(RecordStore, RecordsLoadOnceAndSaveOnlyWhenLoaded) {
  auto fs = UseMemoryFs();
  auto level = nibtest::MakeLevel("themes.0.levels.0");
  // A save before the first read would otherwise overwrite stored progress with defaults.
  level->SaveContext();  // never read: nothing to write
  EXPECT_EQ(fs->recordWrites, 0);
  // The level already exists here, but its record is still unread, so it picks up this text on
  // first use.
  fs->records["themes.0.levels.0"] = R"({"Grade":1})";
  EXPECT_EQ(level->record().Grade, 1);
  fs->records["themes.0.levels.0"] = R"({"Grade":3})";
  EXPECT_EQ(level->record().Grade, 1) << "the in-memory record is the truth";
}

TEST_F(RecordStore, PoolListsLiveHoldersOnly) {
  UseMemoryFs();
  // Drops holders left in the static list, so that the sizes below count just this test's levels.
  Data::ContextPool::Reset();
  auto a = nibtest::MakeLevel("a");
  {
    // Leaves the list when the block ends. A pointer that stayed behind would dangle, and
    // LoadAllContext below would follow it.
    auto b = nibtest::MakeLevel("b");
    EXPECT_EQ(Data::ContextPool::list().size(), 2u);
  }
  ASSERT_EQ(Data::ContextPool::list().size(), 1u);
  EXPECT_EQ(Data::ContextPool::list()[0], a.get());
  rt::LogCapture log;
  Data::ContextPool::LoadAllContext();
  Data::ContextPool::SaveAllContext();
  EXPECT_TRUE(log.Contains("LoadAllContext"));
  EXPECT_TRUE(log.Contains("SaveAllContext"));
  // Empties the list while a is still alive, so a's destructor later runs without finding itself
  // listed.
  Data::ContextPool::Reset();
  EXPECT_TRUE(Data::ContextPool::list().empty());
}

TEST_F(RecordStore, GameFileSystemKeepsRecordsInPreferencesAndRefusesFiles) {
  nibtest::TempDir dir;
  ASSERT_TRUE(rt::Prefs::Open(dir.Path()));
  // Replaces the store with the game's own, whose records go to the preferences opened in the
  // temporary folder.
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
  auto level = nibtest::MakeLevel("themes.0.levels.0");
  level->StraightFailCount(2);  // saves by itself
  EXPECT_EQ(rt::Prefs::GetString("themes.0.levels.0"),
            R"({"Grade":0,"Score":0,"Cleared":false,"StraightFailCount":2})");

  rt::LogCapture log;
  // Records and files take different ways: the record above was saved, while writing a file is
  // refused with a logged error.
  EXPECT_FALSE(Data::JsonFileSystem::Write("Data.Root", "{}"));
  EXPECT_TRUE(log.Contains("ResourceFileSystem.Write is not implemented while writing Data.Root"));

  // The text tree lies in the resource folder unless a data path is set.
  nibtest::TempDir resources;
  rt::Resources::SetRoot(resources.Path());
  Root::SetPostfix("A");  // names the text folder
  resources.Write("Data/text/A/lv_theme_0.txt", "[]");
  EXPECT_EQ(Data::JsonFileSystem::Read("lv_theme_0"), "[]");
  EXPECT_EQ(Data::JsonFileSystem::Read("missing"), std::nullopt);
  // From here on the data path is used instead of the resource folder. The two files differ in
  // content, "[]" and "[1]", so the result shows which one was read.
  Data::ResourceFileSystem::dataPath = dir.Path();
  dir.Write("Data/text/A/lv_theme_0.txt", "[1]");
  EXPECT_EQ(Data::JsonFileSystem::Read("lv_theme_0"), "[1]");
}

class LevelDataReset : public RuntimeTest {};

// Gives each static a value other than its default before the reset, since one left at its default
// would pass even if the reset skipped it.
TEST_F(LevelDataReset, OneResetPutsEveryLevelDataStaticBack) {
  Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::MemoryFileSystem>());
  Data::ResourceFileSystem::dataPath = "/somewhere";
  Root::SetPostfix("B");
  Root::SetData(nibtest::MakeTree({2}));
  Root::onPrefixChanged = [](const std::string&) {};
  Root::defaultFileSystem = [] { return std::make_shared<Data::MemoryFileSystem>(); };
  DataSetLoader::dataSetNames = {"A", "B"};
  DataSetLoader::dataSetRatios = {3, 10};
  DataSetLoader::OnMergeLevels = DataSetLoader::MergeLevels;
  DataSetLoader::uniqueIndex = [](int) { return 1; };
  // Puts a live holder in the pool, so the list is known to be filled before the reset and its
  // being empty afterwards means something.
  auto loose = nibtest::MakeLevel("loose");
  ASSERT_FALSE(Data::ContextPool::list().empty());

  rt::ResetAll();
  EXPECT_FALSE(Data::JsonFileSystem::HasVaileFileSystem());
  EXPECT_TRUE(Data::ResourceFileSystem::dataPath.empty());
  EXPECT_TRUE(Data::ResourceFileSystem::subPath.empty());
  EXPECT_TRUE(Root::GetPostfix().empty());
  EXPECT_FALSE(Root::onPrefixChanged);
  EXPECT_FALSE(Root::defaultFileSystem);
  // These two do not reset to empty but to a single data set "A" with ratio 10.
  EXPECT_EQ(DataSetLoader::dataSetNames, std::vector<std::string>{"A"});
  EXPECT_EQ(DataSetLoader::dataSetRatios, std::vector<int>{10});
  EXPECT_FALSE(DataSetLoader::OnMergeLevels);
  EXPECT_FALSE(DataSetLoader::uniqueIndex);
  EXPECT_TRUE(Data::ContextPool::list().empty());
  // Looks the names up in the reset order as well, so a part that lost its registration is named
  // in the failure.
  for (const char* name : {"LevelData/ContextPool", "LevelData/DataContainer", "LevelData/DataSetLoader",
                           "LevelData/JsonFileSystem", "LevelData/ResourceFileSystem"})
    EXPECT_NE(rt::ResetOrderForTests().find(name), std::string::npos) << name;
}

}  // namespace
