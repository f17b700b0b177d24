#pragma once
// JSON reading with syntax errors located by line and column (1-based), for log texts such as
// "... on Line:3  Col:7".
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rt::data {

struct JsonError {
  std::string message;  // the parser's explanation, without its own position prefix
  int line = 0;
  int column = 0;
};

// None when the text is not JSON; the error (when asked for) then says why and where.
std::optional<nlohmann::json> ParseJson(std::string_view text, JsonError* error = nullptr);

// Line and column (both 1-based) of the character at a 1-based byte count into the text, counted as the
// parser counts them: a line break starts a new line whose column is 0 until a character is read.
void JsonPosition(std::string_view text, size_t bytesRead, int* line, int* column);

}  // namespace rt::data
