// Choosing, loading and merging data sets, including sets and masters that are missing or broken.
#include <gtest/gtest.h>

#include "LevelFixtures.h"
#include "runtime/RuntimeFixture.h"
#include "framework/platform/Platform.h"
#include "leveldata/DataBuilder.h"
#include "runtime/Log.h"
#include "runtime/Prefs.h"
#include "runtime/Resources.h"

namespace {

using Data::DataBuilder;

// Runs the choice, loading and merging of data sets against encoded files in a temporary folder.
// SetUp opens fresh preferences, points the resource root at the folder and installs a merge
// function and a device index the tests control. A test then writes a master and a set, calls
// Load, and inspects the tree, the stored choice and the captured log. Move counts show which file
// each level came from.
class DataSets : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_TRUE(rt::Prefs::Open(dir.Path() + "/prefs"));
    rt::Resources::SetRoot(dir.Path() + "/res");
    Data::JsonFileSystem::SetFileSystem(std::make_shared<Data::ResourceFileSystem>());
    DataSetLoader::OnMergeLevels = DataSetLoader::MergeLevels;
    // The lambda holds this, so it reads deviceIndex at the time of the call, and a test may
    // change the index between loads. The range is noted to show whether the loader asked at all.
    DataSetLoader::uniqueIndex = [this](int range) {
      lastRange = range;
      return deviceIndex;
    };
  }
  // A set whose levels are told apart by their move counts: set levels 100 + j, master levels j.
  void WriteMaster(std::initializer_list<int> counts) {
    auto root = nibtest::MakeTree(counts);
    // WriteSet leaves maxLevel alone, so 99 in the loaded tree can only come from the master's
    // root.
    root->maxLevel = 99;
    for (auto& t : root->themes)
      for (size_t j = 0; j < t->levels.size(); ++j) t->levels[j]->allowedMoves = static_cast<int>(j) + 1;
    dir.Write("res/Data.Root.MASTER.bin", DataBuilder::Serialize(*root));
  }
  void WriteSet(const std::string& name, std::initializer_list<int> counts) {
    auto root = nibtest::MakeTree(counts);
    for (auto& t : root->themes)
      for (size_t j = 0; j < t->levels.size(); ++j) t->levels[j]->allowedMoves = 100 + static_cast<int>(j);
    dir.Write("res/Data.Root." + name + ".bin", DataBuilder::Serialize(*root));
  }
  // Reads through Root::Data(), which loads on demand. The tree must exist and hold both indices,
  // as neither is checked.
  int Moves(int theme, int level) { return Root::Data()->themes[static_cast<size_t>(theme)]->levels[static_cast<size_t>(level)]->allowedMoves; }

  nibtest::TempDir dir;
  // Below the ratio 10 of the only listed set, so this device gets "A".
  int deviceIndex = 7;
  int lastRange = 0;
};

TEST_F(DataSets, FreshInstallChoosesAndStoresTheSetThenMergesItOverTheMaster) {
  // Two themes of 40 against a set of 12: the first theme is partly replaced, the second not at
  // all, and the total stays 80 because merging replaces levels and adds none.
  WriteMaster({40, 40});
  WriteSet("A", {12});
  std::string prefix;
  Root::onPrefixChanged = [&](const std::string& p) { prefix = p; };
  rt::LogCapture log;
  DataSetLoader::Load();

  EXPECT_EQ(lastRange, 10);
  EXPECT_EQ(rt::Prefs::GetString("DataSet"), "A");
  EXPECT_EQ(Root::GetPostfix(), "A");
  EXPECT_EQ(Data::ResourceFileSystem::subPath, "A");
  EXPECT_EQ(Root::AnalyticsPrefix(), ".A");
  EXPECT_EQ(prefix, ".A");
  Data::Root* tree = Root::Data();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->maxLevel, 99) << "the master's root";
  EXPECT_EQ(tree->TotalLevelCount(), 80);
  EXPECT_EQ(Moves(0, 0), 100);
  EXPECT_EQ(Moves(0, 11), 111);
  EXPECT_EQ(Moves(0, 12), 13) << "the master's level after the set's run";
  EXPECT_EQ(Moves(1, 0), 1);
  // A level taken from the set must belong to the merged tree: its theme is the master's, and its
  // index counts from one, so position 3 gives 4.
  auto* moved = tree->themes[0]->levels[3].get();
  EXPECT_EQ(moved->theme, tree->themes[0].get());
  EXPECT_EQ(moved->GlobalIndex(), 4);
  EXPECT_EQ(rt::Prefs::GetString("themes.0"), R"({"IsOpened":true})");
  EXPECT_TRUE(log.Contains("Data.Root.A Binary Loading done - "));
  EXPECT_TRUE(log.Contains("Data.Root.MASTER Binary Loading done - "));
  EXPECT_EQ(log.Count(rt::LogType::Error), 0);

  // A later start reads the stored choice and asks for no index.
  lastRange = 0;
  // An index of 99 lies past every ratio and would give "MASTER" if it were asked for, so a
  // postfix of "A" proves the stored choice was used.
  deviceIndex = 99;
  DataSetLoader::Load();
  EXPECT_EQ(lastRange, 0);
  EXPECT_EQ(Root::GetPostfix(), "A");
}

TEST_F(DataSets, DeviceIndexAgainstRatios) {
  DataSetLoader::dataSetNames = {"A", "B"};
  // Ratios are exclusive upper bounds in ascending order, not shares: with 3 and 10, indices 0 to
  // 2 give "A", 3 to 9 give "B", and 10 falls through to "MASTER".
  DataSetLoader::dataSetRatios = {3, 10};
  struct { int index; const char* set; } table[] = {{0, "A"}, {2, "A"}, {3, "B"}, {5, "B"}, {9, "B"}, {10, "MASTER"}};
  for (auto [index, set] : table) EXPECT_EQ(DataSetLoader::ChooseDataSet(index), set) << index;
  DataSetLoader::dataSetNames = {"A"};
  DataSetLoader::dataSetRatios = {10};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(DataSetLoader::ChooseDataSet(i), "A");
}

TEST_F(DataSets, UnlistedStoredSetIsChosenAgain) {
  WriteMaster({5});
  WriteSet("A", {2});
  // "B" is not listed, "MASTER" is the fallback and not a choice, and "a" shows that names are
  // compared with case.
  for (const char* stored : {"B", "MASTER", "a"}) {
    rt::Prefs::SetString("DataSet", stored);
    lastRange = 0;
    DataSetLoader::Load();
    EXPECT_EQ(lastRange, 10) << stored;
    EXPECT_EQ(rt::Prefs::GetString("DataSet"), "A");
  }
}

TEST_F(DataSets, WithoutAnIndexSourceTheDeviceIndexOfTheFrameworkIsUsed) {
  WriteMaster({5});
  WriteSet("A", {2});
  DataSetLoader::uniqueIndex = nullptr;
  DataSetLoader::Load();
  EXPECT_EQ(rt::Prefs::GetString("DataSet"), "A") << "every index from 0 to 9 is below the ratio 10";
}

TEST_F(DataSets, MissingOrBrokenSetStartsOnTheMaster) {
  WriteMaster({5, 5});
  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken);
    // The tag opens field 3 as a length-delimited value, but the length after it runs far past
    // these four bytes, so decoding must fail.
    if (broken) dir.Write("res/Data.Root.A.bin", std::string("\x1a\xff\xff\x0f", 4));
    rt::LogCapture log;
    DataSetLoader::Load();
    ASSERT_NE(Root::Data(), nullptr);
    EXPECT_EQ(Root::Data()->TotalLevelCount(), 10);
    EXPECT_EQ(Moves(0, 0), 1);
    // Five levels in the first theme, then position 4 in the second: 5 + 4 + 1 = 10.
    EXPECT_EQ(Root::Data()->themes[1]->levels[4]->GlobalIndex(), 10) << "the master is still initialised";
    EXPECT_GE(log.Count(rt::LogType::Error, "Data.Root.A.bin"), 1);
    EXPECT_TRUE(log.Contains("master levels are used"));
    // The postfix still names the chosen set although its levels could not be used.
    EXPECT_EQ(Root::GetPostfix(), "A");
  }
}

TEST_F(DataSets, MissingMasterStartsWithNoLevelsAndAClearError) {
  // The set alone is readable, but its levels only replace those of a master, so without one the
  // tree is empty and not null.
  WriteSet("A", {3});
  rt::LogCapture log;
  DataSetLoader::Load();
  ASSERT_NE(Root::Data(), nullptr);
  EXPECT_EQ(Root::Data()->TotalLevelCount(), 0);
  EXPECT_EQ(Root::Data()->GetLastOpenedLevel(), nullptr);
  EXPECT_TRUE(log.Contains("the game starts with no levels"));
}

TEST_F(DataSets, SetLargerThanTheMasterMergesWhatFits) {
  WriteMaster({3});
  // Levels 0 to 2 replace the master's three. Levels 3 and 4 and the whole second theme have no
  // counterpart and are left out, the first of them being reported as level 3.
  WriteSet("A", {5, 2});
  rt::LogCapture log;
  DataSetLoader::Load();
  EXPECT_EQ(Root::Data()->TotalLevelCount(), 3);
  EXPECT_EQ(Moves(0, 2), 102);
  EXPECT_TRUE(log.Contains("has no level 3"));
}

TEST_F(DataSets, WithoutAMergeTheAssertIsLoggedAndTheMasterIsUsed) {
  WriteMaster({4});
  WriteSet("A", {4});
  DataSetLoader::OnMergeLevels = nullptr;
  rt::LogCapture log;
  DataSetLoader::Load();
  // The message depends on whether the platform allows reporting, while the fallback to the master
  // must hold either way.
  if (Pallomir::Platform::IsReportingAllowed()) {
    EXPECT_TRUE(log.Contains("[ASSERT]_you_must_set_OnMergeLevels"));
  }
  EXPECT_EQ(Moves(0, 0), 1);
  EXPECT_EQ(Root::Data()->themes[0]->levels[3]->GlobalIndex(), 4);
}

TEST_F(DataSets, ToggleMovesToTheNextListedSet) {
  WriteMaster({4});
  WriteSet("A", {2});
  DataSetLoader::Load();
  DataSetLoader::Toggle();  // only "A" listed: reloads "A"
  EXPECT_EQ(Root::GetPostfix(), "A");
  EXPECT_EQ(Moves(0, 1), 101);

  // "MASTER" is not a listed set, so toggling from it stays there, yet it still reloads and runs
  // the callback before returning.
  Root::SetPostfix("MASTER");
  bool called = false;
  DataSetLoader::Toggle([&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(Root::GetPostfix(), "MASTER");
  EXPECT_EQ(Moves(0, 1), 2) << "the master merged over a second copy of itself";
  EXPECT_EQ(rt::Prefs::GetString("DataSet"), "A") << "toggling never changes the stored choice";
}

TEST_F(DataSets, FailedLoadLeavesNoneAndTheNextReadRetries) {
  // No loader takes part here: after the postfix is set, the first read of Root::Data() does the
  // loading. A failure is not remembered, so once the file exists the same call succeeds.
  Root::SetPostfix("MASTER");
  rt::LogCapture log;
  EXPECT_EQ(Root::Data(), nullptr);
  EXPECT_TRUE(log.Contains("Data.Root.MASTER.bin is missing"));
  WriteMaster({2});
  ASSERT_NE(Root::Data(), nullptr);
  EXPECT_EQ(Root::Data()->TotalLevelCount(), 2);
  Root::SetPostfix("");
  EXPECT_EQ(Root::ResourceName(Root::GetPostfix()), "Data.Root.bin");
}

TEST_F(DataSets, MalformedLevelsInAResourceAreRepairedOnLoad) {
  auto root = nibtest::MakeTree({2});
  // Serialize writes the damage as it stands, so the repair has to happen on the reading side: ten
  // cells are filled up to 81, and the unknown code 500 becomes 0.
  root->themes[0]->levels[1]->panels.resize(10);
  root->themes[0]->levels[1]->pieces[4] = 500;
  dir.Write("res/Data.Root.MASTER.bin", DataBuilder::Serialize(*root));
  Root::SetPostfix("MASTER");
  rt::LogCapture log;
  Data::Root* tree = Root::Data();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->themes[0]->levels[1]->panels.size(), 81u);
  EXPECT_EQ(tree->themes[0]->levels[1]->pieces[4], 0);
  // One error for each damaged array. The count comes after the levels were looked at, since
  // loading may leave them encoded until then.
  EXPECT_EQ(log.Count(rt::LogType::Error, "themes.0.levels.1"), 2);
}

}  // namespace
