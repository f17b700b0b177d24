#pragma once
// Header lists as sent or received: in order, names compared without regard to case.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The value of the first header of that name, or the empty text.
std::string FindHeader(const HttpHeaders& headers, std::string_view name);
bool HasHeader(const HttpHeaders& headers, std::string_view name);
// A name or value holding a line break (or a name that is empty) would split the header block.
bool IsSafeHeader(std::string_view name, std::string_view value);

// The standard phrase of a status code ("Not Found" for 404), or "Unknown".
const char* StatusPhrase(int status);

}  // namespace rt::net
