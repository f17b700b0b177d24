// Press colouring and the value-to-text binders.
#include <memory>
#include <string>

#include "ToolkitExtFixture.h"
#include "framework/theme/QVThemeBase.h"
#include "framework/theme/ThemeItem.h"
#include "runtime/draw/Material.h"
#include "runtime/draw/TextRenderer.h"
#include "runtime/tk/Sprite.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/tk/UIItem.h"
#include "screens/widgets/LocaleSprite.h"
#include "screens/widgets/SpriteTextExt.h"
#include "screens/widgets/TextWrap.h"
#include "screens/widgets/UIColorUpDown.h"

namespace {

using rt::Color;

constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

// A button with its own sprite and a child that carries a sprite and an engine text, so a press
// has three things to tint. The child's colours differ from white, which lets its colour times the
// down colour be told apart from the plain down colour.
class UIColorUpDownTest : public ToolkitExtTest {
 protected:
  void SetUp() override {
    ToolkitExtTest::SetUp();
    auto* go = rt::GameObject::Create("button");
    own = go->AddComponent<rt::tk::Sprite>();
    own->SetSprite(Collection({"plate", "label"}), "plate");
    auto* child = rt::GameObject::Create("label", go->transform());
    label = child->AddComponent<rt::tk::Sprite>();
    label->SetSprite(own->collection(), "label");
    label->SetColor(Color::red());
    text = child->AddComponent<rt::TextRenderer>();
    text->color = Color::blue();
    item = go->AddComponent<rt::tk::UIItem>();
    colors = go->AddComponent<UIColorUpDown>();
    colors->isChildTween = true;
    colors->downColor = kGrey;
    child->SetActive(false);  // found while inactive too
    Frame();
    // Switched on again only after that frame, so a later tint of the child proves it was found
    // while inactive.
    child->SetActive(true);
  }
  rt::tk::Sprite* own = nullptr;
  rt::tk::Sprite* label = nullptr;
  rt::TextRenderer* text = nullptr;
  rt::tk::UIItem* item = nullptr;
  UIColorUpDown* colors = nullptr;
};

TEST_F(UIColorUpDownTest, HeldTheItemTurnsToTheDownColourAndItsChildrenToTheirColourTimesIt) {
  item->Press({0, 0});
  // Caught halfway: red has left 1 but not yet reached 0.5, so the change is a tween and not a
  // jump.
  Frames(6);  // 0.1 s
  EXPECT_GT(own->color().r, 0.5f);
  EXPECT_LT(own->color().r, 1.f);
  Frames(7);
  EXPECT_EQ(own->color(), kGrey);
  EXPECT_EQ(label->color(), Color(0.5f, 0, 0, 1)) << "red times grey";
  EXPECT_EQ(text->material()->color(), Color(0, 0, 0.5f, 1)) << "the engine text tints its material";
  item->Release();
  Frames(13);
  EXPECT_EQ(own->color(), Color::white());
  EXPECT_EQ(label->color(), Color::red());
  EXPECT_EQ(text->material()->color(), Color::blue());
}

TEST_F(UIColorUpDownTest, AThemeChangePaintsTheTargetAtOnceAndAddsNoEntryTwice) {
  auto* theme = colors->gameObject()->AddComponent<QVThemeColorUpDown>();
  auto blue = std::make_shared<ThemeItemColorUpDown>();
  // Has to equal the string given to Change below, which picks the entry by it.
  blue->themeName = "sea";
  blue->color = Color::blue();
  blue->downColor = Color::green();
  theme->items = {blue};
  // Repeated on purpose: if a change gathered the targets again, the lists would hold more than
  // two sprites and one text.
  for (int i = 0; i < 3; ++i) theme->Change("sea");
  EXPECT_EQ(own->color(), Color::blue()) << "without a tween";
  // The theme colour goes to the button's own sprite; the child keeps red as its up colour.
  EXPECT_EQ(label->color(), Color::red());
  EXPECT_EQ(colors->spriteEntries.size(), 2u);
  EXPECT_EQ(colors->textMeshs.size(), 1u);

  item->Press({0, 0});
  Frames(13);
  EXPECT_EQ(own->color(), Color::green());
  // Red has no green and green has no red, so each colour channel multiplies to 0 while alpha
  // stays 1.
  EXPECT_EQ(label->color(), Color(0, 0, 0, 1)) << "red times green";
  item->Release();
  Frames(13);
  EXPECT_EQ(own->color(), Color::blue()) << "the new up colour";
}

TEST(SpriteTextExtTest, ValuesBecomeTheTextTheScreensShow) {
  EXPECT_EQ(SpriteTextExt::ToText(5), "5");
  EXPECT_EQ(SpriteTextExt::ToText(-12L), "-12");
  EXPECT_EQ(SpriteTextExt::ToText(0.5f), "0.5");
  EXPECT_EQ(SpriteTextExt::ToText(3.0), "3");
  EXPECT_EQ(SpriteTextExt::ToText(true), "True");
  EXPECT_EQ(SpriteTextExt::ToText(std::string("coin")), "coin");
  // C++ converts a string literal to bool in preference to std::string, so without handling of its
  // own this would come out as a truth value.
  EXPECT_EQ(SpriteTextExt::ToText("x"), "x");
}

class TextWrapTest : public ToolkitExtTest {};

TEST_F(TextWrapTest, AnEqualValueTouchesNothingWhileSetValueAlwaysRewrites) {
  auto* mesh = rt::GameObject::Create("count")->AddComponent<rt::tk::TextMesh>();
  TextWrap<int> wrap(mesh);
  wrap.SetValue(5);
  EXPECT_EQ(mesh->text(), "5");
  mesh->SetText("x");  // a mark to see whether the next write touches the mesh
  // Equal to the value already held, so the mark survives. The two methods differ only in the case
  // of their first letter: SetValue skips equal values, setValue writes each time.
  wrap.SetValue(5);
  EXPECT_EQ(mesh->text(), "x");
  wrap.setValue(5);
  EXPECT_EQ(mesh->text(), "5");
  EXPECT_FALSE(mesh->needsCommit()) << "written and committed";

  wrap.SetCustomConverter([](const int& v) { return "x" + std::to_string(v); });
  wrap.SetValue(7);
  EXPECT_EQ(mesh->text(), "x7");
  // 7 is already held, so this also shows the rewrite of an equal value.
  wrap.setValue(7);
  EXPECT_EQ(mesh->text(), "7") << "setValue ignores the converter";

  // The constructor writes its start value at once, and F1 gives it one decimal.
  TextWrap<float> start(mesh, 2.5f, "{0:F1}");
  EXPECT_EQ(mesh->text(), "2.5");
}

TEST_F(TextWrapTest, ALocaleSpriteIsAPlainSpriteOfItsOwnName) {
  auto* s = rt::GameObject::Create("flag")->AddComponent<LocaleSprite>();
  s->SetSprite(Collection({"flag"}), "flag");
  EXPECT_EQ(s->GetTypeName(), "LocaleSprite");
  // A single quad, as a plain sprite has.
  EXPECT_EQ(s->mesh().vertices.size(), 4u);
}

}  // namespace
