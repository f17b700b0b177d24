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
  // The parser quotes the text it last read: part of the input, which may be a player's data or a key.
  if (auto quoted = what.find("; last read"); quoted != std::string::npos) what.erase(quoted);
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

std::string JsonError::Text() const {
  if (line <= 0) return message;
  return message + " on Line:" + std::to_string(line) + "  Col:" + std::to_string(column);
}

Result<nlohmann::json, JsonError> ParseJson(std::string_view text, const JsonLimits& limits) {
  using Out = Result<nlohmann::json, JsonError>;
  if (text.size() > limits.maxBytes)
    return Out::Fail({"the text is " + std::to_string(text.size()) + " bytes, more than the " +
                          std::to_string(limits.maxBytes) + " allowed",
                      0, 0});
  struct TooDeep {};
  // The parser reports each level it enters; deeper than the bound stops it there.
  auto depthGuard = [&limits](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= limits.maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return Out::Ok(nlohmann::json::parse(text.begin(), text.end(), depthGuard));
  } catch (const TooDeep&) {
    return Out::Fail({"nested deeper than " + std::to_string(limits.maxDepth) + " levels", 0, 0});
  } catch (const nlohmann::json::parse_error& e) {
    JsonError error{StripPosition(e.what()), 0, 0};
    JsonPosition(text, e.byte, &error.line, &error.column);
    return Out::Fail(std::move(error));
  } catch (const nlohmann::json::exception& e) {
    return Out::Fail({StripPosition(e.what()), 0, 0});
  }
}

}  // namespace rt::data
