/*
 * Small builders from which the editor's screens are put together. Box, Centred and Fill make an
 * object and place it; the others add images, texts and controls on top of these. Positions are
 * given from the parent's top-left corner with y downward, and each builder returns what it made
 * so the caller can adjust it further.
 */
#include "editor/scene/EditorUi.h"

#include "runtime/GameObject.h"
#include "runtime/Resources.h"
#include "runtime/draw/SpriteAtlas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"

namespace EditorUi {

using rt::ui::RectTransform;

std::shared_ptr<rt::Sprite> Art(std::string_view atlas, std::string_view name) {
  // A missing atlas gives null rather than an error.
  auto a = rt::Resources::Load<rt::SpriteAtlas>(atlas);
  return a ? a->GetSprite(name) : nullptr;
}

bool HasArt(std::string_view atlas, std::string_view name) {
  auto a = rt::Resources::Load<rt::SpriteAtlas>(atlas);
  return a && a->Contains(name);
}

void ShowOff(rt::ui::Toggle* toggle) {
  // A new toggle is off but shows its graphic until it is first set.
  toggle->SetIsOnWithoutNotify(true);
  // Setting off on a toggle that is already off would change nothing, hence the step through on.
  // Neither call notifies listeners.
  toggle->SetIsOnWithoutNotify(false);
}

rt::GameObject* Box(std::string name, rt::Transform* parent, float x, float y, float w, float h) {
  rt::GameObject* go = rt::ui::CreateUIObject(std::move(name), parent);
  auto* r = go->GetComponent<RectTransform>();
  // Both anchors sit on one point, the parent's top-left corner, so the size delta is the real
  // size. The y axis points up, so y = 96 is stored as -96.
  r->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  r->SetPivot({0.f, 1.f});
  r->SetSizeDelta({w, h});
  r->SetAnchoredPosition({x, -y});
  return go;
}

rt::GameObject* Centred(std::string name, rt::Transform* parent, float x, float y, float w, float h) {
  rt::GameObject* go = rt::ui::CreateUIObject(std::move(name), parent);
  auto* r = go->GetComponent<RectTransform>();
  r->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  // Here x and y give the centre, and a later rotation turns the object in place instead of
  // swinging it about a corner.
  r->SetPivot({0.5f, 0.5f});
  r->SetSizeDelta({w, h});
  r->SetAnchoredPosition({x, -y});
  return go;
}

rt::GameObject* Fill(std::string name, rt::Transform* parent) {
  rt::GameObject* go = rt::ui::CreateUIObject(std::move(name), parent);
  auto* r = go->GetComponent<RectTransform>();
  // The anchors span the parent, so a size delta of zero means exactly its size, and the object
  // follows when the parent is resized.
  r->SetAnchors({0.f, 0.f}, {1.f, 1.f});
  r->SetSizeDelta({0.f, 0.f});
  return go;
}

rt::ui::Image* AddImage(rt::GameObject* go, std::shared_ptr<rt::Sprite> sprite, rt::Color colour, bool raycast) {
  auto* img = go->AddComponent<rt::ui::Image>();
  img->SetSprite(std::move(sprite));
  img->SetColor(colour);
  img->raycastTarget = raycast;
  return img;
}

rt::ui::Text* Label(rt::Transform* parent, std::string name, float x, float y, float w, float h, std::string text,
                    int size, rt::Color colour, rt::TextAnchor align) {
  rt::GameObject* go = Box(std::move(name), parent, x, y, w, h);
  auto* t = go->AddComponent<rt::ui::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(size);
  t->SetColor(colour);
  t->SetAlignment(align);
  // Lets the pointer through to whatever lies under the text.
  t->raycastTarget = false;
  return t;
}

rt::ui::Button* TextButton(rt::Transform* parent, std::string name, float x, float y, float w, float h, std::string text,
                           std::function<void()> onClick) {
  rt::GameObject* go = Box(std::move(name), parent, x, y, w, h);
  // The background takes the pointer for the whole button; the label above it is kept out of the
  // hit test.
  auto* img = AddImage(go, nullptr, kButtonColour, true);
  auto* b = go->AddComponent<rt::ui::Button>();
  b->targetGraphic = img;
  b->onClick.AddListener(std::move(onClick));
  rt::GameObject* labelObject = Fill("label", go->transform());
  auto* t = labelObject->AddComponent<rt::ui::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(15);
  t->SetFont("Bold");
  t->SetColor(rt::Color::white());
  t->SetAlignment(rt::TextAnchor::MiddleCenter);
  t->raycastTarget = false;
  return b;
}

rt::ui::InputField* Field(rt::Transform* parent, std::string name, float x, float y, float w, float h, std::string text,
                          int size) {
  rt::GameObject* go = Box(std::move(name), parent, x, y, w, h);
  auto* img = AddImage(go, nullptr, kFieldColour, true);
  rt::GameObject* textObject = Fill("text", go->transform());
  auto* r = textObject->GetComponent<RectTransform>();
  // Insets the text by 5 on the left, 4 on the right and 1 above and below: a field of 240 by 26
  // leaves 231 by 24.
  r->SetOffsetMin({5.f, 1.f});
  r->SetOffsetMax({-4.f, -1.f});
  auto* t = textObject->AddComponent<rt::ui::Text>();
  t->SetFontSize(size);
  t->SetColor(kInk);
  t->SetAlignment(rt::TextAnchor::MiddleLeft);
  t->wrap = false;
  t->raycastTarget = false;
  auto* field = go->AddComponent<rt::ui::InputField>();
  field->targetGraphic = img;
  field->textComponent = t;
  // Comes after the text component is assigned, so the field has somewhere to show its first text,
  // and no listener hears of it.
  field->SetTextWithoutNotify(text);
  return field;
}

rt::ui::Toggle* Check(rt::Transform* parent, std::string name, float x, float y, float size) {
  rt::GameObject* go = Box(std::move(name), parent, x, y, size, size);
  auto* box = AddImage(go, nullptr, kFieldColour, true);
  rt::GameObject* mark = Fill("mark", go->transform());
  auto* markImage = AddImage(mark, Art("editor", "editor_check"));
  auto* toggle = go->AddComponent<rt::ui::Toggle>();
  toggle->targetGraphic = box;
  toggle->graphic = markImage;
  toggle->toggleTransition = rt::ui::Toggle::ToggleTransition::None;
  // Has to follow the assignment of the graphic, or the mark would not be hidden.
  ShowOff(toggle);
  return toggle;
}

}  // namespace EditorUi
