#pragma once
// Secrets and device identifiers as a log may show them: their length only, never a character of them.
#include <string>
#include <string_view>

namespace rt::vendor {

inline std::string MaskSecret(std::string_view secret) { return "***(" + std::to_string(secret.size()) + " chars)"; }

}  // namespace rt::vendor
