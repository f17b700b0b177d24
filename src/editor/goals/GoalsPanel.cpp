#include "editor/goals/GoalsPanel.h"

#include <algorithm>
#include <cmath>

#include "editor/goals/EditWinningConditions.h"
#include "editor/scene/EditorUi.h"
#include "runtime/GameObject.h"
#include "runtime/draw/Font.h"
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

// The row's parts, from its left edge: the label from kLabelX, the check box or text field at
// valueX(width); the text sits kTextPad inside its field (5 left, 4 right).
constexpr float kLabelX = 8.f, kMargin = 8.f, kTextPad = 9.f;
constexpr int kLabelSize = 11, kLabelReadable = 9, kLabelSmallest = 8;
constexpr int kValueSize = 12, kValueShrunk = 10, kValueWrapped = 10, kValueSmallest = 9;
constexpr float kTextHeight = kRow - 6.f;  // the field's, less the text's inset
float ValueX(float width) { return width * 0.58f; }

// The width of the text on one line at that size, in the label's font.
float TextWidth(const rt::ui::Text& t, const std::string& s, int size) {
  if (s.empty()) return 0.f;
  auto font = rt::Font::Get(t.font().empty() ? std::string_view("Default") : std::string_view(t.font()));
  if (!font) return 0.f;
  rt::TextLayout layout;
  layout.fontSize = static_cast<float>(size);
  return font->Measure(s, layout).x;
}

// Whether the text fits the box at that size, on one line or wrapped at its spaces.
bool Fits(const rt::ui::Text& t, const std::string& s, int size, float width, float height, bool wrap) {
  if (s.empty()) return true;
  auto font = rt::Font::Get(t.font().empty() ? std::string_view("Default") : std::string_view(t.font()));
  if (!font) return true;
  rt::TextLayout layout;
  layout.fontSize = static_cast<float>(size);
  layout.maxWidth = wrap ? width : 0.f;
  const rt::Vector2 m = font->Measure(s, layout);
  return m.x <= width && m.y <= height;
}

// A long camel-case name split into two lines where a word starts nearest its middle (as it is when
// there is no such place).
std::string TwoLines(const std::string& name) {
  size_t best = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    const bool starts = (name[i] >= 'A' && name[i] <= 'Z') || (name[i] == '[' || name[i] == '.');
    const auto off = [&](size_t k) { return k > name.size() / 2 ? k - name.size() / 2 : name.size() / 2 - k; };
    if (starts && (best == 0 || off(i) < off(best))) best = i;
  }
  return best == 0 ? name : name.substr(0, best) + "\n" + name.substr(best);
}

void Place(rt::GameObject* go, float x, float w) {
  auto* r = rt::ui::RectTransform::Of(go);
  const rt::Vector2 at = r->anchoredPosition();
  if (at.x != x) r->SetAnchoredPosition({x, at.y});
  if (r->sizeDelta().x != w) r->SetSizeDelta({w, r->sizeDelta().y});
}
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
  width_ = width;
  const float valueX = ValueX(width), valueW = width - valueX - kMargin;
  rt::Ref<GoalsPanel> self(this);
  const int pool = std::min(static_cast<int>(fields.size()), viewRows_ + 2);
  for (int r = 0; r < pool; ++r) {
    Row row;
    rt::GameObject* line = EditorUi::Box("row" + std::to_string(r), content->transform(), 0.f, 0.f, width, kRow);
    row.line = line;
    row.label = EditorUi::Label(line->transform(), "label", kLabelX, 0.f, valueX - kLabelX - 2.f, kRow - 2.f, "", kLabelSize,
                                EditorUi::kPaper);
    row.label->wrap = false;
    rt::ui::Toggle* check = EditorUi::Check(line->transform(), "check", valueX, 2.f, kRow - 6.f);
    row.check = check;
    check->onValueChanged.AddListener([self, r](bool on) {
      if (GoalsPanel* p = self.get()) p->Edit(static_cast<size_t>(r), on ? "true" : "false");
    });
    rt::ui::InputField* field = EditorUi::Field(line->transform(), "field", valueX, 2.f, valueW, kRow - 4.f, "", kValueSize);
    field->SetCharacterLimit(400);
    row.text = field;
    rt::Ref<rt::ui::InputField> ref(field);
    field->onEndEdit.AddListener([self, r, ref](const std::string&) {
      GoalsPanel* p = self.get();
      if (rt::ui::InputField* fld = ref.get(); p && fld) p->Edit(static_cast<size_t>(r), fld->text());
    });
    // Typing a longer value keeps it whole too.
    field->onValueChanged.AddListener([self, r](const std::string&) {
      if (GoalsPanel* p = self.get(); p && static_cast<size_t>(r) < p->rows_.size()) p->Fit(p->rows_[static_cast<size_t>(r)]);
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
  Fit(row);
}

void GoalsPanel::Fit(Row& row) {
  rt::ui::Text* label = row.label.get();
  rt::ui::InputField* field = row.text.get();
  if (!label || !field || row.field < 0 || row.field >= static_cast<int>(EditWinningConditions::Fields().size())) return;
  const float valueX = ValueX(width_), right = width_ - kMargin;
  const std::string& name = EditWinningConditions::Fields()[static_cast<size_t>(row.field)].name;
  rt::ui::Text* shown = field->textComponent.get();
  const bool hasValue = shown && field->gameObject()->activeSelf();
  // Measuring text is the costly part: a row showing what it was fitted to stays as it is.
  std::string fitting = name + '\n' + (hasValue ? field->text() : std::string());
  if (fitting == row.fittedTo) {
    label->SetText(row.shownName);  // binding put the plain name back
    return;
  }
  row.fittedTo = std::move(fitting);
  std::string shownName = name;
  float fieldX = valueX;
  if (hasValue) {
    const std::string& value = field->text();
    auto fits = [&](float x, int size, bool wrap) { return Fits(*shown, value, size, right - x - kTextPad, kTextHeight, wrap); };
    bool wrap = false;
    int size = kValueSize;
    // A long value: a smaller size first, then a field widened to the left as far as the label allows
    // at its smallest, then two lines in it.
    while (size > kValueShrunk && !fits(valueX, size, false)) --size;
    if (!fits(valueX, size, false)) {
      const float leftmost = kLabelX + TextWidth(*label, name, kLabelSmallest) + 4.f;
      fieldX = std::max(leftmost, std::min(valueX, right - kTextPad - 1.f - TextWidth(*shown, value, size)));
      if (!fits(fieldX, size, false)) {
        // Two lines of value, beside the name in two lines too if one is too wide to leave room.
        wrap = true;
        size = kValueWrapped;
        // No wider than two lines need, so the name keeps what room it can.
        fieldX = valueX;
        while (fieldX > leftmost && !fits(fieldX, size, true)) fieldX = std::max(leftmost, fieldX - 4.f);
        while (size > kValueSmallest && !fits(fieldX, size, true)) --size;
        if (!fits(fieldX, size, true) && (shownName = TwoLines(name)) != name) {
          fieldX = std::min(fieldX, kLabelX + TextWidth(*label, shownName, kLabelSmallest) + 4.f);
          size = kValueWrapped;
          while (size > kValueSmallest && !fits(fieldX, size, true)) --size;
        }
      }
    } else {
      // A short value beside a long name: the field gives the name room rather than the name
      // shrinking below a readable size.
      const float nameNeeds = kLabelX + TextWidth(*label, name, kLabelReadable) + 4.f;
      if (nameNeeds > valueX) fieldX = std::min(nameNeeds, std::max(valueX, right - kTextPad - 1.f - TextWidth(*shown, value, size)));
    }
    if (shown->wrap != wrap) {
      shown->wrap = wrap;
      shown->SetVerticesDirty();
    }
    shown->SetFontSize(size);
  }
  Place(field->gameObject(), fieldX, right - fieldX);
  const float labelW = fieldX - kLabelX - 2.f;
  Place(label->gameObject(), kLabelX, labelW);
  label->SetText(shownName);
  row.shownName = shownName;
  int labelSize = kLabelSize;
  while (labelSize > kLabelSmallest && !Fits(*label, shownName, labelSize, labelW, kRow - 2.f, false)) --labelSize;
  label->SetFontSize(labelSize);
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
    Fit(rows_[r]);
    if (onEdit) onEdit(false, f.name + ": " + why);
    return;
  }
  const std::string after = f.get(*w);
  if (rt::ui::InputField* t = rows_[r].text.get(); t && f.kind != Kind::Bool) t->SetTextWithoutNotify(after);
  Fit(rows_[r]);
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
