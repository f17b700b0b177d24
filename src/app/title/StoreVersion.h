#pragma once
// What the title screen reads from the stores: the version the app page shows, and the lookup
// service's answer, both outside input, parsed with bounds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/Result.h"

namespace StoreVersion {

// The lookup service's JSON: {"resultCount": n, "results": [{"version": "1.4.5"}, ...]}.
struct Result {
  std::string version;
};
struct AppInfo {
  int resultCount = 0;
  std::vector<Result> results;
};
inline constexpr size_t kMaxAnswerBytes = 1u << 20;
inline constexpr size_t kMaxResults = 64;
inline constexpr size_t kMaxVersionLength = 64;
rt::data::Result<AppInfo> ParseAppInfo(std::string_view json);

// From an app page: the 100 characters that start at the first "Current Version", without mark-up,
// keeping only "Z", ".", digits and Hangul syllables. None when the page has no such marker or fewer
// than 100 characters follow it.
std::optional<std::string> ScrapeCurrentVersion(std::string_view page);

// The first two parts of a version text ("1.4.7" → {1, 4}); none when it has fewer than two parts
// or they are not numbers.
std::optional<std::pair<int, int>> MajorMinor(std::string_view version);
// Only a store version above the running one by its first two parts asks for an update.
bool IsNewer(std::string_view storeVersion, std::string_view appVersion);

// Whether the version check may fetch this address: HTTPS, or plain HTTP to this machine (a test's own
// server); anything else would read outside input over an open channel.
bool IsAllowedUrl(std::string_view url);

}  // namespace StoreVersion
