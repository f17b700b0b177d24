#pragma once
// The goals panel's view: one row per field of the inspector (EditWinningConditions::Fields), a check box
// for a flag and a text field for a number or a list, in a scroll view the wheel moves. Only the rows in
// view exist: a few row objects are bound to whichever fields stand there. An edit goes into the
// inspector at once; a text that is no value of the field is refused, the field shows the value again
// and the reason goes to the screen's message line. A value too long for its field is shown whole where a
// row can hold it at a readable size: smaller, then in a field widened over the label's spare room, then
// in two lines (a long name in two lines beside it).
#include <functional>
#include <string>
#include <vector>

#include "runtime/Behaviour.h"
#include "runtime/Object.h"

namespace rt::ui {
class InputField;
class RectTransform;
class Text;
class Toggle;
}  // namespace rt::ui
class EditWinningConditions;

class GoalsPanel : public rt::Behaviour {
  RT_COMPONENT(GoalsPanel, rt::Behaviour, "GoalsPanel")

 public:
  rt::Ref<EditWinningConditions> inspector;
  // Told of every accepted edit (true) and every refused one (false, with the reason).
  std::function<void(bool accepted, const std::string& text)> onEdit;

  // Builds the view under the panel's object, a `width` × `height` area.
  void Build(float width, float height);
  // Shows the inspector's values.
  void Refresh();
  // The field's text field or check box while its row is wholly in view, else none.
  rt::ui::InputField* FieldOf(const std::string& name) const;
  rt::ui::Toggle* CheckOf(const std::string& name) const;
  // Scrolls the field's row into view.
  void ShowField(const std::string& name);

  void LateUpdate() override;

 private:
  struct Row {
    int field = -1;  // the field the row shows
    rt::Ref<rt::GameObject> line;
    rt::Ref<rt::ui::Text> label;
    rt::Ref<rt::ui::InputField> text;
    rt::Ref<rt::ui::Toggle> check;
    std::string fittedTo;   // the field and value the row was last fitted to
    std::string shownName;  // the name as the fitting put it (in two lines when long)
  };
  void Bind(Row& row, int field);
  // Sizes the row's label and text field to what they show now, so neither is cut off.
  void Fit(Row& row);
  const Row* InView(const std::string& name) const;
  void Edit(size_t row, const std::string& text);
  std::vector<Row> rows_;
  bool refreshing_ = false;
  rt::Ref<rt::ui::RectTransform> content_;
  int viewRows_ = 0;
  int first_ = -1;
  float width_ = 0.f;
};
