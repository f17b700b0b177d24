#pragma once
// The one way to read JSON that comes from outside (settings assets, stored records, replies): syntax
// errors located by line and column (1-based), for log texts such as "... on Line:3  Col:7", and bounds
// on the text's size and nesting depth.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/data/Result.h"

namespace rt::data {

struct JsonError {
  std::string message;  // the parser's explanation, without its own position prefix or the text it read
  int line = 0;         // 0 when the error has no position (a bound, a value of the wrong kind)
  int column = 0;
  // "<message> on Line:<l>  Col:<c>", or the message alone when it has no position.
  std::string Text() const;
};

struct JsonLimits {
  size_t maxBytes = 8u << 20;  // larger texts are refused unread
  int maxDepth = 64;           // arrays and objects nested deeper are refused
};

Result<nlohmann::json, JsonError> ParseJson(std::string_view text, const JsonLimits& limits = {});

// Reads a parsed value with a reader that may throw on members of the wrong kind (nlohmann's type
// errors, a std::exception of the reader's own): the throw becomes the refusal, with its text, here and
// nowhere else, so no reader's exception reaches a caller.
template <class T, class Reader>
Result<T> ReadJsonValue(const nlohmann::json& value, Reader&& read) {
  try {
    return Result<T>::Ok(read(value));
  } catch (const std::exception& e) {
    return Result<T>::Fail(e.what());
  }
}

// Parses and reads in one step; a syntax error reads as JsonError::Text().
template <class T, class Reader>
Result<T> ReadJson(std::string_view text, Reader&& read, const JsonLimits& limits = {}) {
  auto parsed = ParseJson(text, limits);
  if (!parsed) return Result<T>::Fail(parsed.error().Text());
  return ReadJsonValue<T>(*parsed, read);
}

// Line and column (both 1-based) of the character at a 1-based byte count into the text, counted as the
// parser counts them: a line break starts a new line whose column is 0 until a character is read.
void JsonPosition(std::string_view text, size_t bytesRead, int* line, int* column);

}  // namespace rt::data
