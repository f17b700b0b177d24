// What goes wrong with the files, met through the load and save panel as a designer meets it: a level
// file that does not parse, a save the disk refuses, an information text that is not JSON. Each is told
// on the message line, and the work on the grid stays as it was.
#include <filesystem>
#include <fstream>

#include "editor/EditorFixture.h"
#include "editor/cells/EditorCodes.h"
#include "runtime/ui/InputField.h"
#include "support/Files.h"

namespace {

class BadInputTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    folder = CopyShippedLevels();
  }

  // Types the number into the panel's level field and clicks the button ("btnLoad", "btnSave").
  void Command(const std::string& button, const std::string& number) {
    rt::ui::InputField* field = editor->levelField.get();
    ASSERT_NE(field, nullptr);
    ClickWith(0, UiPoint(field->gameObject()));
    for (int i = 0; i < 8; ++i) HoldKey(rt::KeyCode::Backspace, true), HoldKey(rt::KeyCode::Backspace, false);
    rt::Input::InjectText(number);
    Frame();
    HoldKey(rt::KeyCode::Return, true);
    HoldKey(rt::KeyCode::Return, false);
    ClickWith(0, UiPoint(Entry(button)));
  }
  static void WriteFile(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  bool Has(const std::string& part) const { return editor->Message().find(part) != std::string::npos; }
  static void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = nib::test::ReadFile(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteFile(file, text);
  }

  std::string folder;
};

TEST_F(BadInputTest, ALevelFileThatDoesNotParseIsToldAndTheGridStaysAsItWas) {
  ChooseVariant("Piece_NormalPiece", 2);
  Paint(3, 3);
  ASSERT_TRUE(editor->IsModified());
  const std::string file = folder + "/MASTER/lv_theme_0.txt";
  WriteFile(file, nib::test::ReadFile(file).substr(0, 900));  // cut off mid-level

  Command("btnLoad", "3");
  EXPECT_TRUE(Has("Cannot load level 3: ")) << editor->Message();
  EXPECT_TRUE(Has("lv_theme_0.txt")) << editor->Message();
  EXPECT_EQ(Cell(3, 3)->colorIndex, 2);
  EXPECT_TRUE(editor->IsModified());
  EXPECT_EQ(editor->LevelNumber(), 0);

  // A number that is not one, and one past the last level, are told too.
  Command("btnLoad", "x1");
  EXPECT_TRUE(Has("The level number must be a whole number from 1 up")) << editor->Message();
  Command("btnLoad", "99999");
  EXPECT_TRUE(Has("Cannot load level 99999")) << editor->Message();
  EXPECT_EQ(Cell(3, 3)->colorIndex, 2);
}

TEST_F(BadInputTest, ASaveTheDiskRefusesKeepsTheGridAndTheFileAndTheNextSaveWritesIt) {
  Command("btnLoad", "45");
  ASSERT_EQ(editor->LevelNumber(), 45) << editor->Message();
  ChooseVariant("Piece_NormalPiece", 4);
  Paint(3, 4);
  const std::string file = folder + "/MASTER/lv_theme_1.txt";
  const std::string before = nib::test::ReadFile(file);
  // The file beside it that a save writes first cannot be made (a folder stands in its place).
  const std::string blocked = file + ".editor-save";
  std::filesystem::create_directories(blocked);

  Command("btnSave", "45");
  EXPECT_TRUE(Has("Not saved: cannot write ")) << editor->Message();
  EXPECT_TRUE(editor->IsModified());
  EXPECT_EQ(Cell(3, 4)->colorIndex, 4);
  EXPECT_TRUE(nib::test::ReadFile(file) == before);

  std::filesystem::remove(blocked);
  Command("btnSave", "45");
  EXPECT_FALSE(editor->IsModified()) << editor->Message();
  Command("btnLoad", "44");
  Command("btnLoad", "45");
  EXPECT_EQ(Cell(3, 4)->colorIndex, 4);
}

TEST_F(BadInputTest, AnInformationTextThatIsNotJsonIsShownWithTheCompilersWordsAndBlocksTheSaveUntilMended) {
  // Level 20 holds a cave; one of its cells' information is damaged.
  const std::string file = folder + "/MASTER/lv_theme_0.txt";
  Replace(file, "\"{\\\"Index\\\":2}\"", "\"not json\"");
  const std::string before = nib::test::ReadFile(file);

  Command("btnLoad", "20");
  ASSERT_EQ(editor->LevelNumber(), 20) << editor->Message();
  EXPECT_TRUE(Has("but the level compiler refuses it: ")) << editor->Message();
  EXPECT_TRUE(Has("lv_theme_0.txt:")) << editor->Message();
  int damaged = -1, anchor = -1;
  for (int i = 0; i < 81; ++i) {
    if (editor->cells[i]->panelInfo == "not json") damaged = i;
    if (editor->cells[i]->panelInfo == "{\"Index\":0}") anchor = i;
  }
  ASSERT_GE(damaged, 0);
  ASSERT_GE(anchor, 0);
  // The wheel over the damaged cell reads nothing from it and changes nothing.
  WheelOver(damaged % 9, damaged / 9, 1.f);
  EXPECT_EQ(editor->cells[damaged]->panelInfo, "not json");

  Command("btnSave", "20");
  EXPECT_TRUE(Has("Not saved: ")) << editor->Message();
  EXPECT_TRUE(Has(": error: ")) << editor->Message();
  EXPECT_TRUE(nib::test::ReadFile(file) == before);

  // The cave placed again gives every cell of it its information back, and the save goes through.
  Choose("Panel_CavePanel");
  Paint(anchor % 9, anchor / 9);
  EXPECT_EQ(editor->cells[damaged]->panelInfo, "{\"Index\":2}");
  Command("btnSave", "20");
  EXPECT_FALSE(editor->IsModified()) << editor->Message();
  EXPECT_TRUE(nib::test::ReadFile(file).find("not json") == std::string::npos);
}

}  // namespace
