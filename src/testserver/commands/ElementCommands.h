#pragma once
// The commands that read or change one element: its text, attributes, place and size, and the members
// its class's inspection table lists.
#include "testserver/commands/Command.h"

namespace QXH::Requests {

// "elementId": the object's text component's text becomes empty.
class ClearElementText final : public JobRequest { QXH_COMMAND(ClearElementText) };

// "elementId", "name", "type" ("property" or "method0"): a listed property's text, or a listed
// parameterless method's result.
class ElementReflection final : public JobRequest {
  QXH_COMMAND(ElementReflection)
  enum class ETarget { PROPERTY = 0, METHOD0 = 1 };
};

// "elementId", "attribute": "name", "className", "displayed", "enabled" or "selected".
class GetElementAttribute final : public JobRequest {
  QXH_COMMAND(GetElementAttribute)
  enum class EAttribute { NAME = 0, CLASSNAME = 1, DISPLAYED = 2, ENABLED = 3, SELECTED = 4 };
};

// {"x", "y", "z"}: the screen rectangle's corner, truncated toward zero; "z" is 0.
class GetElementLocation final : public JobRequest { QXH_COMMAND(GetElementLocation) };
// {"width", "height", "depth"}: the screen rectangle's size, truncated toward zero; "depth" is 0.
class GetElementSize final : public JobRequest { QXH_COMMAND(GetElementSize) };
// The text component's text, else the input field's.
class GetElementText final : public JobRequest { QXH_COMMAND(GetElementText) };
// "elementId", "text", "replace": replaces or appends to the text component's text (else the input
// field's). "unicodeKeyboard" is read by nothing.
class SetElementText final : public JobRequest { QXH_COMMAND(SetElementText) };

}  // namespace QXH::Requests
