// Every lesson of the game on the board, played through on the shipped level of its stage as the player
// would (the links on exactly its movable cells, taps on its buttons and targets), in data set MASTER and
// in data set A wherever A replaces the level: the lesson ends, its done flag is stored, the overlay is
// closed and the level goes on.
#include "LessonPlayer.h"
#include "app/records/TutorialGate.h"
#include "engine/HintHandler.h"
#include "engine/ShippedLevels.h"
#include "runtime/Prefs.h"

namespace tuttest {
namespace {

class ShippedLessonsTest : public TutorialTest, public ::testing::WithParamInterface<int> {};

// The level goes on after the lesson: a link the hint finder offers is taken as a move.
void ExpectTheLevelGoesOn(TutorialTest& t, GameManager* gm) {
  t.Settle();
  std::string counts;
  for (int c : gm->JewelMatchCounts) counts += std::to_string(c) + " ";
  ASSERT_EQ(gm->State(), QKV_GAMESTATE::PLAY) << "collected " << counts << "in " << gm->Moves() << " moves";
  ASSERT_TRUE(gm->CanMove());
  std::vector<std::pair<int, int>> hint;
  for (const Board* b : gm->Hints()->Hint()) hint.emplace_back(b->PT.X, b->PT.Y);
  ASSERT_GE(hint.size(), 3u);
  EXPECT_TRUE(t.Link(hint)) << "a link of three after the lesson is a move again";
}

TEST_P(ShippedLessonsTest, TheLessonPlaysThroughOnItsShippedLevel) {
  const int stage = GetParam();
  puzzletest::ShippedLevels shipped;
  ASSERT_TRUE(shipped.Loaded());
  Data::Level* master = shipped.Level(DataSetLoader::MASTER_NAME, stage);
  ASSERT_NE(master, nullptr);
  std::vector<std::pair<std::string, Data::Level*>> levels = {{"MASTER", master}};
  if (Data::Level* a = shipped.Level("A", stage); a && !a->SameDefinition(*master)) levels.emplace_back("A", a);
  for (const auto& [set, lvl] : levels) {
    SCOPED_TRACE(set + " level " + std::to_string(stage));
    rt::Prefs::DeleteAll();
    EXPECT_EQ(lvl->GlobalIndex(), stage);
    Start(lvl);
    const std::string id = TutorialGate::Get().GetAvailable(lvl->GlobalIndex());
    ASSERT_FALSE(id.empty());
    TutorialGate::Get().Activate(id);
    ASSERT_TRUE(TutorialGate::Get().IsShowing());
    LessonPlayer player(*this);
    const std::string error = player.Play(*ScriptRegistry::Find(id));
    EXPECT_EQ(error, "");
    EXPECT_EQ(rt::Prefs::GetInt(id, 0), 1);
    EXPECT_FALSE(TutorialGate::Get().IsShowing());
    EXPECT_FALSE(Overlay()->gameObject()->activeSelf());
    if (error.empty()) ExpectTheLevelGoesOn(*this, gm);
  }
}

INSTANTIATE_TEST_SUITE_P(SetA, ShippedLessonsTest, ::testing::Values(1, 3, 5, 7, 8, 16, 18, 20, 28, 31, 33, 38, 41, 131, 151, 161, 281, 321, 351, 1101),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace tuttest
