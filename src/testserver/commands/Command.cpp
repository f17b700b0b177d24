/*
 * Resolves the element a request names and reads or writes its text, for the command classes to
 * share. The readers return no value, rather than an empty string, when the component is missing,
 * so callers can fall back to another one.
 */
#include "testserver/commands/Command.h"

#include "runtime/GameObject.h"
#include "runtime/tk/TextMesh.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Text.h"

namespace QXH::Requests {

rt::data::Result<rt::Component*> ElementOf(const JobRequest& request) {
  auto id = request.Text("elementId");
  if (!id || id->empty()) return rt::data::Result<rt::Component*>::Fail("elementId is missing");
  return JobRequest::GetElementById(*id);
}

std::optional<std::string> ReadText(const rt::GameObject* go) {
  if (auto* t = go->GetComponent<rt::ui::Text>()) return t->text();
  if (auto* t = go->GetComponent<rt::tk::TextMesh>()) return t->text();
  return std::nullopt;
}

bool WriteText(rt::GameObject* go, const std::string& text) {
  // Tries the components in the same order as ReadText, so a read followed by a write reaches the
  // same one. The text mesh also gets a Commit after SetText.
  if (auto* t = go->GetComponent<rt::ui::Text>()) {
    t->SetText(text);
    return true;
  }
  if (auto* t = go->GetComponent<rt::tk::TextMesh>()) {
    t->SetText(text);
    t->Commit();
    return true;
  }
  return false;
}

std::optional<std::string> ReadInputField(const rt::GameObject* go) {
  if (auto* f = go->GetComponent<rt::ui::InputField>()) return f->text();
  return std::nullopt;
}

bool WriteInputField(rt::GameObject* go, const std::string& text) {
  if (auto* f = go->GetComponent<rt::ui::InputField>()) {
    f->SetText(text);
    return true;
  }
  return false;
}

}  // namespace QXH::Requests
