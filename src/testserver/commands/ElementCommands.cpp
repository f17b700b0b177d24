/*
 * Answers requests that read or change a single element. Each Process first resolves elementId
 * through ElementOf and passes its error on unchanged; then it hands the component to Element, or
 * the component's game object to the shared text helpers. No state is kept here between requests.
 */
#include "testserver/commands/ElementCommands.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "testserver/elements/Element.h"

namespace QXH::Requests {
namespace {

constexpr const char* kUnsupported = "Unsupported element request";

// Drops the fraction without rounding: 12.9 gives "12" and -3.7 gives "-3". Places and sizes thus
// travel as strings of whole numbers.
std::string Truncated(float v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

}  // namespace

JobRequest::Outcome ClearElementText::Process() {
  auto element = ElementOf(*this);
  if (!element) return Failure(element.error());
  // Only a text component can be cleared: an element with just an input field fails here, though
  // SetElementText accepts it.
  if (!WriteText((*element)->gameObject(), {})) return Failure("ClearElementText: the element has no text component");
  return Answer(Responses::StringResponse());
}

JobRequest::Outcome ElementReflection::Process() {
  auto element = ElementOf(*this);
  if (!element) return Failure(element.error());
  const std::string type = Text("type").value_or(std::string());
  const std::string name = Text("name").value_or(std::string());
  // Starts as a failure only to have a value; both supported types overwrite it, and any other
  // type returns before it is read.
  rt::data::Result<std::string> text = rt::data::Result<std::string>::Fail(kUnsupported);
  if (type == "property")
    text = Element::ReflectProperty(*element, name);
  else if (type == "method0")
    text = Element::ReflectMethod0(*element, name);
  else
    return Failure(kUnsupported);
  if (!text) return Failure(text.error());
  return Answer(Responses::StringResponse(*text));
}

JobRequest::Outcome GetElementAttribute::Process() {
  auto element = ElementOf(*this);
  if (!element) return Failure(element.error());
  const std::string attribute = Text("attribute").value_or(std::string());
  // Lower-case words here, unlike the "True" and "False" of the ad commands.
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  std::string value;
  if (attribute == "name")
    value = Element::GetName(*element);
  else if (attribute == "className")
    value = Element::GetClassName(*element);
  else if (attribute == "displayed")
    value = flag(Element::DetermineDisplayed(*element));
  else if (attribute == "enabled")
    value = flag(Element::GetEnabled(*element));
  else if (attribute == "selected")
    value = flag(Element::GetSelected(*element));
  else
    return Failure(kUnsupported);
  return Answer(Responses::StringResponse(value));
}

JobRequest::Outcome GetElementLocation::Process() {
  auto element = ElementOf(*this);
  if (!element) return Failure(element.error());
  ScreenRect r = Element::ConstructScreenRect(*element);
  return Answer(Responses::JSONResponse::FromObject({{"x", Truncated(r.x)}, {"y", Truncated(r.y)}, {"z", "0"}}));
}

JobRequest::Outcome GetElementSize::Process() {
  auto element = ElementOf(*this);
  if (!element) return Failure(element.error());
  ScreenRect r = Element::ConstructScreenRect(*element);
  return Answer(
      Responses::JSONResponse::FromObject({{"width", Truncated(r.width)}, {"height", Truncated(r.height)}, {"depth", "0"}}));
}

JobRequest::Outcome GetElementText::Process() {
  auto element = ElementOf(*this);
  if (!element) return Failure(element.error());
  rt::GameObject* go = (*element)->gameObject();
  auto text = ReadText(go);
  // A text component with empty text still counts as found, so the input field is asked only when
  // there is no text component at all.
  if (!text) text = ReadInputField(go);
  if (!text) return Failure("GetElementText: the element has neither a text component nor an input field");
  return Answer(Responses::StringResponse(*text));
}

JobRequest::Outcome SetElementText::Process() {
  auto element = ElementOf(*this);
  if (!element) return Failure(element.error());
  rt::GameObject* go = (*element)->gameObject();
  const std::string text = Text("text").value_or(std::string());
  const bool replace = Bool("replace");
  if (auto old = ReadText(go)) {
    // With "ab" in place and "c" sent, replace gives "c", and without it the result is "abc". A
    // missing text counts as empty, so together with replace it clears the element.
    WriteText(go, replace ? text : *old + text);
  } else if (auto oldField = ReadInputField(go)) {
    WriteInputField(go, replace ? text : *oldField + text);
  } else {
    return Failure("SetElementText: the element has neither a text component nor an input field");
  }
  return Answer(Responses::StringResponse());
}

}  // namespace QXH::Requests
