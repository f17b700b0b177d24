// Every shipped level, loaded into the editor's cells and goals and saved without a change, is the same
// level and leaves its file as it was; the cells hold every per-cell value the compiler reads. A level
// changed in the editor is written in place, in the layout of the sources, and the level compiler builds
// the set from it.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "editor/EditorFixture.h"
#include "editor/files/LevelFiles.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/LevelInfo.h"
#include "leveldata/LevelText.h"
#include "support/Files.h"
#include "support/RunCommand.h"

namespace {

class RoundTripTest : public EditorTest {
 protected:
  // The number of levels of a set, as the editor counts them.
  int LevelCount(const std::string& set) {
    LevelFiles files;
    files.SetFolder(editor->Folder());
    int n = 0;
    while (files.Locate(set, n + 1)) ++n;
    return n;
  }
};

std::vector<std::pair<int, int>> Pairs(const std::vector<int>& flat) {
  std::vector<std::pair<int, int>> out;
  for (size_t i = 0; i + 1 < flat.size(); i += 2) out.push_back({flat[i], flat[i + 1]});
  std::sort(out.begin(), out.end());
  return out;
}

// Pictures by their place, whatever order the level lists them in.
std::map<int, std::string> Pictures(const std::vector<std::string>& texts) {
  std::map<int, std::string> out;
  for (const auto& t : texts)
    if (auto p = Data::LevelInfo::ReadPicture(t)) out[p->cellIndex] = t;
  return out;
}

// What the cells show of the level, against the level as the compiler completes it.
void ExpectCellsHoldTheLevel(const Data::Level& original, const Data::Level& edited, const std::string& where) {
  auto full = original.CloneDefinition();
  Data::LevelChecker::FillAbsentCellArrays(*full);
  auto positive = [](std::vector<int> v, int floor) {
    for (int& x : v) x = std::max(x, floor);
    return v;
  };
  EXPECT_EQ(edited.panels, full->panels) << where;
  EXPECT_EQ(edited.pieces, full->pieces) << where;
  EXPECT_EQ(edited.colors, full->colors) << where;
  EXPECT_EQ(edited.strengths, positive(full->strengths, 1)) << where;
  EXPECT_EQ(edited.shaded, full->shaded) << where;
  EXPECT_EQ(edited.pieceStrengths, positive(full->pieceStrengths, 0)) << where;
  EXPECT_EQ(edited.fallBackTime, full->fallBackTime) << where;
  EXPECT_EQ(edited.blockerH, full->blockerH) << where;
  EXPECT_EQ(edited.blockerV, full->blockerV) << where;
  EXPECT_EQ(edited.panelInfos, full->panelInfos) << where;
  const std::vector<bool> starts = full->startPieces.empty() ? std::vector<bool>(81, true) : full->startPieces;
  const std::vector<bool> editedStarts = edited.startPieces.empty() ? std::vector<bool>(81, true) : edited.startPieces;
  EXPECT_EQ(editedStarts, starts) << where;
  EXPECT_EQ(edited.portalTypes.empty() ? std::vector<int>(81, 0) : edited.portalTypes,
            full->portalTypes.empty() ? std::vector<int>(81, 0) : full->portalTypes)
      << where;
  EXPECT_EQ(Pictures(edited.puzzleInfos), Pictures(full->puzzleInfos)) << where;
  EXPECT_EQ(Pairs(edited.treasureGoal), Pairs(full->treasureGoal)) << where;
  EXPECT_EQ(Pairs(edited.penguinSpawn), Pairs(full->penguinSpawn)) << where;
}

TEST_F(RoundTripTest, EveryShippedLevelLoadedAndSavedUnchangedIsTheSameLevelAndTheSameFile) {
  const std::string folder = CopyShippedLevels();
  int levels = 0;
  for (const std::string set : {"MASTER", "A"}) {
    editor->SetDataSet(set);
    const int count = LevelCount(set);
    ASSERT_GT(count, 0) << set;
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(folder) / set))
      before[e.path().filename().string()] = nib::test::ReadFile(e.path());
    LevelFiles files;
    files.SetFolder(folder);
    for (int n = 1; n <= count; ++n) {
      const std::string where = set + " level " + std::to_string(n);
      auto original = files.Read(set, n);
      ASSERT_TRUE(original) << original.error();
      ASSERT_TRUE(editor->LoadLevel(n)) << where << ": " << editor->Message();
      ExpectCellsHoldTheLevel(*original->level, *editor->Edited(), where);
      EXPECT_TRUE(editor->CurrentLevel()->SameDefinition(*original->level)) << where;
      EXPECT_FALSE(editor->IsModified());
      ASSERT_TRUE(editor->SaveLevel(n)) << where << ": " << editor->Message();
      ++levels;
    }
    for (const auto& [name, text] : before)
      EXPECT_TRUE(nib::test::ReadFile(std::filesystem::path(folder) / set / name) == text) << set << "/" << name;
  }
  EXPECT_GT(levels, 1120);
}

TEST_F(RoundTripTest, AChangedLevelIsWrittenInPlaceAndTheCompilerBuildsTheSet) {
  const std::string folder = CopyShippedLevels();
  const std::string file = folder + "/MASTER/lv_theme_1.txt";
  const std::string before = nib::test::ReadFile(file);
  ASSERT_TRUE(editor->LoadLevel(45));  // theme 1's fifth level
  ASSERT_EQ(editor->LoadedPlace().index, 4);
  ChooseVariant("Piece_NormalPiece", 4);
  Paint(3, 4);
  Choose("Panel_ConveyorPanel");
  Stroke({{1, 7}, {2, 7}, {3, 7}});
  EXPECT_TRUE(editor->IsModified());
  ASSERT_TRUE(editor->SaveLevel(45)) << editor->Message();
  EXPECT_FALSE(editor->IsModified());
  const std::string after = nib::test::ReadFile(file);
  // Only the level's own object changed.
  size_t b0 = 0, e0 = 0, b1 = 0, e1 = 0;
  ASSERT_TRUE(Data::LevelText::ElementExtent(before, 4, b0, e0));
  ASSERT_TRUE(Data::LevelText::ElementExtent(after, 4, b1, e1));
  EXPECT_EQ(after.substr(0, b1), before.substr(0, b0));
  EXPECT_EQ(after.substr(e1), before.substr(e0));
  // It reads back as the editor had it.
  ASSERT_TRUE(editor->LoadLevel(44));
  ASSERT_TRUE(editor->LoadLevel(45));
  EXPECT_EQ(Cell(3, 4)->colorIndex, 4);
  ConveyorInfo belt;
  ASSERT_TRUE(Cell(2, 7)->ConveyorInfoOf(belt));
  EXPECT_EQ(belt.Type, ConveyorInfo::TYPE::MIDDLE);
  // The level compiler builds the whole set from the folder.
  const auto out = temp / "out";
  std::filesystem::create_directories(out);
  auto run = nib::test::RunCommand(std::string(NIB_BIN_DIR) + "/levelc '" + folder + "' '" + out.string() + "' MASTER A",
                                   temp / "levelc.txt");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
}

}  // namespace

namespace {

// A level read again is the file's own each time: not the copy an earlier read handed out and the
// editor then changed, and not the file as it was before someone else saved over it.
TEST_F(RoundTripTest, AReadLevelIsTheFileAsItIsNowEveryTime) {
  const std::string folder = CopyShippedLevels();
  LevelFiles files, other;
  files.SetFolder(folder);
  other.SetFolder(folder);
  auto first = files.Read("A", 2);
  ASSERT_TRUE(first) << first.error();
  const int moves = first->level->allowedMoves;
  first->level->allowedMoves = moves + 7;
  first->level->panels.assign(81, 0);
  auto again = files.Read("A", 2);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->level->allowedMoves, moves);
  EXPECT_TRUE(again->level->SameDefinition(*other.Read("A", 2)->level));

  auto changed = again->level->CloneDefinition();
  changed->allowedMoves = moves + 3;
  auto saved = other.Write("A", 2, *changed);
  ASSERT_TRUE(saved) << saved.error();
  auto now = files.Read("A", 2);
  ASSERT_TRUE(now) << now.error();
  EXPECT_EQ(now->level->allowedMoves, moves + 3);
  EXPECT_EQ(now->level->key, again->level->key);
}

}  // namespace
