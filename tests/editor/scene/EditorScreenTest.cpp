// The editor's screen as a whole: a loaded level on screen, playing the edited level and coming back with
// the play screen's edit command, the back key, and the program's switches that open the designers' tools.
#include "app/play/PlaySceneHandler.h"
#include "editor/EditorFixture.h"
#include "editor/goals/GoalsPanel.h"
#include "editor/prototype/PrototypeScene.h"
#include "editor/scene/EditorStart.h"
#include "framework/platform/Platform.h"
#include "runtime/CommandLine.h"
#include "runtime/ui/Image.h"

namespace {

// The fixture adds no members of its own, so these tests run on the editor pointer and the helpers
// inherited from EditorTest. They check the screen from outside, through pixels, clicks, keys and
// the name of the current scene, and then ask the editor object whether its state agrees.
class EditorScreenTest : public EditorTest {};

TEST_F(EditorScreenTest, ALoadedLevelIsDrawnOnTheGridBesideThePalettesAndTheGoals) {
  CopyShippedLevels();
  ASSERT_TRUE(editor->LoadLevel(24)) << editor->Message();  // holes and a cave
  auto shot = Screenshot("editor_level_24");
  ASSERT_TRUE(shot.ok());
  EXPECT_FALSE(shot.IsOneColour());
  EXPECT_GT(shot.DistinctColours(), 30);
  // A hole shows the backdrop, a normal cell its own background with a piece on it, so the two differ;
  // the palette column and the goals panel are drawn on the right and the left of the grid.
  int hole = -1, piece = -1;
  // The scan ends as soon as it has one hole and one filled normal cell. Both indices start at -1,
  // and the two asserts below stop the test if either was not found, so no pixel is looked up for
  // a cell that does not exist.
  for (int i = 0; i < 81 && (hole < 0 || piece < 0); ++i) {
    LECell* c = editor->cells[i].get();
    if (c->panelIndex == 1 && hole < 0) hole = i;
    if (c->panelIndex == 0 && c->startPiece && piece < 0) piece = i;
  }
  ASSERT_GE(hole, 0);
  ASSERT_GE(piece, 0);
  // A cell index is x + 9 * y, so index 31 gives column 4 and row 3.
  const rt::Color32 holeColour = shot.Pixel(CellPoint(hole % 9, hole / 9));
  const rt::Color32 pieceColour = shot.Pixel(CellPoint(piece % 9, piece / 9));
  EXPECT_FALSE(Shot::Near(holeColour, pieceColour, 30));
  const rt::Vector2 palette = UiPoint(Entry("Piece_NormalPiece"));
  EXPECT_FALSE(Shot::Near(shot.Pixel(palette), holeColour, 10));
  EXPECT_FALSE(Shot::Near(shot.Pixel(UiPoint(editor->goals->gameObject())), holeColour, 10));
}

TEST_F(EditorScreenTest, ThePlayButtonPlaysTheEditedLevelAndF2ComesBackToTheEditorAsItWasLeft) {
  CopyShippedLevels();
  ASSERT_TRUE(editor->LoadLevel(45)) << editor->Message();
  // The edit is made after loading and before play, so the level as loaded and the level on screen
  // differ in cell (3, 4).
  ChooseVariant("Piece_NormalPiece", 4);
  Paint(3, 4);
  ClickWith(0, UiPoint(Entry("btnPlay")));
  ASSERT_TRUE(RunUntil([] { return CurrentSceneName() == "PlayScene"; }, 10.0)) << editor->Message();
  Settle();
  auto* play = Handler<PlaySceneHandler>("PlayScene");
  ASSERT_NE(play, nullptr);
  // The pointers are compared, so play must run on the editor's own level object and not on an
  // equal copy. The painted cell is then read at 3 + 9 * 4 = 39.
  ASSERT_EQ(play->currentLevel, editor->PlayedLevel());
  EXPECT_EQ(play->currentLevel->colors[static_cast<size_t>(3 + 9 * 4)], 4);
  Screenshot("editor_playing_level_45");

  HoldKey(rt::KeyCode::F2, true);
  HoldKey(rt::KeyCode::F2, false);
  ASSERT_TRUE(RunUntil([] { return CurrentSceneName() == LevelEditorSceneHandler::kSceneName; }, 10.0));
  Settle();
  // The handler must be the same object as before play. That also keeps the fixture's editor
  // pointer good for the checks that follow.
  EXPECT_EQ(LevelEditorSceneHandler::Instance(), editor);
  EXPECT_EQ(Cell(3, 4)->colorIndex, 4);
  // The edit is still marked as unsaved, so the trip through play neither saved nor reloaded the
  // level.
  EXPECT_TRUE(editor->IsModified());
  EXPECT_EQ(editor->LevelNumber(), 45);
}

TEST_F(EditorScreenTest, TheBackKeyClosesAnOpenPanelOfVariantsAndStaysInTheEditor) {
  // A click with button 1 opens the variants. The assert that the variant is active comes before
  // the key press, since otherwise the check after it would also pass for a panel that never
  // opened.
  ClickWith(1, UiPoint(Entry("Piece_NormalPiece")));
  rt::GameObject* variant = Entry("Piece_NormalPiece_v2");
  ASSERT_NE(variant, nullptr);
  ASSERT_TRUE(variant->activeInHierarchy());
  PressEscape();
  Settle();
  EXPECT_FALSE(variant->activeInHierarchy());
  EXPECT_EQ(CurrentSceneName(), LevelEditorSceneHandler::kSceneName);
}

// ---- The switches --------------------------------------------------------------------------------------

TEST(EditorSwitchesTest, TheDesignersSwitchesParseBesideTheOthers) {
  // One command line and what parsing should give. In rows with ok false the remaining fields are
  // not read.
  struct Case {
    std::vector<const char*> args;
    bool ok, editor, prototype, automation;
    int level;
  };
  // The level number is optional: followed by another switch or by nothing, --editor leaves the
  // level at 0. A number that is given must be whole and above zero, so "0" and "12x" are refused.
  const Case cases[] = {
      {{"nib", "--editor"}, true, true, false, false, 0},
      {{"nib", "--editor", "45", "--automation"}, true, true, false, true, 45},
      {{"nib", "--editor", "--headless"}, true, true, false, false, 0},
      {{"nib", "--automation", "--prototype"}, true, false, true, true, 0},
      {{"nib", "--editor", "0"}, false, false, false, false, 0},
      {{"nib", "--editor", "12x"}, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    auto parsed = rt::CommandLine::Parse(static_cast<int>(c.args.size()), c.args.data());
    ASSERT_EQ(static_cast<bool>(parsed), c.ok) << c.args[1] << " " << (c.args.size() > 2 ? c.args[2] : "");
    // A refused line has an error and no options, so the loop moves on before anything reads
    // through parsed.
    if (!c.ok) {
      EXPECT_NE(parsed.error().find("--editor takes a level's global number"), std::string::npos) << parsed.error();
      continue;
    }
    EXPECT_EQ(parsed->editor, c.editor);
    EXPECT_EQ(parsed->editorLevel, c.level);
    EXPECT_EQ(parsed->prototype, c.prototype);
    EXPECT_EQ(parsed->automation, c.automation);
  }
}

// Holds back the usual start in SetUp, because each test builds its own options and asks
// EditorStart which engine scene comes first.
class EditorStartTest : public GameFixture {
 protected:
  EditorStartTest() { startInSetUp = false; }
  void BeforeStart() override {
    rt::Screen::SetSize(1280, 800);
    Pallomir::Platform::SetTOSAgreed(true);  // the consent gate lets an agreed player through at once
  }
};

TEST_F(EditorStartTest, TheEditorSwitchStartsTheGameAndOpensTheEditorWithTheLevelLoaded) {
  rt::CommandLine options;
  options.editor = true;
  options.editorLevel = 7;
  // Yesterday's date is stored only where no value exists yet, so a value that is already there
  // stays.
  if (!rt::Prefs::HasKey("lastPlayed"))
    rt::Prefs::SetString("lastPlayed", rt::data::DateTime::UtcNow().AddDays(-1).ToString());
  rt::SceneManager::LoadScene(EditorStart::FirstEngineScene(options));
  // The handler is tested for null before its level number is read, since the condition is polled
  // from the first frames on, when the editor may not be up yet.
  ASSERT_TRUE(RunUntil(
      [] {
        auto* h = LevelEditorSceneHandler::Instance();
        return CurrentSceneName() == LevelEditorSceneHandler::kSceneName && h && h->LevelNumber() == 7;
      },
      20.0));
  // Level numbers count from 1 and the index from 0, so level 7 is index 6.
  EXPECT_EQ(LevelEditorSceneHandler::Instance()->LoadedPlace().index, 6);
}

TEST_F(EditorStartTest, ThePrototypeSwitchOpensItsOwnEngineScene) {
  rt::CommandLine options;
  options.prototype = true;
  EXPECT_STREQ(EditorStart::FirstEngineScene(options), PrototypeScene::kName);
  // Fresh options clear the prototype switch, which shows that the normal start scene is chosen
  // when no switch is set.
  options = {};
  EXPECT_STREQ(EditorStart::FirstEngineScene(options), EngineScenes::kStart);
}

}  // namespace
