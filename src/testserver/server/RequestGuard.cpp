#include "testserver/server/RequestGuard.h"

#include <algorithm>
#include <cctype>

namespace QXH {
namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 5 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool RequestGuard::IsLoopbackHost(std::string_view host) {
  std::string h = Lower(host);
  std::string_view name = h;
  if (!name.empty() && name.front() == '[') {  // [::1] or [::1]:port
    auto close = name.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view rest = name.substr(close + 1);
    if (!rest.empty() && !(rest.front() == ':' && AllDigits(rest.substr(1)))) return false;
    return name.substr(1, close - 1) == kLoopbackV6;
  }
  if (auto colon = name.rfind(':'); colon != std::string_view::npos) {
    if (!AllDigits(name.substr(colon + 1))) return false;
    name = name.substr(0, colon);
  }
  return name == kLoopbackV4 || name == "localhost";
}

std::string RequestGuard::Refusal(const rt::net::HttpListenerRequest& request) {
  bool hasHost = false;
  for (const auto& [name, value] : request.headers) {
    std::string n = Lower(name);
    if (n == "host") {
      if (hasHost) return "Server: refused a request with two Host headers";
      hasHost = true;
      if (!IsLoopbackHost(value)) return "Server: refused a request for a host that is not a loopback address";
    } else if (n == "origin") {
      return "Server: refused a request sent by a web page (it has an Origin header)";
    }
  }
  if (!hasHost) return "Server: refused a request without a Host header";
  return {};
}

}  // namespace QXH
