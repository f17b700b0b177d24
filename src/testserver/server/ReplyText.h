#pragma once
// The text form every reply travels in, which test drivers read as it stands: an object is an opening
// brace and a space, each member on its own line indented by two spaces per level of depth plus two,
// members separated by ", " before the line break, and the closing brace on a last line with the same
// indentation. Arrays alike, with brackets and no keys. The reply of the text abc reads, line by line:
//   "{ "   "  \"status\": \"0\", "   "  \"value\": \"abc\""   "  }"
#include <string>

#include <nlohmann/json.hpp>

namespace QXH {

std::string ReplyText(const nlohmann::ordered_json& value);

// The compact JSON text some commands answer as their value (no spaces or line breaks, members in
// insertion order).
std::string CompactText(const nlohmann::ordered_json& value);

}  // namespace QXH
