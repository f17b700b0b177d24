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
}  // namespace

void GoalsPanel::Build(float width, float height) {
  rt::GameObject* view = gameObject();
  EditorUi::AddImage(view, nullptr, EditorUi::kPanelColour, true);
  view->AddComponent<rt::ui::RectMask2D>();
  const auto& fields = EditWinningConditions::Fields();
  // Whole rows in view wherever the list stands: the view is whole rows high, and the content is the
  // view plus whole rows, so the wheel's steps of two rows never stop half-way through one.
  const float viewRows = std::floor((height - 4.f) / kRow);
  const float rowsBelow = std::max(0.f, static_cast<float>(fields.size()) - viewRows);
  const float contentHeight = 4.f + kRow * (viewRows + rowsBelow);
  rt::ui::RectTransform::Of(view)->SetSizeDelta({width, 4.f + kRow * viewRows});
  rt::GameObject* content = EditorUi::Box("content", view->transform(), 0.f, 0.f, width, contentHeight);
  auto* scroll = view->AddComponent<rt::ui::ScrollRect>();
  scroll->content = rt::ui::RectTransform::Of(content);
  scroll->horizontal = false;
  scroll->movementType = rt::ui::ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  scroll->scrollSensitivity = kRow;
  const float valueX = width * 0.58f, valueW = width - valueX - 8.f;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i];
    const float y = 4.f + kRow * static_cast<float>(i);
    EditorUi::Label(content->transform(), "label_" + f.name, 8.f, y, valueX - 10.f, kRow - 2.f, f.name, 11, EditorUi::kPaper);
    Row row{i, {}, {}};
    if (f.kind == EditWinningConditions::Field::Kind::Bool) {
      rt::ui::Toggle* t = EditorUi::Check(content->transform(), "goal_" + f.name, valueX, y + 2.f, kRow - 6.f);
      row.check = t;
      const size_t at = rows_.size();
      rt::Ref<GoalsPanel> self(this);
      t->onValueChanged.AddListener([self, at](bool on) {
        if (GoalsPanel* p = self.get()) p->Edit(at, on ? "true" : "false");
      });
    } else {
      rt::ui::InputField* field = EditorUi::Field(content->transform(), "goal_" + f.name, valueX, y + 2.f, valueW, kRow - 4.f, "", 12);
      field->SetCharacterLimit(400);
      row.text = field;
      const size_t at = rows_.size();
      rt::Ref<rt::ui::InputField> ref(field);
      rt::Ref<GoalsPanel> self(this);
      field->onEndEdit.AddListener([self, at, ref](const std::string&) {
        GoalsPanel* p = self.get();
        if (rt::ui::InputField* fld = ref.get(); p && fld) p->Edit(at, fld->text());
      });
    }
    rows_.push_back(std::move(row));
  }
}

void GoalsPanel::Refresh() {
  EditWinningConditions* w = inspector.get();
  if (!w) return;
  refreshing_ = true;
  const auto& fields = EditWinningConditions::Fields();
  for (const Row& row : rows_) {
    const std::string value = fields[row.field].get(*w);
    if (rt::ui::InputField* t = row.text.get()) t->SetTextWithoutNotify(value);
    if (rt::ui::Toggle* c = row.check.get()) c->SetIsOnWithoutNotify(value == "true");
  }
  refreshing_ = false;
}

void GoalsPanel::Edit(size_t row, const std::string& text) {
  EditWinningConditions* w = inspector.get();
  if (refreshing_ || !w || row >= rows_.size()) return;
  const auto& f = EditWinningConditions::Fields()[rows_[row].field];
  const std::string before = f.get(*w);
  std::string why;
  if (!f.set(*w, text, why)) {
    if (rt::ui::InputField* t = rows_[row].text.get()) t->SetTextWithoutNotify(before);
    if (onEdit) onEdit(false, f.name + ": " + why);
    return;
  }
  const std::string after = f.get(*w);
  if (rt::ui::InputField* t = rows_[row].text.get()) t->SetTextWithoutNotify(after);
  if (after != before && onEdit) onEdit(true, f.name + " = " + after);
}

rt::ui::InputField* GoalsPanel::FieldOf(const std::string& name) const {
  for (const Row& r : rows_)
    if (EditWinningConditions::Fields()[r.field].name == name) return r.text.get();
  return nullptr;
}

rt::ui::Toggle* GoalsPanel::CheckOf(const std::string& name) const {
  for (const Row& r : rows_)
    if (EditWinningConditions::Fields()[r.field].name == name) return r.check.get();
  return nullptr;
}
