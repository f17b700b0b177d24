/*
 * Holds the lesson tables as compile-time arrays and hands them out as read-only views. Each row
 * pairs a lesson id with the stage it is offered on, and the id is also the key of the lesson's
 * done flag, so renaming one makes a finished lesson count as new. Within each set no stage occurs
 * twice. The array sizes are written out: a row too many does not compile, but a row too few
 * leaves an entry with a null id and stage 0, so change the count along with the rows.
 */
#include "tutorial/conditions/ConditionSets.h"

#include <array>

namespace {

// Set A, the lessons the game offers. The score-booster lesson is stage -1 (the ready popup of level 14),
// the bomb-booster lesson -2 (level 25).
constexpr std::array<ConditionRow, 22> kSetA = {{
    {"zkb_tutorial_1B", 1},
    {"zkb_tutorial_3B", 3},
    {"zkb_tutorial_5B", 5},
    {"zkb_tutorial_7B", 7},
    {"zkb_tutorial_8B", 8},
    {"zkb_tutorial_16B", 16},
    {"zkb_tutorial_18B", 18},
    {"zkb_tutorial_20B", 20},
    {"zkb_tutorial_28B", 28},
    {"zkb_tutorial_31B", 31},
    {"zkb_tutorial_131", 131},
    {"zkb_tutorial_161", 161},
    {"zkb_tutorial_151", 151},
    {"zkb_tutorial_281", 281},
    {"zkb_tutorial_321", 321},
    {"zkb_tutorial_351", 351},
    {"zkb_tutorial_1101", 1101},
    {"zkb_tutorial_item_1", 33},
    {"zkb_tutorial_item_2", 38},
    {"zkb_tutorial_item_3", 41},
    {"zkb_tutorial_bItem_1", -1},
    {"zkb_tutorial_bItem_2", -2},
}};

// "tutorial_10_B" has no script: activating it closes the overlay at once.
constexpr std::array<ConditionRow, 15> kSetB = {{
    {"tutorial_1_B", 1},
    {"tutorial_2_B", 2},
    {"tutorial_3_B", 3},
    {"tutorial_5_B", 5},
    {"tutorial_6_B", 6},
    {"tutorial_10_B", 10},
    {"tutorial_13_B", 13},
    {"tutorial_20_B", 20},
    {"tutorial_21_B", 21},
    {"tutorial_41_B", 41},
    {"tutorial_61_B", 61},
    {"tutorial_item_8_B", 8},
    {"tutorial_item_9_B", 9},
    {"tutorial_item_16_B", 16},
    {"tutorial_bItem_1", -1},
}};

// The item lessons sit on stages 33, 38 and 41, as in set A. "tutorial_bItem_1" is the one id here
// without the "_C" ending; sets B and D use it too, so the three share one done flag for it.
constexpr std::array<ConditionRow, 18> kSetC = {{
    {"tutorial_1_C", 1},
    {"tutorial_3_C", 3},
    {"tutorial_4_C", 4},
    {"tutorial_6_C", 6},
    {"tutorial_8_C", 8},
    {"tutorial_13_C", 13},
    {"tutorial_17_C", 17},
    {"tutorial_18_C", 18},
    {"tutorial_20_C", 20},
    {"tutorial_28_C", 28},
    {"tutorial_31_C", 31},
    {"tutorial_71_C", 71},
    {"tutorial_131_C", 131},
    {"tutorial_161_C", 161},
    {"tutorial_item_1_C", 33},
    {"tutorial_item_2_C", 38},
    {"tutorial_item_3_C", 41},
    {"tutorial_bItem_1", -1},
}};

// The number in an id is not always its stage ("tutorial_3" is offered on stage 2).
constexpr std::array<ConditionRow, 21> kSetD = {{
    {"tutorial_1_D", 1},
    {"tutorial_3", 2},
    {"tutorial_5_D", 11},
    {"tutorial_7", 3},
    {"tutorial_8", 5},
    {"tutorial_10", 10},
    {"tutorial_16", 21},
    {"tutorial_18", 4},
    {"tutorial_20", 20},
    {"tutorial_26", 28},
    {"tutorial_32", 31},
    {"tutorial_111", 261},
    {"tutorial_131", 131},
    {"tutorial_161", 161},
    {"tutorial_241", 241},
    {"tutorial_281", 281},
    {"tutorial_321", 321},
    {"tutorial_351", 351},
    {"tutorial_item_1", 33},
    {"tutorial_item_2", 38},
    {"tutorial_bItem_1", -1},
}};

}  // namespace

namespace ConditionSets {
// The views point into arrays that last for the whole run, so callers may keep them.
std::span<const ConditionRow> A() { return kSetA; }
std::span<const ConditionRow> B() { return kSetB; }
std::span<const ConditionRow> C() { return kSetC; }
std::span<const ConditionRow> D() { return kSetD; }
}  // namespace ConditionSets
