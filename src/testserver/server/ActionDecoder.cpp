#include "testserver/server/ActionDecoder.h"

#include "runtime/data/Json.h"

namespace QXH {

std::string LogSafe(std::string_view text, size_t limit) {
  std::string out;
  for (char c : text.substr(0, limit)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
  if (text.size() > limit) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

rt::data::Result<ActionRequest> ActionDecoder::Decode(std::string_view body) {
  using Out = rt::data::Result<ActionRequest>;
  if (body.size() > kMaxBodyBytes)
    return Out::Fail("Server: the request body is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
  rt::data::JsonLimits limits;
  limits.maxBytes = kMaxBodyBytes;
  limits.maxDepth = kMaxDepth;
  auto parsed = rt::data::ParseJson(body, limits);
  if (!parsed) return Out::Fail(std::string(kUnknownCommandType) + " (the body is not JSON: " + parsed.error().Text() + ")");
  const nlohmann::json& j = *parsed;
  std::string cmd;
  if (j.is_object()) {
    auto it = j.find("cmd");
    if (it != j.end() && it->is_string()) cmd = it->get<std::string>();
  }
  if (cmd != "action") return Out::Fail(kUnknownCommandType + LogSafe(cmd));
  ActionRequest request;
  if (auto it = j.find("action"); it != j.end() && it->is_string()) request.action = it->get<std::string>();
  if (auto it = j.find("params"); it != j.end() && it->is_object()) request.params = *it;
  return Out::Ok(std::move(request));
}

}  // namespace QXH
