#include "testserver/server/ReplyText.h"

namespace QXH {
namespace {

void Write(const nlohmann::ordered_json& value, int depth, std::string& out) {
  if (value.is_object() || value.is_array()) {
    const bool object = value.is_object();
    const std::string indent(static_cast<size_t>(2 * (depth + 1)), ' ');
    out += object ? "{ " : "[ ";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      out += '\n';
      out += indent;
      if (object) {
        out += nlohmann::ordered_json(it.key()).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        out += ": ";
      }
      Write(*it, depth + 1, out);
    }
    out += '\n';
    out += indent;
    out += object ? '}' : ']';
    return;
  }
  // Texts escaped as JSON requires; numbers, booleans and null as JSON writes them. Bytes that are not
  // UTF-8 (a name from outside) become the replacement character rather than failing the reply.
  out += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string ReplyText(const nlohmann::ordered_json& value) {
  std::string out;
  Write(value, 0, out);
  return out;
}

std::string CompactText(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace QXH
