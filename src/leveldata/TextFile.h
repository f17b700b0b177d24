#pragma once
// Whole-file reads of the level sources, with a bound on their size.
#include <cstddef>
#include <optional>
#include <string>

namespace Data {

// Level sources and resources are a few hundred kilobytes; anything far larger is not one.
inline constexpr std::size_t kMaxLevelFileBytes = 64u << 20;

// The bytes of a file; none when it is missing, unreadable or larger than kMaxLevelFileBytes (logged).
std::optional<std::string> ReadTextFile(const std::string& file);

}  // namespace Data
