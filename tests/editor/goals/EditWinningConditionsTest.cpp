// The goals inspector: a level's goals into its fields and back, what it fills in for a level that leaves
// arrays out, and the level's main goal kind; and its panel edited with the keyboard, every row whole.
#include <gtest/gtest.h>

#include "editor/EditorFixture.h"
#include "editor/goals/EditWinningConditions.h"
#include "editor/goals/GoalsPanel.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/RuntimeFixture.h"
#include "runtime/draw/Font.h"
#include "runtime/input/Input.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"

namespace {

class EditWinningConditionsTest : public RuntimeTest {
 protected:
  EditWinningConditions* Inspector() { return rt::GameObject::Create("goals")->AddComponent<EditWinningConditions>(); }
};

struct ModeCase {
  std::vector<bool Data::Level::*> flags;
  GAME_MODE mode;
};

TEST_F(EditWinningConditionsTest, TheFirstGoalFlagInItsOrderNamesTheGameMode) {
  using L = Data::Level;
  const ModeCase cases[] = {
      {{&L::isTimerGame, &L::isMaxMovesGame}, GAME_MODE::TIMER},
      {{&L::isFairyGame, &L::isYetiGame}, GAME_MODE::FAIRY},
      {{&L::isCageGame, &L::isDoughnutGame}, GAME_MODE::CAGE},
      {{&L::isClearBlockerGame, &L::isMaxMovesGame}, GAME_MODE::BLOCKER},
      {{&L::isMaxMovesGame, &L::isCandyJarGame}, GAME_MODE::MOVE},
      {{&L::isCandyJarGame}, GAME_MODE::CANDYJAR},
      {{&L::isClearChocolateGame, &L::isGetTypesGame}, GAME_MODE::SNOWMAN},
      {{&L::isBonusGame, &L::isGetTimeBombGame}, GAME_MODE::GETTIMEBOMB},
  };
  for (const auto& c : cases) {
    Data::Level level;
    for (auto flag : c.flags) level.*flag = true;
    auto* w = Inspector();
    w->SetConditionsInspector(level);
    EXPECT_EQ(w->GetGameMode(), c.mode);
  }
  rt::LogCapture log;
  Data::Level bonusOnly;
  bonusOnly.isBonusGame = true;
  auto* w = Inspector();
  w->SetConditionsInspector(bonusOnly);
  EXPECT_EQ(w->GetGameMode(), GAME_MODE::COUNT);
  EXPECT_EQ(log.Count(rt::LogType::Error, "Error, Check Game Mode !!"), 1);
}

TEST_F(EditWinningConditionsTest, ALevelThatLeavesArraysOutGetsThemFilledIn) {
  Data::Level level;
  level.mysteryPieceConvertProbability.assign(15, 7);
  level.blockers = {3};
  auto* w = Inspector();
  w->SetConditionsInspector(level);
  EXPECT_EQ(level.scoreToReach, std::vector<int>(3, 0));
  EXPECT_EQ(level.numToGet, std::vector<int>(6, 0));
  EXPECT_EQ(level.specialJewels, std::vector<int>(9, 0));
  EXPECT_EQ(level.mysteryPieceConvertProbability, std::vector<int>(16, 10));
  EXPECT_EQ(level.chameleonSpawnColumn, std::vector<int>(9, -1));
  EXPECT_EQ(level.yetiBallSpawnColumn, std::vector<int>(9, -1));
  const std::vector<int> convert = {25, 20, 10, 5, 5, 5, 5, 20, 5};
  EXPECT_EQ(level.bossAttackConvertProbability, convert);
  EXPECT_EQ(level.attackConvertProbability, convert);
  EXPECT_EQ(level.blockers, (std::vector<int>{3, 0}));
  EXPECT_EQ(level.blockerInfos.size(), 2u);
  // The weights are the inspector's own lists; the level keeps none.
  EXPECT_EQ(w->normalProbability, (std::vector<int>{100, 100, 100, 100, 100, 0}));
  EXPECT_TRUE(level.normalProbability.empty());
  // The arrays are the level's: an edit reaches it at once.
  w->numToGet.get()[2] = 12;
  EXPECT_EQ(level.numToGet[2], 12);
  w->Unbind();
}

TEST_F(EditWinningConditionsTest, ASpiralSnowRuleMovesIntoTheFirstBlockerRecordAndComesBackSwitchedOff) {
  Data::Level level;
  level.enableSpiralSnow = true;
  level.movePerSpiralSnow = 4;
  level.minSpiralSnowCount = 2;
  level.maxSpiralSnowCount = 3;
  level.spiralSnowSpawnCountPerMove = 1;
  level.blockerInfos = {Data::ImpressionInfo{}, Data::ImpressionInfo{true, 6, 1, 2, 1}};
  level.isMaxMovesGame = true;
  level.allowedMoves = 25;
  level.scoreToReach = {100, 200, 300};
  auto* w = Inspector();
  w->SetConditionsInspector(level);
  ASSERT_EQ(w->blockerInfos.get().size(), 2u);
  EXPECT_EQ(w->blockerInfos.get()[0], (Data::ImpressionInfo{true, 4, 2, 3, 1}));
  EXPECT_EQ(w->blockerInfos.get()[1], (Data::ImpressionInfo{true, 6, 1, 2, 1}));
  EXPECT_FALSE(w->enableSpiralSnow);
  EXPECT_EQ(w->movePerSpiralSnow, 0);
  EXPECT_EQ(w->allowedMoves, 25);
  EXPECT_EQ(w->scoreMilestone3, 300);
  w->allowedMoves = 30;
  w->scoreMilestone2 = 250;
  Data::Level& back = w->GetConditionsInspector(level);
  EXPECT_EQ(&back, &level);
  EXPECT_FALSE(level.enableSpiralSnow);
  EXPECT_EQ(level.allowedMoves, 30);
  EXPECT_EQ(level.scoreToReach, (std::vector<int>{100, 250, 300}));
  w->Unbind();
}

TEST_F(EditWinningConditionsTest, TheFieldsReadAndRefuseTexts) {
  auto* w = Inspector();
  std::string why;
  const auto* moves = EditWinningConditions::FindField("allowedMoves");
  ASSERT_NE(moves, nullptr);
  EXPECT_TRUE(moves->set(*w, " 17 ", why));
  EXPECT_EQ(w->allowedMoves, 17);
  for (const char* bad : {"", "7x", "1.5", "99999999999"}) {
    EXPECT_FALSE(moves->set(*w, bad, why)) << bad;
    EXPECT_EQ(w->allowedMoves, 17);
  }
  const auto* weights = EditWinningConditions::FindField("normalProbability");
  EXPECT_TRUE(weights->set(*w, "100, 80 60,0", why));
  EXPECT_EQ(w->normalProbability, (std::vector<int>{100, 80, 60, 0}));
  EXPECT_EQ(weights->get(*w), "100, 80, 60, 0");
  EXPECT_FALSE(weights->set(*w, std::string(300, '1') + ",", why));
  EXPECT_FALSE(EditWinningConditions::FindField("TimeGiven")->set(*w, "nan", why));
  EXPECT_TRUE(EditWinningConditions::FindField("blockerInfos[1].interval")->set(*w, "8", why));
  EXPECT_EQ(w->blockerInfos.get()[1].interval, 8);
}

class GoalsPanelTest : public EditorTest {};

TEST_F(GoalsPanelTest, TypingIntoAFieldOrClickingACheckChangesTheGoalsAndMarksTheLevelModified) {
  // The row sits below the view: the wheel over the panel scrolls it in.
  rt::ui::InputField* moves = editor->goals->FieldOf("allowedMoves");
  for (int notch = 0; notch < 10 && !moves; ++notch) {
    MoveTo(UiPoint(editor->goals->gameObject()));
    rt::Input::InjectMouseScroll({0.f, -1.f});
    Frame();
    moves = editor->goals->FieldOf("allowedMoves");
  }
  ASSERT_NE(moves, nullptr);
  ClickWith(0, UiPoint(moves->gameObject()));
  EXPECT_TRUE(moves->isFocused());
  for (int i = 0; i < 4; ++i) HoldKey(rt::KeyCode::Backspace, true), HoldKey(rt::KeyCode::Backspace, false);
  rt::Input::InjectText("33");
  Frame();
  HoldKey(rt::KeyCode::Return, true);
  HoldKey(rt::KeyCode::Return, false);
  EXPECT_EQ(editor->winningConditions->allowedMoves, 33);
  EXPECT_TRUE(editor->IsModified());
  EXPECT_EQ(editor->CurrentLevel()->allowedMoves, 33);
  rt::ui::Toggle* timer = editor->goals->CheckOf("isTimerGame");
  ASSERT_NE(timer, nullptr);
  ClickWith(0, UiPoint(timer->gameObject()));
  EXPECT_TRUE(editor->winningConditions->isTimerGame);
  EXPECT_TRUE(editor->CurrentLevel()->isTimerGame);
  auto shot = Screenshot("editor_goals");
  EXPECT_FALSE(shot.IsOneColour());
}

// Every row shows its name and its value whole: the value in a smaller size, a wider field or two lines,
// the name in a smaller size, two lines or with the field moved aside, none below a readable size.
TEST_F(GoalsPanelTest, EveryRowShowsItsNameAndValueWholeAndAnEditStaysWhole) {
  CopyShippedLevels();
  ASSERT_TRUE(editor->LoadLevel(24)) << editor->Message();  // six colour weights
  auto font = rt::Font::Get("Default");
  ASSERT_NE(font, nullptr);
  // Whether the text's lines fit its rectangle, as its mesh lays them out.
  auto whole = [&](const rt::ui::Text* t) {
    const rt::Rect room = rt::ui::RectTransform::Of(t->gameObject())->rect();
    rt::TextLayout layout;
    layout.fontSize = static_cast<float>(t->fontSize());
    layout.maxWidth = t->wrap ? room.width : 0.f;
    const rt::Vector2 size = font->Measure(t->text(), layout);
    return size.x <= room.width && size.y <= room.height;
  };
  auto labelOf = [](rt::Component* part) {
    rt::Transform* label = part->transform()->parent()->Find("label");
    return label ? label->gameObject()->GetComponent<rt::ui::Text>() : nullptr;
  };
  auto checkWhole = [&](const std::string& name) {
    SCOPED_TRACE(name);
    rt::ui::InputField* field = editor->goals->FieldOf(name);
    rt::ui::Toggle* check = editor->goals->CheckOf(name);
    ASSERT_TRUE(field || check);
    const rt::ui::Text* label = labelOf(field ? static_cast<rt::Component*>(field) : check);
    ASSERT_NE(label, nullptr);
    std::string shownName = label->text();  // a long one in two lines
    std::erase(shownName, '\n');
    EXPECT_EQ(shownName, name);
    EXPECT_TRUE(whole(label));
    EXPECT_GE(label->fontSize(), 8);
    if (!field || !field->gameObject()->activeSelf()) return;
    const rt::ui::Text* value = field->textComponent.get();
    EXPECT_GE(value->fontSize(), 9) << value->text();
    // Two lines of a row hold about 40 characters at the smallest size; a longer list stays cut.
    if (value->text().size() > 48) return;
    EXPECT_TRUE(whole(value)) << value->text();
    // The field stays beside its name, not over it.
    EXPECT_LE(rt::ui::RectTransform::Of(label->gameObject())->GetWorldCorners()[2].x,
              rt::ui::RectTransform::Of(field->gameObject())->GetWorldCorners()[0].x);
  };
  for (const auto& f : EditWinningConditions::Fields()) {
    editor->goals->ShowField(f.name);
    Frame();
    checkWhole(f.name);
  }
  // Shown again as they were (a level loaded over the same values), the rows stay fitted.
  editor->goals->ShowField("bossAttackConvertProbability");
  Frame();
  editor->goals->Refresh();
  checkWhole("bossAttackConvertProbability");
  checkWhole("attackConvertProbability");
  // A longer list typed in, and a row bound next to a shorter value, are whole too.
  editor->goals->ShowField("normalProbability");
  Frame();
  rt::ui::InputField* weights = editor->goals->FieldOf("normalProbability");
  ASSERT_NE(weights, nullptr);
  ClickWith(0, UiPoint(weights->gameObject()));
  rt::Input::InjectText(", 100");
  Frame();
  checkWhole("normalProbability");
  HoldKey(rt::KeyCode::Return, true);
  HoldKey(rt::KeyCode::Return, false);
  EXPECT_EQ(editor->winningConditions->normalProbability.size(), 7u);
  checkWhole("normalProbability");
  checkWhole("enableEasy");
  checkWhole("activateEasy");
}

}  // namespace
