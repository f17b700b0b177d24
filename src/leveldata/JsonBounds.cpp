/*
 * Measures a JSON text's size and nesting by a plain scan, without parsing it or recursing.
 */
#include "leveldata/JsonBounds.h"

namespace Data {

// Brackets inside strings do not count: {"a":["[["]} has depth 2. The scan stops at the first
// depth above stopAbove, so with 16 the answer is at most 17.
int JsonDepth(std::string_view text, int stopAbove) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > stopAbove) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::string JsonLimitProblem(std::string_view text, const JsonLimits& limits) {
  // The cheap size test comes first and bounds the scan.
  if (text.size() > limits.maxBytes)
    return "the text holds " + std::to_string(text.size()) + " bytes, more than " + std::to_string(limits.maxBytes);
  if (JsonDepth(text, limits.maxDepth) > limits.maxDepth)
    return "the text is nested more than " + std::to_string(limits.maxDepth) + " levels deep";
  return {};
}

}  // namespace Data
