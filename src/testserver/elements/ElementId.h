#pragma once
// Element ids as texts: the sticky form "<sticky id>:<class short name>" (the sticky id holds "-") or an
// engine instance id in decimal. A trailing "[...]" after the class name is ignored.
#include <optional>
#include <string>
#include <string_view>

namespace QXH {

struct ElementId {
  // The first run of characters other than ':'; none when there is none.
  static std::optional<std::string> ObjectPart(std::string_view id);
  // The characters after the last ':' up to the first '[' (when there is one such character); for an id
  // without ':' "Transform"; otherwise the object part.
  static std::string ComponentPart(std::string_view id);
  static bool IsSticky(std::string_view id) { return id.find('-') != std::string_view::npos; }
  static bool HasComponentPart(std::string_view id) { return id.find(':') != std::string_view::npos; }
};

}  // namespace QXH
