// Which lesson a stage gets: the four condition sets in their order and stages, the done flags, the
// booster stages, and the lessons that open nothing (an armed bomb, an id without a script).
#include "TutorialFixture.h"
#include "app/records/TutorialGate.h"
#include "engine/ITutorial.h"
#include "runtime/Prefs.h"

namespace tuttest {
namespace {

using Set = std::vector<std::pair<std::string, int>>;

// The sets as the lessons' tables list them, in priority order.
const Set kSetA = {{"zkb_tutorial_1B", 1},      {"zkb_tutorial_3B", 3},       {"zkb_tutorial_5B", 5},
                   {"zkb_tutorial_7B", 7},      {"zkb_tutorial_8B", 8},       {"zkb_tutorial_16B", 16},
                   {"zkb_tutorial_18B", 18},    {"zkb_tutorial_20B", 20},     {"zkb_tutorial_28B", 28},
                   {"zkb_tutorial_31B", 31},    {"zkb_tutorial_131", 131},    {"zkb_tutorial_161", 161},
                   {"zkb_tutorial_151", 151},   {"zkb_tutorial_281", 281},    {"zkb_tutorial_321", 321},
                   {"zkb_tutorial_351", 351},   {"zkb_tutorial_1101", 1101},  {"zkb_tutorial_item_1", 33},
                   {"zkb_tutorial_item_2", 38}, {"zkb_tutorial_item_3", 41},  {"zkb_tutorial_bItem_1", -1},
                   {"zkb_tutorial_bItem_2", -2}};
const Set kSetB = {{"tutorial_1_B", 1},   {"tutorial_2_B", 2},       {"tutorial_3_B", 3},        {"tutorial_5_B", 5},
                   {"tutorial_6_B", 6},   {"tutorial_10_B", 10},     {"tutorial_13_B", 13},      {"tutorial_20_B", 20},
                   {"tutorial_21_B", 21}, {"tutorial_41_B", 41},     {"tutorial_61_B", 61},      {"tutorial_item_8_B", 8},
                   {"tutorial_item_9_B", 9}, {"tutorial_item_16_B", 16}, {"tutorial_bItem_1", -1}};
const Set kSetC = {{"tutorial_1_C", 1},   {"tutorial_3_C", 3},    {"tutorial_4_C", 4},         {"tutorial_6_C", 6},
                   {"tutorial_8_C", 8},   {"tutorial_13_C", 13},  {"tutorial_17_C", 17},       {"tutorial_18_C", 18},
                   {"tutorial_20_C", 20}, {"tutorial_28_C", 28},  {"tutorial_31_C", 31},       {"tutorial_71_C", 71},
                   {"tutorial_131_C", 131}, {"tutorial_161_C", 161}, {"tutorial_item_1_C", 33}, {"tutorial_item_2_C", 38},
                   {"tutorial_item_3_C", 41}, {"tutorial_bItem_1", -1}};
const Set kSetD = {{"tutorial_1_D", 1},   {"tutorial_3", 2},     {"tutorial_5_D", 11},   {"tutorial_7", 3},
                   {"tutorial_8", 5},     {"tutorial_10", 10},   {"tutorial_16", 21},    {"tutorial_18", 4},
                   {"tutorial_20", 20},   {"tutorial_26", 28},   {"tutorial_32", 31},    {"tutorial_111", 261},
                   {"tutorial_131", 131}, {"tutorial_161", 161}, {"tutorial_241", 241},  {"tutorial_281", 281},
                   {"tutorial_321", 321}, {"tutorial_351", 351}, {"tutorial_item_1", 33}, {"tutorial_item_2", 38},
                   {"tutorial_bItem_1", -1}};

class SelectionTest : public TutorialTest {};

TEST_F(SelectionTest, EachBuilderMakesItsSetInOrderAndEachStageSelectsItsLesson) {
  struct Case {
    void (*make)();
    const Set* set;
  };
  for (Case c : {Case{nullptr, &kSetA}, Case{&TutorialOverlayHandler::MakeConditionsB, &kSetB},
                 Case{&TutorialOverlayHandler::MakeConditionsC, &kSetC}, Case{&TutorialOverlayHandler::MakeConditionsD, &kSetD}}) {
    TutorialOverlayHandler::conditions.reset();
    if (c.make) c.make();
    // Without a set, the first selection builds set A.
    EXPECT_EQ(TutorialOverlayHandler::GetAvailable(-1000), "");
    ASSERT_EQ(TutorialOverlayHandler::conditions->size(), c.set->size());
    for (size_t i = 0; i < c.set->size(); ++i) {
      const auto& cond = (*TutorialOverlayHandler::conditions)[i];
      EXPECT_EQ(cond.id, (*c.set)[i].first);
      EXPECT_TRUE(cond.once);
      EXPECT_TRUE(cond.Check((*c.set)[i].second)) << cond.id;
      EXPECT_FALSE(cond.Check((*c.set)[i].second + 1000)) << cond.id;
    }
    for (const auto& [id, stage] : *c.set) EXPECT_EQ(TutorialOverlayHandler::GetAvailable(stage), id) << stage;
  }
  // Set D: the number in an id is not its stage.
  EXPECT_EQ(TutorialOverlayHandler::GetAvailable(2), "tutorial_3");
  EXPECT_EQ(TutorialOverlayHandler::GetAvailable(4), "tutorial_18");
  EXPECT_EQ(TutorialOverlayHandler::GetAvailable(261), "tutorial_111");
  EXPECT_EQ(TutorialOverlayHandler::GetAvailable(7), "");
}

TEST_F(SelectionTest, StagesWithoutALessonGetNoneAndAStoredFlagEndsTheOffer) {
  for (int stage : {0, 2, 4, 6, 14, 25, -3, 1102}) EXPECT_EQ(TutorialGate::Get().GetAvailable(stage), "") << stage;
  EXPECT_EQ(TutorialGate::Get().GetAvailable(33), "zkb_tutorial_item_1");
  rt::Prefs::SetInt("zkb_tutorial_item_1", 0);  // any stored value: the key is there
  EXPECT_EQ(TutorialGate::Get().GetAvailable(33), "");
  EXPECT_FALSE((*TutorialOverlayHandler::conditions)[17].Check(33));
}

TEST_F(SelectionTest, BoosterStagesAreMinusOneForLevel14AndMinusTwoFor25) {
  for (auto [level, stage] : {std::pair{14, -1}, {25, -2}, {0, 0}, {13, 0}, {15, 0}, {24, 0}, {26, 0}, {1, 0}}) {
    EXPECT_EQ(TutorialGate::Get().GetBoostItemTutorialStage(level), stage) << level;
    EXPECT_EQ(gm->Tutorial()->GetBoostItemTutorialStage(level), stage) << level;
  }
}

TEST_F(SelectionTest, ASecondSetReplacesTheFirstWithAnAssertion) {
  TutorialOverlayHandler::MakeConditionsA();
  TutorialOverlayHandler::MakeConditionsD();
  EXPECT_EQ(Asserted(""), 1);
  EXPECT_EQ(TutorialOverlayHandler::conditions->size(), kSetD.size());
}

// "tutorial_bItem_1" is one lesson of sets B, C and D: shown under one, it is done under the others.
TEST_F(SelectionTest, TheSharedBoosterLessonsFlagHoldsInEverySet) {
  TutorialOverlayHandler::MakeConditionsB();
  ASSERT_EQ(TutorialOverlayHandler::GetAvailable(-1), "tutorial_bItem_1");
  rt::Prefs::SetInt("tutorial_bItem_1", 1);
  for (void (*make)() : {&TutorialOverlayHandler::MakeConditionsC, &TutorialOverlayHandler::MakeConditionsD}) {
    TutorialOverlayHandler::conditions.reset();
    make();
    EXPECT_EQ(TutorialOverlayHandler::GetAvailable(-1), "");
  }
  // Done flags are kept by id: set A's level-1 lesson done leaves set D's own.
  rt::Prefs::SetInt("zkb_tutorial_1B", 1);
  EXPECT_EQ(TutorialOverlayHandler::GetAvailable(1), "tutorial_1_D");
}

TEST_F(SelectionTest, AnArmedBombShowsNothingAndLeavesTheLessonPending) {
  level = LayLevel({});
  Start(level.get());
  hud->SetEquipment(GAME_ITEM::BOMB);  // as the ready popup's bomb arms it
  TutorialGate::Get().Activate(TutorialGate::Get().GetAvailable(1));
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
  EXPECT_FALSE(rt::Prefs::HasKey("zkb_tutorial_1B"));
  hud->SetEquipment(GAME_ITEM::NONE);
  EXPECT_EQ(TutorialGate::Get().GetAvailable(1), "zkb_tutorial_1B");
  TutorialGate::Get().Activate("zkb_tutorial_1B");
  EXPECT_TRUE(TutorialGate::Get().IsShowing());
}

TEST_F(SelectionTest, AnIdOutsideTheSetOpensNothing) {
  TutorialGate::Get().GetAvailable(1);
  TutorialGate::Get().Activate("tutorial_1B");  // a script, but no condition of set A
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
}

// Set B lists "tutorial_10_B", which has no script: the overlay closes at once with a log line rather
// than stay open with no phase, no button and the engine held in lesson mode.
TEST_F(SelectionTest, ALessonWithoutAScriptClosesAtOnce) {
  level = LayLevel({});
  Start(level.get());
  TutorialOverlayHandler::MakeConditionsB();
  ASSERT_EQ(TutorialGate::Get().GetAvailable(10), "tutorial_10_B");
  TutorialGate::Get().Activate("tutorial_10_B");
  EXPECT_FALSE(TutorialGate::Get().IsShowing());
  EXPECT_FALSE(Overlay()->gameObject()->activeSelf());
  EXPECT_EQ(Warned("no script named 'tutorial_10_B'"), 1);
  EXPECT_EQ(rt::Prefs::GetInt("tutorial_10_B", 0), 1) << "marked as every lesson is when it opens";
  EXPECT_FALSE(gm->Tutorial()->IsActive());
}

}  // namespace
}  // namespace tuttest
