#include "editor/goals/GoalsPanel.h"

#include <algorithm>
#include <cmath>

#include "editor/goals/EditWinningConditions.h"
#include "editor/scene/EditorUi.h"
#include "runtime/GameObject.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"

namespace {
constexpr float kRow = 26.f;
using Kind = EditWinningConditions::Field::Kind;
}  // namespace

void GoalsPanel::Build(float width, float height) {
  rt::GameObject* view = gameObject();
  EditorUi::AddImage(view, nullptr, EditorUi::kPanelColour, true);
  view->AddComponent<rt::ui::RectMask2D>();
  const auto& fields = EditWinningConditions::Fields();
  // Whole rows in view wherever the list stands: the view is whole rows high, the content the view plus
  // whole rows, and the wheel moves a row a notch.
  viewRows_ = static_cast<int>(std::floor((height - 4.f) / kRow));
  const int rowsBelow = std::max(0, static_cast<int>(fields.size()) - viewRows_);
  rt::ui::RectTransform::Of(view)->SetSizeDelta({width, 4.f + kRow * static_cast<float>(viewRows_)});
  rt::GameObject* content = EditorUi::Box("content", view->transform(), 0.f, 0.f, width,
                                          4.f + kRow * static_cast<float>(viewRows_ + rowsBelow));
  content_ = rt::ui::RectTransform::Of(content);
  auto* scroll = view->AddComponent<rt::ui::ScrollRect>();
  scroll->content = content_;
  scroll->horizontal = false;
  scroll->movementType = rt::ui::ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  scroll->scrollSensitivity = kRow;
  const float valueX = width * 0.58f, valueW = width - valueX - 8.f;
  rt::Ref<GoalsPanel> self(this);
  const int pool = std::min(static_cast<int>(fields.size()), viewRows_ + 2);
  for (int r = 0; r < pool; ++r) {
    Row row;
    rt::GameObject* line = EditorUi::Box("row" + std::to_string(r), content->transform(), 0.f, 0.f, width, kRow);
    row.line = line;
    row.label = EditorUi::Label(line->transform(), "label", 8.f, 0.f, valueX - 10.f, kRow - 2.f, "", 11, EditorUi::kPaper);
    rt::ui::Toggle* check = EditorUi::Check(line->transform(), "check", valueX, 2.f, kRow - 6.f);
    row.check = check;
    check->onValueChanged.AddListener([self, r](bool on) {
      if (GoalsPanel* p = self.get()) p->Edit(static_cast<size_t>(r), on ? "true" : "false");
    });
    rt::ui::InputField* field = EditorUi::Field(line->transform(), "field", valueX, 2.f, valueW, kRow - 4.f, "", 12);
    field->SetCharacterLimit(400);
    row.text = field;
    rt::Ref<rt::ui::InputField> ref(field);
    field->onEndEdit.AddListener([self, r, ref](const std::string&) {
      GoalsPanel* p = self.get();
      if (rt::ui::InputField* fld = ref.get(); p && fld) p->Edit(static_cast<size_t>(r), fld->text());
    });
    rows_.push_back(std::move(row));
  }
  LateUpdate();
}

void GoalsPanel::Bind(Row& row, int field) {
  const auto& fields = EditWinningConditions::Fields();
  // An edit under way ends before its row shows another field.
  if (rt::ui::InputField* t = row.text.get(); t && t->isFocused()) t->DeactivateInputField();
  row.field = field;
  rt::GameObject* line = row.line.get();
  const bool shown = field >= 0 && field < static_cast<int>(fields.size());
  if (line->activeSelf() != shown) line->SetActive(shown);
  if (!shown) return;
  const auto& f = fields[static_cast<size_t>(field)];
  rt::ui::RectTransform::Of(line)->SetAnchoredPosition({0.f, -(4.f + kRow * static_cast<float>(field))});
  row.label->SetText(f.name);
  const bool flag = f.kind == Kind::Bool;
  row.check->gameObject()->SetActive(flag);
  row.text->gameObject()->SetActive(!flag);
  refreshing_ = true;
  if (EditWinningConditions* w = inspector.get()) {
    const std::string value = f.get(*w);
    if (flag)
      row.check->SetIsOnWithoutNotify(value == "true");
    else
      row.text->SetTextWithoutNotify(value);
  }
  refreshing_ = false;
}

void GoalsPanel::LateUpdate() {
  rt::ui::RectTransform* content = content_.get();
  if (!content) return;
  const int first = std::max(0, static_cast<int>(std::floor(content->anchoredPosition().y / kRow + 0.01f)) - 1);
  if (first == first_) return;
  first_ = first;
  for (size_t r = 0; r < rows_.size(); ++r) Bind(rows_[r], first + static_cast<int>(r));
}

void GoalsPanel::Refresh() {
  for (Row& row : rows_) Bind(row, row.field);
}

void GoalsPanel::ShowField(const std::string& name) {
  const auto& fields = EditWinningConditions::Fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name)
      if (rt::ui::RectTransform* content = content_.get()) {
        const int top = std::max(0, static_cast<int>(i) - viewRows_ / 2);
        content->SetAnchoredPosition({content->anchoredPosition().x, kRow * static_cast<float>(top)});
        LateUpdate();
      }
}

void GoalsPanel::Edit(size_t r, const std::string& text) {
  EditWinningConditions* w = inspector.get();
  if (refreshing_ || !w || r >= rows_.size()) return;
  const int field = rows_[r].field;
  if (field < 0 || field >= static_cast<int>(EditWinningConditions::Fields().size())) return;
  const auto& f = EditWinningConditions::Fields()[static_cast<size_t>(field)];
  const std::string before = f.get(*w);
  std::string why;
  if (!f.set(*w, text, why)) {
    if (rt::ui::InputField* t = rows_[r].text.get()) t->SetTextWithoutNotify(before);
    if (onEdit) onEdit(false, f.name + ": " + why);
    return;
  }
  const std::string after = f.get(*w);
  if (rt::ui::InputField* t = rows_[r].text.get(); t && f.kind != Kind::Bool) t->SetTextWithoutNotify(after);
  if (after != before && onEdit) onEdit(true, f.name + " = " + after);
}

const GoalsPanel::Row* GoalsPanel::InView(const std::string& name) const {
  rt::ui::RectTransform* content = content_.get();
  if (!content) return nullptr;
  const float top = content->anchoredPosition().y;
  for (const Row& r : rows_) {
    if (r.field < 0 || !r.line->activeSelf() || EditWinningConditions::Fields()[static_cast<size_t>(r.field)].name != name) continue;
    const float y = 4.f + kRow * static_cast<float>(r.field) - top;
    return y >= 0.f && y + kRow <= 4.f + kRow * static_cast<float>(viewRows_) ? &r : nullptr;
  }
  return nullptr;
}

rt::ui::InputField* GoalsPanel::FieldOf(const std::string& name) const {
  const Row* r = InView(name);
  return r ? r->text.get() : nullptr;
}

rt::ui::Toggle* GoalsPanel::CheckOf(const std::string& name) const {
  const Row* r = InView(name);
  return r ? r->check.get() : nullptr;
}
