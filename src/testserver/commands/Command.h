#pragma once
// What every command class shares: its name on the wire (the class name in `QXH.Requests`), its
// construction from the request's params, and the element it addresses.
#include <optional>
#include <string>

#include "runtime/data/Result.h"
#include "testserver/server/JobRequest.h"

namespace rt {
class Component;
class GameObject;
}  // namespace rt

// Inside a command class: its wire name and the members every command declares.
#define QXH_COMMAND(Name)                                                             \
 public:                                                                              \
  static constexpr const char* kName = #Name;                                         \
  using JobRequest::JobRequest;                                                       \
  std::string FullName() const override { return std::string("QXH.Requests.") + kName; } \
  Outcome Process() override;

namespace QXH::Requests {

// The element the request's "elementId" names (a missing id is a failure, like an unknown one).
rt::data::Result<rt::Component*> ElementOf(const JobRequest& request);

// The text of the object's text component (UI text, else the sprite toolkit's text mesh); none when
// it has neither.
std::optional<std::string> ReadText(const rt::GameObject* go);
// Sets it; false when the object has no text component.
bool WriteText(rt::GameObject* go, const std::string& text);
// The input field's text; none without one.
std::optional<std::string> ReadInputField(const rt::GameObject* go);
bool WriteInputField(rt::GameObject* go, const std::string& text);

}  // namespace QXH::Requests
