#include "runtime/data/Json.h"

#include <algorithm>

namespace rt::data {
namespace {

// "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..." -> "syntax error ...".
std::string StripPosition(std::string what) {
  auto bracket = what.find("] ");
  if (what.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos) what.erase(0, bracket + 2);
  if (what.rfind("parse error", 0) == 0) {
    auto colon = what.find(": ");
    if (colon != std::string::npos) what.erase(0, colon + 2);
  }
  return what;
}

}  // namespace

void JsonPosition(std::string_view text, size_t bytesRead, int* line, int* column) {
  size_t upto = std::min(bytesRead, text.size());
  std::string_view prefix = text.substr(0, upto);
  int l = 1 + static_cast<int>(std::count(prefix.begin(), prefix.end(), '\n'));
  size_t lastBreak = prefix.rfind('\n');
  size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
  // Reading past the end (truncated input) counts the missing character too, as the parser does.
  int c = static_cast<int>(bytesRead - lineStart);
  if (line) *line = l;
  if (column) *column = c;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, JsonError* error) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    if (error) {
      error->message = StripPosition(e.what());
      JsonPosition(text, e.byte, &error->line, &error->column);
    }
  } catch (const nlohmann::json::exception& e) {
    if (error) {
      error->message = StripPosition(e.what());
      error->line = 0;
      error->column = 0;
    }
  }
  return std::nullopt;
}

}  // namespace rt::data
