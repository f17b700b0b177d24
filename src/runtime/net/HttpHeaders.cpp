/*
 * Finds headers by walking the list from the front, tells whether a name and value can go out as a
 * header, and turns status codes into phrases. Nothing is kept between calls, and both lookups
 * share one name comparison, so they agree on what counts as a match.
 */
#include "runtime/net/HttpHeaders.h"

#include <cctype>

namespace rt::net {
namespace {

// "Content-Type" equals "content-type". The cast to unsigned char is needed because tolower is
// undefined for negative values, which bytes from 0x80 up become where char is signed.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// Returns a copy, so it outlives the list. A missing header and one with an empty value look the
// same here; HasHeader tells them apart.
std::string FindHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) return value;
  return {};
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& header : headers)
    if (SameName(header.first, name)) return true;
  return false;
}

// A colon or space is refused in the name, since the colon ends it on the wire, but both may stand
// in a value. An empty value passes.
bool IsSafeHeader(std::string_view name, std::string_view value) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == '\r' || c == '\n' || c == ':' || c == ' ' || c == '\0') return false;
  for (char c : value)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

// The phrases are string literals: they last as long as the program and must not be freed.
const char* StatusPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Unknown";
  }
}

}  // namespace rt::net
