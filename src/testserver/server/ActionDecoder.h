#pragma once
// Reads the body of an "/action" request: {"cmd": "action", "action": <command name>, "params": {...}}.
// The body comes from outside: it is read with bounds (kMaxBodyBytes, nesting depth kMaxDepth) and any
// refusal is a message, never an exception.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/data/Result.h"

namespace QXH {

struct ActionRequest {
  std::string action;  // empty when missing or not a text
  // The "params" member; none when missing or not an object (the command then cannot be built).
  std::optional<nlohmann::json> params;
};

struct ActionDecoder {
  static constexpr size_t kMaxBodyBytes = 1024 * 1024;
  static constexpr int kMaxDepth = 64;
  static constexpr const char* kUnknownCommandType = "Server: Cannot queue an action of unknown command type: ";

  static rt::data::Result<ActionRequest> Decode(std::string_view body);
};

// A text from outside as a log line may carry it: at most `limit` bytes, the rest marked as cut.
std::string LogSafe(std::string_view text, size_t limit = 200);

}  // namespace QXH
