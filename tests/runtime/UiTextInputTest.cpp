// Typed text from rt::Input into input fields, and the mouse wheel into scroll views.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/UiFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Screen.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Text.h"

using namespace rt;
using namespace rt::ui;

class UiTextInputTest : public UiTest {
 protected:
  // A field centred on the screen, 300 x 60.
  InputField* MakeField() {
    GameObject* go = CreateUIObject("Name", canvasObject_->transform());
    go->GetComponent<RectTransform>()->SetSizeDelta({300, 60});
    go->AddComponent<Image>();
    auto* field = go->AddComponent<InputField>();
    field->textComponent = CreateUIObject("Text", go->transform())->AddComponent<Text>();
    return field;
  }
  // A 300 x 300 vertical view centred at `offset` from the screen's centre; its content (300 x 1000,
  // hanging from the view's top) holds a 300 x 100 item at its top.
  ScrollRect* MakeView(const char* name, Vector2 offset) {
    GameObject* view = CreateUIObject(name, canvasObject_->transform());
    auto* vr = view->GetComponent<RectTransform>();
    vr->SetSizeDelta({300, 300});
    vr->SetAnchoredPosition(offset);
    view->AddComponent<Image>();
    GameObject* content = CreateUIObject("Content", view->transform());
    auto* c = content->GetComponent<RectTransform>();
    c->SetAnchors({0, 1}, {1, 1});
    c->SetPivot({0.5f, 1});
    c->SetSizeDelta({0, 1000});
    GameObject* item = CreateUIObject("Item", content->transform());
    auto* ir = item->GetComponent<RectTransform>();
    ir->SetAnchors({0, 1}, {1, 1});
    ir->SetPivot({0.5f, 1});
    ir->SetSizeDelta({0, 100});
    item->AddComponent<Image>();
    auto* s = view->AddComponent<ScrollRect>();
    s->content = c;
    s->horizontal = false;
    s->inertia = false;
    s->movementType = ScrollRect::MovementType::Unrestricted;
    s->scrollSensitivity = 10.f;
    return s;
  }
  static void Key(KeyCode k) {
    Input::InjectKey(k, true);
    Input::InjectKey(k, false);
    Frames(2);
  }
  static void Wheel(Vector2 at, Vector2 delta) {
    Input::InjectMouseMove(at);
    Input::InjectMouseScroll(delta);
    Frame();
  }
  static Vector2 Pos(ScrollRect* s) { return s->content->anchoredPosition(); }
};

TEST_F(UiTextInputTest, TheFocusedFieldTypesWhatInputTyped) {
  InputField* field = MakeField();
  field->SetCharacterLimit(8);
  std::vector<std::string> changes;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });

  Input::InjectText("x");  // nothing has focus yet
  Frame();
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(Input::textInputActive());

  Click({400, 300});
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(Input::textInputActive()) << "a focused field turns text entry on";

  // A key and the text it typed, in one frame: one letter, not two.
  Input::InjectKey(KeyCode::C, true);
  Input::InjectText("c");
  Frame();
  EXPECT_EQ(field->text(), "c");
  Input::InjectKey(KeyCode::C, false);
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "");
  changes.clear();

  // Punctuation and non-Latin text, cut at the limit by characters: H é , space 世 界 ! ? fill the eight.
  Input::InjectText("H\xC3\xA9, ");
  Input::InjectText("\xE4\xB8\x96\xE7\x95\x8C!?");
  Input::InjectText("ok");
  Frame();
  const std::string full = "H\xC3\xA9, \xE4\xB8\x96\xE7\x95\x8C!?";
  EXPECT_EQ(field->text(), full);
  EXPECT_EQ(field->textComponent->text(), full);
  Frame();
  EXPECT_EQ(changes, std::vector<std::string>{full}) << "typed once";

  // Backspace takes a whole character off; the next text fits again.
  Key(KeyCode::Backspace);
  Input::InjectText("\xF0\x9F\x98\x80");  // 😀
  Frame();
  EXPECT_EQ(field->text(), "H\xC3\xA9, \xE4\xB8\x96\xE7\x95\x8C!\xF0\x9F\x98\x80");

  // Submitting ends editing and text entry with it; later text goes nowhere.
  Key(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(Input::textInputActive());
  std::string before = field->text();
  Input::InjectText("z");
  Frame();
  EXPECT_EQ(field->text(), before);

  // A disabled event system gives text entry back.
  Click({400, 300});
  ASSERT_TRUE(Input::textInputActive());
  events_->SetEnabled(false);
  EXPECT_FALSE(Input::textInputActive());
}

TEST_F(UiTextInputTest, KeysStillTypeWhenNoTextArrives) {
  InputField* field = MakeField();
  Click({400, 300});
  Input::InjectKey(KeyCode::LeftShift, true);
  Input::InjectKey(KeyCode::H, true);
  Frame();
  Input::InjectKey(KeyCode::LeftShift, false);
  Input::InjectKey(KeyCode::H, false);
  Input::InjectKey(KeyCode::I, true);
  Frame();
  EXPECT_EQ(field->text(), "Hi");
}

TEST_F(UiTextInputTest, TheWheelScrollsTheViewUnderThePointerOnly) {
  ScrollRect* left = MakeView("Left", {-200, 0});
  ScrollRect* right = MakeView("Right", {200, 0});
  Frame();

  // Over the left view's item (inside its content): the view above it takes the wheel.
  Wheel({200, 420}, {0, -1});  // towards the user: the content moves up to show what is below
  EXPECT_EQ(Pos(left), Vector2(0, 10));
  EXPECT_EQ(Pos(right), Vector2(0, 0));

  // Over the right view's background.
  Wheel({600, 200}, {0, -2});
  EXPECT_EQ(Pos(right), Vector2(0, 20));
  Wheel({600, 200}, {0, 1});
  EXPECT_EQ(Pos(right), Vector2(0, 10));
  EXPECT_EQ(Pos(left), Vector2(0, 10));

  // Over neither.
  Wheel({400, 580}, {0, -3});
  EXPECT_EQ(Pos(left), Vector2(0, 10));
  EXPECT_EQ(Pos(right), Vector2(0, 10));

  // Deltas that are not numbers move nothing, injected or handed to the event system directly.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Wheel({200, 420}, {nan, -1});
  Wheel({200, 420}, {0, inf});
  events_->ProcessPointer(-1, {200, 420}, false, false, InputButton::Left, {nan, nan});
  events_->ProcessPointer(-1, {200, 420}, false, false, InputButton::Left, {0, -inf});
  EXPECT_EQ(Pos(left), Vector2(0, 10));
  Wheel({200, 420}, {0, -1});
  EXPECT_EQ(Pos(left), Vector2(0, 20)) << "the view still scrolls after the bad deltas";
}
