#pragma once
// The page source: an XML document of the objects a test driver can see and touch, under a root element
// "hierarchy". An object gets an element (named after the object, "(", ")" and white space made ".")
// when it carries a behaviour of the UI toolkit (every class of its namespace, the canvas and the canvas
// group; neither transforms nor renderers), a sprite-toolkit touch item, or a collider touch receiver
// (the board's cells); the children of an object without one attach to the nearest ancestor that has
// one. Only active objects are walked.
//
// Each element carries, in this order: "class", "package", "isQXH", "name", "xpath", "index",
// "resource-id" (the sticky id, else empty), "enabled", "displayed", "bounds" ("[x,y][width,height]"),
// "clickable", "checkable"; then "element-id" (the id a command can address the object's transform by)
// and the readable properties of its behaviours' inspection tables, so a driver can choose what to
// touch without asking element by element.
#include <string>

#include "runtime/data/Result.h"
#include "testserver/commands/Command.h"

namespace QXH::Requests {

class PageSource final : public JobRequest {
  QXH_COMMAND(PageSource)

 public:
  static constexpr const char* kObjectClass = "Engine.GameObject";
  // The document as text, or why it could not be made (an object name that is no XML name).
  static rt::data::Result<std::string> Build();
  static std::string FormatXMLNodeName(const std::string& name);
};

}  // namespace QXH::Requests
