// The authoring checks of the information across a level's cells: belts followed as the conveyor phase
// follows them, portals paired as set-up pairs them, cave and boss blocks, and picture placements. Each
// fault is reported once, at the entry of the member it sits in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LevelFixtures.h"
#include "leveldata/LevelChecker.h"
#include "leveldata/LevelInfo.h"
#include "runtime/Log.h"
#include "runtime/RuntimeFixture.h"

namespace {

using Data::ArrayIndex;
using Data::PanelCode;

// Builds the JSON text of one belt cell from names, pasted in unchecked and unescaped, so a test
// can pass a name that doesn't exist. In is the side the belt enters from and Out the side it
// leaves by. In these tests RIGHT leads to x + 1 and UP to y + 1, so rows count upwards.
std::string BeltText(const char* type, const char* in, const char* out, const char* image = "DEFAULT") {
  return std::string(R"({"Type":")") + type + R"(","In":")" + in + R"(","Out":")" + out + R"(","ImageType":")" + image + "\"}";
}

// Sets the panel code and the text together and replaces what the cell held. Many cases rely on
// this: they lay a sound belt first, then overwrite one cell to break it. The text is stored as
// given, so numbers work as well as names.
void Belt(Data::Level& l, int x, int y, const std::string& text) {
  l.panels[static_cast<size_t>(ArrayIndex(x, y))] = static_cast<int>(PanelCode::ConveyorPanel);
  l.panelInfos[static_cast<size_t>(ArrayIndex(x, y))] = text;
}

// An open belt along row y from x0 to x1, moving right.
void OpenBelt(Data::Level& l, int y, int x0, int x1) {
  // The first cell is tested before the last, so with x0 6 and x1 8 the cells become BEGIN, MIDDLE
  // and END, while a run of a single cell would be a BEGIN without an END.
  for (int x = x0; x <= x1; ++x)
    Belt(l, x, y, BeltText(x == x0 ? "BEGIN" : x == x1 ? "END" : "MIDDLE", "LEFT", "RIGHT"));
}

// A closed 2 x 2 loop from (x, y), turning anticlockwise.
void Loop(Data::Level& l, int x, int y, const char* image = "DEFAULT") {
  // The path runs right, up, left and down again to (x, y), each cell's In facing the cell before
  // it. A loop has neither BEGIN nor END, so MIDDLE throughout is sound here, whereas an open run
  // needs both ends.
  Belt(l, x, y, BeltText("MIDDLE", "UP", "RIGHT", image));
  Belt(l, x + 1, y, BeltText("MIDDLE", "LEFT", "UP", image));
  Belt(l, x + 1, y + 1, BeltText("MIDDLE", "DOWN", "LEFT", image));
  Belt(l, x, y + 1, BeltText("MIDDLE", "RIGHT", "DOWN", image));
}

// Strength and text are overwritten too, so leaving out the last argument clears any text the cell
// had.
void Panel(Data::Level& l, int x, int y, PanelCode code, int strength = 1, const std::string& info = "") {
  l.panels[static_cast<size_t>(ArrayIndex(x, y))] = static_cast<int>(code);
  l.strengths[static_cast<size_t>(ArrayIndex(x, y))] = strength;
  l.panelInfos[static_cast<size_t>(ArrayIndex(x, y))] = info;
}

// Fills a block two cells wide, from its lowest row upwards. The Index values are taken as given,
// so a case can repeat one or leave one out.
void Block(Data::Level& l, int x, int y, PanelCode code, std::initializer_list<int> indices) {
  int k = 0;
  for (int index : indices) {
    // For k = 0 to 3 the offsets are (0, 0), (1, 0), (0, 1) and (1, 1). From (3, 4) with {0, 1, 2,
    // 1}, Index 1 therefore lands on both (4, 4) and (4, 5).
    Panel(l, x + k % 2, y + k / 2, code, 1, "{\"Index\":" + std::to_string(index) + "}");
    ++k;
  }
}

// Describes a portal through the two arrays instead of a panel code. An array that is still empty
// must get its 81 entries before the writes below, which would otherwise go out of bounds. Calling
// it again keeps the portals set before.
void ArrayPortal(Data::Level& l, int x, int y, int type, int index) {
  if (l.portalTypes.empty()) l.portalTypes.assign(81, 0);
  if (l.portalIndices.empty()) l.portalIndices.assign(81, 0);
  l.portalTypes[static_cast<size_t>(ArrayIndex(x, y))] = type;
  l.portalIndices[static_cast<size_t>(ArrayIndex(x, y))] = index;
}

// One row of the table: an edit to a fresh level and the single problem it must cause, or none.
struct Case {
  const char* name;
  // Must leave each text readable on its own, because the loop first demands that CheckAndRepair
  // finds nothing.
  std::function<void(Data::Level&)> make;
  const char* member;  // "" when the level is sound
  int element;         // −1: the member as a whole
  // A part of the message, not the whole, so the wording around it may change without breaking the
  // case.
  const char* says;
};

class LevelInfoChecks : public RuntimeTest {};

TEST_F(LevelInfoChecks, EachFaultIsReportedOnceAtItsEntry) {
  // Some expected values come from a conversion. A PortalA panel of strength 3 has pair number 2,
  // one less than its strength. CellIndex is y * 9 + x, so 16 is (7, 1), from where three cells
  // would need column 9 or row −1. The 2x2 picture at 40 starts at (4, 4) and reaches right and
  // down, so it covers (5, 3), which is cell 32.
  const Case cases[] = {
      {"an open belt and a loop", [](Data::Level& l) { OpenBelt(l, 4, 0, 8); Loop(l, 2, 1); Loop(l, 5, 6, "PLATE_CLOCKWISE"); },
       "", -1, ""},
      {"a belt of numbers, as older writers put it", [](Data::Level& l) {
         // Numbers must be accepted in place of names and give the same kind of sound two-cell
         // belt.
         Belt(l, 0, 0, R"({"Type":0,"In":0,"Out":2,"ImageType":0})");
         Belt(l, 1, 0, R"({"Type":2,"In":0,"Out":2,"ImageType":0})");
       }, "", -1, ""},
      {"a belt that ends without its start", [](Data::Level& l) { Belt(l, 3, 3, BeltText("END", "LEFT", "RIGHT")); },
       "panelInfos", ArrayIndex(3, 3), "ends at (3, 3) without a BEGIN cell"},
      {"a belt off the board", [](Data::Level& l) { OpenBelt(l, 2, 6, 8); Belt(l, 8, 2, BeltText("MIDDLE", "LEFT", "RIGHT")); },
       "panelInfos", ArrayIndex(8, 2), "leaves the board at (8, 2)"},
      {"a belt that stops short", [](Data::Level& l) { OpenBelt(l, 2, 0, 3); Belt(l, 3, 2, BeltText("MIDDLE", "LEFT", "RIGHT")); },
       "panelInfos", ArrayIndex(3, 2), "leaves the belt at (4, 2)"},
      {"a belt into a cell fed from elsewhere", [](Data::Level& l) {
         // The first cell leads right to (1, 5), but that cell's In is UP, facing (1, 6). The
         // fault belongs to the cell entered, not to the one that leads there.
         Belt(l, 0, 5, BeltText("BEGIN", "LEFT", "RIGHT"));
         Belt(l, 1, 5, BeltText("END", "UP", "DOWN"));
       }, "panelInfos", ArrayIndex(1, 5), "goes on to (1, 5), which does not come from (0, 5)"},
      {"a belt into the start of another", [](Data::Level& l) { OpenBelt(l, 6, 0, 2); OpenBelt(l, 6, 3, 5); Belt(l, 2, 6, BeltText("MIDDLE", "LEFT", "RIGHT")); },
       "panelInfos", ArrayIndex(3, 6), "runs into the start of a belt at (3, 6)"},
      {"a cell that turns back", [](Data::Level& l) { Belt(l, 0, 0, BeltText("BEGIN", "LEFT", "RIGHT")); Belt(l, 1, 0, BeltText("MIDDLE", "LEFT", "LEFT")); },
       "panelInfos", ArrayIndex(1, 0), "goes out of (1, 0) where it came in"},
      {"a loop whose last cell leads past its first", [](Data::Level& l) {
         // The fourth cell of this loop is (2, 3). Turning its Out from DOWN to LEFT sends the
         // belt to (1, 3), which holds no belt, instead of back to (2, 2).
         Loop(l, 2, 2);
         Belt(l, 2, 3, BeltText("MIDDLE", "RIGHT", "LEFT"));
       }, "panelInfos", ArrayIndex(2, 3), "leaves the belt at (1, 3)"},
      {"portals by their codes", [](Data::Level& l) { Panel(l, 2, 6, PanelCode::PortalA, 3); Panel(l, 2, 2, PanelCode::PortalB, 3); },
       "", -1, ""},
      {"an entrance without its exit", [](Data::Level& l) { Panel(l, 2, 6, PanelCode::PortalA, 3); },
       "panels", ArrayIndex(2, 6), "entrance at (2, 6) with pair number 2, which has no exit"},
      {"two exits of one pair", [](Data::Level& l) {
         // Type 2 marks an exit here. The entrance with the same number is needed too, or the
         // level would have more wrong with it than the doubled exit.
         ArrayPortal(l, 4, 7, 1, 1);
         ArrayPortal(l, 4, 1, 2, 1);
         ArrayPortal(l, 5, 1, 2, 1);
       }, "portalTypes", ArrayIndex(5, 1), "second portal exit with pair number 1 (the first is at (4, 1))"},
      {"a portal of the arrays without a pair number", [](Data::Level& l) { ArrayPortal(l, 4, 7, 1, 0); },
       "portalIndices", ArrayIndex(4, 7), "needs a pair number above 0"},
      {"portal roles without their numbers", [](Data::Level& l) { l.portalTypes.assign(81, 0); },
       "portalTypes", -1, "comes without portalIndices"},
      {"a cave block", [](Data::Level& l) { Block(l, 3, 4, PanelCode::CavePanel, {0, 1, 2, 3}); }, "", -1, ""},
      {"a cave without the bag's cell", [](Data::Level& l) { Block(l, 3, 4, PanelCode::CavePanel, {4, 1, 2, 3}); },
       "panelInfos", -1, "has cave cells but none of Index 0, which carries the coin bag"},
      {"a boss cell twice", [](Data::Level& l) {
         // The flag and the health are set so that the doubled Index stays the sole fault. The
         // expected text calls (4, 5) the first holder, so the check reaches the upper row before
         // the lower one.
         l.isBossGame = true;
         l.bossHealth = 10;
         Block(l, 3, 4, PanelCode::BossPanel, {0, 1, 2, 1});
       }, "panelInfos", ArrayIndex(4, 4), "gives the boss cell (4, 4) the Index 1 of (4, 5) again"},
      {"a boss level without its boss", [](Data::Level& l) { l.isBossGame = true; l.bossHealth = 10; },
       "isBossGame", -1, "without a boss cell"},
      {"a boss without health", [](Data::Level& l) { l.isBossGame = true; Block(l, 3, 4, PanelCode::BossPanel, {0, 1, 2, 3}); },
       "bossHealth", -1, "would be beaten at once"},
      {"pictures side by side", [](Data::Level& l) {
         l.puzzleInfos = {R"({"ImageType":"PUZZLE2x3","CellIndex":72})", R"({"ImageType":3,"CellIndex":78})"};
       }, "", -1, ""},
      {"a picture off the board", [](Data::Level& l) {
         l.puzzleInfos = {R"({"ImageType":"PUZZLE1x1","CellIndex":0})", R"({"ImageType":"PUZZLE3x2","CellIndex":16})"};
       }, "puzzleInfos", 1, "is a 3x2 picture from (7, 1) (its top-left cell) that reaches off the board"},
      {"a picture over another", [](Data::Level& l) {
         l.puzzleInfos = {R"({"ImageType":"PUZZLE2x2","CellIndex":40})", R"({"ImageType":"PUZZLE1x2","CellIndex":32})"};
       }, "puzzleInfos", 1, "lies over picture [0] at (5, 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new level for each row keeps one case's edits out of the next, and its key is what the
    // message must start from.
    auto level = nibtest::MakeLevel("themes.0.levels.3");
    c.make(*level);
    rt::LogCapture log;
    // This call can change the level, so it has to come back empty for the next check to see the
    // level just as the case made it.
    ASSERT_TRUE(Data::LevelChecker::CheckAndRepair(*level).empty()) << "each text is sound on its own";
    const auto problems = Data::LevelChecker::CheckInfoTexts(*level);
    if (std::string(c.member).empty()) {
      for (const auto& p : problems) ADD_FAILURE() << p.text;
      continue;
    }
    // A wrong count ends the whole test, not just this row, because the lines below index the
    // first problem.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? std::string("none") : problems[0].text + " / " + problems.back().text);
    EXPECT_EQ(problems[0].member, c.member);
    EXPECT_EQ(problems[0].element, c.element);
    EXPECT_NE(problems[0].text.find("level themes.0.levels.3: "), std::string::npos) << problems[0].text;
    EXPECT_NE(problems[0].text.find(c.says), std::string::npos) << problems[0].text;
  }
}

// A text its kind cannot read is reported with its reason at its entry, and the cell or picture is set aside
// as set-up would; the other texts stay.
TEST_F(LevelInfoChecks, TextsTheKindsCannotReadAreReportedWithTheirReason) {
  auto level = nibtest::MakeLevel("themes.1.levels.0");
  // Each text from here on is broken in one member only, so the reason in the message can be told
  // apart. The cell at (1, 0) also mixes names with a number in one text, which is allowed in
  // itself.
  Belt(*level, 0, 0, BeltText("BEGIN", "LEFT", "EAST"));
  Belt(*level, 1, 0, R"({"Type":"END","In":4,"Out":"RIGHT","ImageType":"DEFAULT"})");
  Panel(*level, 4, 4, PanelCode::CavePanel, 1, R"({"Index":"0"})");
  Panel(*level, 5, 4, PanelCode::BossPanel, 1, R"({"Index":-1})");
  // Only the first picture is readable. The others fail by an unknown name and by a fractional
  // number.
  level->puzzleInfos = {R"({"ImageType":"PUZZLE1x1","CellIndex":3})", R"({"ImageType":"PUZZLE9x9","CellIndex":3})",
                        R"({"ImageType":"PUZZLE1x1","CellIndex":4.5})"};
  rt::LogCapture log;
  const auto problems = Data::LevelChecker::CheckAndRepair(*level);
  // Compared by position, so the order of reporting counts as well: panels first, then pictures.
  // Entries 1 and 2 are positions in puzzleInfos as it was before the unreadable ones were taken
  // out.
  const std::pair<int, const char*> expected[] = {
      {ArrayIndex(4, 4), "\"Index\" is not an integer"},
      {ArrayIndex(5, 4), "\"Index\" -1 is outside 0..80"},
      {ArrayIndex(0, 0), "\"Out\" is \"EAST\", not one of its names"},
      {ArrayIndex(1, 0), "\"In\" is outside 0..3"},
      {1, "\"ImageType\" is \"PUZZLE9x9\", not one of its names"},
      {2, "\"CellIndex\" is not an integer"},
  };
  ASSERT_EQ(problems.size(), std::size(expected));
  for (size_t k = 0; k < problems.size(); ++k) {
    EXPECT_EQ(problems[k].element, expected[k].first) << problems[k].text;
    EXPECT_NE(problems[k].text.find(expected[k].second), std::string::npos) << problems[k].text;
  }
  for (int cell : {ArrayIndex(0, 0), ArrayIndex(1, 0), ArrayIndex(4, 4), ArrayIndex(5, 4)})
    EXPECT_EQ(level->panels[static_cast<size_t>(cell)], static_cast<int>(PanelCode::BasicPanel));
  EXPECT_EQ(level->puzzleInfos, std::vector<std::string>{R"({"ImageType":"PUZZLE1x1","CellIndex":3})"});
  // With the broken belt, cave and boss cells turned into basic panels, the checks across cells
  // have nothing left to object to.
  EXPECT_TRUE(Data::LevelChecker::CheckInfoTexts(*level).empty());
}

}  // namespace
