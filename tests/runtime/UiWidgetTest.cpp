// Toggles and toggle groups, input fields, and mesh effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/UiFixture.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Screen.h"
#include "runtime/draw/Sprite.h"
#include "runtime/draw/Texture.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"

using namespace rt;
using namespace rt::ui;

class UiWidgetTest : public UiTest {
 protected:
  GameObject* Box(const char* name, Vector2 centre, Vector2 size) {
    GameObject* go = CreateUIObject(name, canvasObject_->transform());
    auto* r = go->GetComponent<RectTransform>();
    r->SetAnchors({0, 0}, {0, 0});
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(centre);
    go->AddComponent<Image>();
    return go;
  }
};

namespace {
std::vector<bool> States(const std::vector<Toggle*>& ts) {
  std::vector<bool> out;
  for (auto* t : ts) out.push_back(t->isOn());
  return out;
}
}  // namespace

TEST_F(UiWidgetTest, ToggleGroupKeepsOneToggleOn) {
  auto* group = canvasObject_->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  const char* names[] = {"T0", "T1", "T2"};
  for (int i = 0; i < 3; ++i) {
    GameObject* go = Box(names[i], {150.f + 200.f * i, 300}, {100, 100});
    GameObject* mark = CreateUIObject("Mark", go->transform());
    auto* t = go->AddComponent<Toggle>();
    t->graphic = mark->AddComponent<Image>();
    t->toggleTransition = Toggle::ToggleTransition::None;
    t->SetGroup(group);
    t->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  // A group that may not be all off turns its first toggle on.
  EXPECT_EQ(States(toggles), (std::vector<bool>{true, false, false}));

  Click({350, 300});  // the second
  EXPECT_EQ(States(toggles), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
  // The graphic shows only on the toggle that is on.
  EXPECT_FLOAT_EQ(toggles[0]->graphic->crossFadeAlpha(), 0.f);
  EXPECT_FLOAT_EQ(toggles[1]->graphic->crossFadeAlpha(), 1.f);

  // Clicking the one that is on, or switching it off by code, leaves it on.
  Click({350, 300});
  toggles[1]->SetIsOn(false);
  EXPECT_EQ(States(toggles), (std::vector<bool>{false, true, false}));

  toggles[2]->SetIsOn(true);
  EXPECT_EQ(States(toggles), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[2]});

  // With switching off allowed the last one can go off.
  group->SetAllowSwitchOff(true);
  Click({550, 300});
  EXPECT_EQ(States(toggles), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(group->AnyTogglesOn());

  // A toggle that is not interactable ignores clicks.
  toggles[0]->SetInteractable(false);
  Click({150, 300});
  EXPECT_FALSE(toggles[0]->isOn());
}

TEST_F(UiWidgetTest, FadingToggleGraphicTakesItsTime) {
  GameObject* go = Box("T", {400, 300}, {100, 100});
  auto* t = go->AddComponent<Toggle>();
  t->graphic = CreateUIObject("Mark", go->transform())->AddComponent<Image>();
  t->SetIsOn(true);
  Frames(10);
  EXPECT_FLOAT_EQ(t->graphic->crossFadeAlpha(), 1.f);
  Click({400, 300});  // off, fading out over 0.1 s from the release frame on
  EXPECT_FALSE(t->isOn());
  EXPECT_FLOAT_EQ(t->graphic->crossFadeAlpha(), 1.f);
  Frames(3);
  float mid = t->graphic->crossFadeAlpha();
  EXPECT_GT(mid, 0.f);
  EXPECT_LT(mid, 1.f);
  Frames(4);
  EXPECT_FLOAT_EQ(t->graphic->crossFadeAlpha(), 0.f);
}

TEST_F(UiWidgetTest, ToggleLeavingTheGroupFreesIt) {
  auto* group = canvasObject_->AddComponent<ToggleGroup>();
  auto* a = Box("A", {100, 100}, {50, 50})->AddComponent<Toggle>();
  auto* b = Box("B", {300, 100}, {50, 50})->AddComponent<Toggle>();
  b->SetIsOn(true);
  a->SetGroup(group);
  b->SetGroup(group);  // on, so it takes over from the first
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  b->gameObject()->SetActive(false);  // leaves the group: the group is left with none on
  b->SetGroup(nullptr);
  group->EnsureValidState();
  EXPECT_TRUE(a->isOn());
  a->SetIsOn(false);  // the only one: refused
  EXPECT_TRUE(a->isOn());
}

TEST_F(UiWidgetTest, InputFieldKeepsToItsCharacterLimit) {
  GameObject* go = Box("Name", {400, 300}, {300, 60});
  GameObject* label = CreateUIObject("Text", go->transform());
  auto* field = go->AddComponent<InputField>();
  field->textComponent = label->AddComponent<Text>();
  field->SetCharacterLimit(5);
  std::vector<std::string> changes, submits, ends;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->onSubmit.AddListener([&](const std::string& t) { submits.push_back(t); });
  field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

  struct Case {
    std::string set;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdefgh", "abcde"},
      {"abc", "abc"},
      // Characters, not bytes: five two-byte letters fit, the sixth does not, none is cut in half.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      // Malformed bytes are dropped rather than kept half-decoded; a single line has no breaks.
      {"a\xFF\x80z\nq", "azq"},
  };
  for (const Case& k : cases) {
    field->SetText(k.set);
    EXPECT_EQ(field->text(), k.expected) << k.set;
    EXPECT_EQ(field->textComponent->text(), k.expected);
  }
  changes.clear();

  // Typing while focused stops at the limit too.
  field->SetText("ab");
  EXPECT_FALSE(field->isFocused());
  events_->InjectText("x");  // not selected yet: ignored
  Click({400, 300});
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(events_->currentSelectedGameObject(), go);
  Input::InjectKey(KeyCode::C, true);  // keys type too
  Frame();
  Input::InjectKey(KeyCode::C, false);
  events_->InjectText("defgh");
  EXPECT_EQ(field->text(), "abcde");
  Input::InjectKey(KeyCode::Backspace, true);
  Frame();
  EXPECT_EQ(field->text(), "abcd");
  Input::InjectKey(KeyCode::Backspace, false);
  Input::InjectKey(KeyCode::Return, true);
  Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc", "abcde", "abcd"}));
  EXPECT_EQ(submits, std::vector<std::string>{"abcd"});
  EXPECT_EQ(ends, std::vector<std::string>{"abcd"});

  // A lower limit cuts the text already there.
  field->SetCharacterLimit(2);
  EXPECT_EQ(field->text(), "ab");
  // Escape gives back the text the field had when focused.
  field->ActivateInputField();
  events_->InjectText("");
  field->SetCharacterLimit(0);
  field->OnTextInput("zzz");
  field->ProcessKey(KeyCode::Escape);
  EXPECT_EQ(field->text(), "ab");
}

namespace {
// Bottom vertices take one colour and top ones the other, by height.
class TwoTone final : public BaseMeshEffect {
 public:
  Color32 bottom{255, 0, 0, 255}, top{0, 0, 255, 255};
  int calls = 0;
  void ModifyMesh(VertexHelper& vh) override {
    ++calls;
    float lo = Mathf::Infinity, hi = -Mathf::Infinity;
    for (auto& v : vh.vertices()) lo = std::min(lo, v.position.y), hi = std::max(hi, v.position.y);
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      UIVertex v;
      vh.PopulateUIVertex(v, i);
      float t = hi > lo ? (v.position.y - lo) / (hi - lo) : 0.f;
      v.color = Color::Lerp(bottom, top, t);
      vh.SetUIVertex(v, i);
    }
  }
};
}  // namespace

TEST_F(UiWidgetTest, MeshEffectRecoloursVerticesOnEachRebuild) {
  GameObject* go = Box("Panel", {400, 300}, {100, 50});
  auto* image = go->GetComponent<Image>();
  image->SetColor(Color::green());
  auto* effect = go->AddComponent<TwoTone>();
  auto colours = [&] {
    std::vector<std::string> out;
    for (auto& v : image->mesh().vertices())
      out.push_back(std::to_string(v.position.y) + ":" + std::to_string(v.color.r) + "," + std::to_string(v.color.g) + "," +
                    std::to_string(v.color.b));
    return out;
  };
  // Bottom-left, top-left, top-right, bottom-right.
  EXPECT_EQ(colours(), (std::vector<std::string>{"-25.000000:255,0,0", "25.000000:0,0,255", "25.000000:0,0,255",
                                                 "-25.000000:255,0,0"}));
  int calls = effect->calls;
  image->mesh();  // nothing changed: no rebuild
  EXPECT_EQ(effect->calls, calls);

  // A new size rebuilds, and the effect runs again on the new vertices.
  go->GetComponent<RectTransform>()->SetSizeDelta({100, 80});
  EXPECT_EQ(colours()[1], "40.000000:0,0,255");
  EXPECT_GT(effect->calls, calls);

  // Switched off, the graphic's own colour comes back.
  effect->SetEnabled(false);
  EXPECT_EQ(colours()[1], "40.000000:0,255,0");
}

TEST_F(UiWidgetTest, InspectionTablesReadTheWidgetsState) {
  GameObject* go = Box("Field", {400, 300}, {100, 40});
  auto* field = go->AddComponent<InputField>();
  field->SetText("hello");
  auto* toggle = Box("Toggle", {100, 100}, {40, 40})->AddComponent<Toggle>();
  toggle->SetIsOn(true);
  auto read = [](const Component* c, const std::string& name) -> std::string {
    for (const TypeInfo* t = &c->GetTypeInfo(); t; t = t->parent)
      for (const PropertyEntry& p : t->properties)
        if (p.name == name) return p.get(c);
    return "<none>";
  };
  EXPECT_EQ(read(field, "text"), "hello");
  EXPECT_EQ(read(field, "interactable"), "True");  // from the selectable's table
  EXPECT_EQ(read(toggle, "isOn"), "True");
  EXPECT_EQ(read(go->GetComponent<Image>(), "color"), "RGBA(1, 1, 1, 1)");
  EXPECT_EQ(read(canvasObject_->GetComponent<Canvas>(), "scaleFactor"), "1");
  EXPECT_EQ(read(field, "secret"), "<none>");
}

TEST_F(UiWidgetTest, ImageNativeSizeAndPreservedAspect) {
  // A 200 x 100 pixel sprite at the bottom-right quarter of a 400 x 200 texture.
  auto texture = std::make_shared<Texture2D>(400, 200);
  auto sprite = Sprite::Create(texture, ::rt::Rect(200, 0, 200, 100));
  GameObject* go = Box("Picture", {400, 300}, {100, 100});
  auto* image = go->GetComponent<Image>();
  image->SetSprite(sprite);
  auto* r = go->GetComponent<RectTransform>();

  image->SetPreserveAspect(true);
  // Bottom-left, top-left, top-right, bottom-right of a 100 x 50 quad centred in the 100 x 100 box.
  const auto& v = image->mesh().vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].position, Vector3(-50, -25, 0));
  EXPECT_EQ(v[2].position, Vector3(50, 25, 0));
  EXPECT_EQ(v[0].uv0, Vector2(0.5f, 0));
  EXPECT_EQ(v[2].uv0, Vector2(1, 0.5f));

  // With the pivot at the bottom-left the quad sits at the bottom of the box.
  r->SetPivot({0, 0});
  EXPECT_EQ(image->mesh().vertices()[0].position, Vector3(0, 0, 0));
  EXPECT_EQ(image->mesh().vertices()[2].position, Vector3(100, 50, 0));

  image->SetNativeSize();
  EXPECT_EQ(r->sizeDelta(), Vector2(200, 100));
  EXPECT_EQ(image->mesh().vertices()[2].position, Vector3(200, 100, 0));

  // Without a sprite native size leaves the box alone.
  image->SetSprite(nullptr);
  r->SetSizeDelta({30, 30});
  image->SetNativeSize();
  EXPECT_EQ(r->sizeDelta(), Vector2(30, 30));
}
