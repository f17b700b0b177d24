/*
 * Splits an element id at its colons into object and class name, without checking that either
 * exists.
 */
#include "testserver/elements/ElementId.h"

namespace QXH {

std::optional<std::string> ElementId::ObjectPart(std::string_view id) {
  auto begin = id.find_first_not_of(':');
  if (begin == std::string_view::npos) return std::nullopt;
  auto end = id.find(':', begin);
  return std::string(id.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

// "a-1:Button[2]" gives "Button", "a-1:" falls back to "a-1", and ":" alone gives an empty text.
std::string ElementId::ComponentPart(std::string_view id) {
  auto colon = id.rfind(':');
  if (colon == std::string_view::npos) return "Transform";
  std::string_view rest = id.substr(colon + 1);
  rest = rest.substr(0, rest.find('['));
  if (!rest.empty()) return std::string(rest);
  return ObjectPart(id).value_or(std::string());
}

}  // namespace QXH
