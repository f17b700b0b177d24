#include "runtime/ui/InputField.h"

#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/PropertyText.h"

namespace rt::ui {

namespace {
using namespace detail;
// What the test-automation server may read by name.
const bool kProperties = ::rt::detail::RegisterProperties(InputField::StaticType(),
    {Prop<InputField>("text", [](const InputField& f) { return f.text(); }),
     Prop<InputField>("characterLimit", [](const InputField& f) { return std::to_string(f.characterLimit()); }),
     Prop<InputField>("isFocused", [](const InputField& f) { return BoolText(f.isFocused()); })},
    {});
}  // namespace

namespace {
// Length in bytes of the UTF-8 sequence that starts with this byte; 0 for a byte that cannot start one.
int SequenceLength(unsigned char b) {
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) return b >= 0xC2 ? 2 : 0;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return b <= 0xF4 ? 4 : 0;
  return 0;
}

// The text with malformed UTF-8 dropped, cut to at most `limit` code points (0: no limit), and without
// line breaks unless they are allowed.
std::string Clean(std::string_view in, int limit, bool allowNewlines) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < in.size();) {
    auto b = static_cast<unsigned char>(in[i]);
    int n = SequenceLength(b);
    bool ok = n > 0 && i + n <= in.size();
    for (int k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80;
    if (!ok) {
      ++i;
      continue;
    }
    if (!allowNewlines && (b == '\n' || b == '\r')) {
      i += n;
      continue;
    }
    if (limit > 0 && count >= limit) break;
    out.append(in.substr(i, n));
    ++count;
    i += n;
  }
  return out;
}

int CountCodePoints(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

void InputField::Assign(std::string_view text, bool notify) {
  std::string clean = Clean(text, characterLimit_, lineType != LineType::SingleLine);
  if (clean == text_) return;
  text_ = std::move(clean);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view text) { Assign(text, true); }
void InputField::SetTextWithoutNotify(std::string_view text) { Assign(text, false); }

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  if (characterLimit_ > 0 && CountCodePoints(text_) > characterLimit_) Assign(text_, true);
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent.get()) {
    if (contentType == ContentType::Password)
      t->SetText(std::string(static_cast<size_t>(CountCodePoints(text_)), asteriskChar));
    else
      t->SetText(text_);
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  textAtFocus_ = text_;
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
}

void InputField::EndEdit() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::DeactivateInputField() { EndEdit(); }

void InputField::OnTextInput(std::string_view typed) {
  if (!focused_ || readOnly) return;
  // Return typed on a single line submits instead of breaking the line.
  if (lineType == LineType::SingleLine) {
    size_t brk = typed.find_first_of("\r\n");
    if (brk != std::string_view::npos) {
      Assign(text_ + std::string(typed.substr(0, brk)), true);
      ProcessKey(KeyCode::Return);
      return;
    }
  }
  Assign(text_ + std::string(typed), true);
}

void InputField::ProcessKey(KeyCode key) {
  if (!focused_) return;
  switch (key) {
    case KeyCode::Backspace: {
      if (readOnly || text_.empty()) return;
      size_t i = text_.size() - 1;
      while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
      Assign(std::string_view(text_).substr(0, i), true);
      return;
    }
    case KeyCode::Return:
      if (lineType == LineType::SingleLine) {
        onSubmit.Invoke(text_);
        EndEdit();
      } else if (!readOnly) {
        Assign(text_ + "\n", true);
      }
      return;
    case KeyCode::Escape:
      Assign(textAtFocus_, true);
      EndEdit();
      return;
    default:
      return;
  }
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
  if (!focused_) ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) return;
  static constexpr KeyCode kKeys[] = {KeyCode::Backspace, KeyCode::Return, KeyCode::Escape};
  for (KeyCode k : kKeys)
    if (Input::GetKeyDown(k)) {
      ProcessKey(k);
      break;
    }
  // Without the window's text, the keyboard's letters, digits and space type themselves (Shift for
  // capitals). With it, or when this frame brought text, the keys' own text has already arrived:
  // typing them again would double every letter.
  if (focused_ && !readOnly && !Input::platformTextInput() && Input::inputString().empty()) {
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    std::string typed;
    for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Z); ++k)
      if (Input::GetKeyDown(static_cast<KeyCode>(k))) typed += static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(KeyCode::A)));
    for (int k = static_cast<int>(KeyCode::Alpha0); k <= static_cast<int>(KeyCode::Alpha9); ++k)
      if (Input::GetKeyDown(static_cast<KeyCode>(k))) typed += static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0)));
    if (Input::GetKeyDown(KeyCode::Space)) typed += ' ';
    if (!typed.empty()) OnTextInput(typed);
  }
  // A focused field owns the keyboard: no navigation or submit this frame.
  e.Use();
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  EndEdit();
  Selectable::OnDeselect(e);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  EndEdit();
  Selectable::OnDisable();
}

}  // namespace rt::ui
