#pragma once
// A one-line (or multi-line) text entry. It is focused when selected or clicked; while focused it takes
// typed text (rt::Input's inputString through the event system, or EventSystem::InjectText) and the
// keys Backspace, Return (submit: ends editing on a single line) and Escape (cancel: restores the text
// it had when focused). Where no window delivers text (headless, injectors that only press keys), the
// letter, digit and space keys type themselves, in frames that brought no text. The text never holds
// more than characterLimit characters (code points; 0 = no limit), however it is set.
#include <string>
#include <string_view>

#include "runtime/Object.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Selectable.h"

namespace rt::ui {

class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IUpdateSelectedHandler,
                   public ITextInputHandler {
  RT_COMPONENT(InputField, Selectable, "Engine.UI.InputField")

 public:
  enum class LineType { SingleLine = 0, MultiLineNewline = 1 };
  enum class ContentType { Standard = 0, Password = 1 };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  LineType lineType = LineType::SingleLine;
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;
  char asteriskChar = '*';

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;  // focus lost (also after submit)
  Event<const std::string&> onSubmit;   // Return on a single line

  InputField() = default;

  const std::string& text() const { return text_; }
  // Cut to the character limit; onValueChanged when the text changed.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // Typed text at the end of the text (the caret stays at the end).
  void OnTextInput(std::string_view typed) override;
  bool acceptsTextInput() const override { return focused_ && !readOnly; }
  void ProcessKey(KeyCode key);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Assign(std::string_view text, bool notify);
  void UpdateLabel();
  void EndEdit();

  std::string text_;
  std::string textAtFocus_;
  int characterLimit_ = 0;
  bool focused_ = false;
};

}  // namespace rt::ui
