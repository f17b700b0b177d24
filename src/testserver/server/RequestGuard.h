#pragma once
// Who may talk to the server. It listens on the loopback interface only, and a request must also say it
// is meant for a loopback address: a web page in the player's browser can reach 127.0.0.1 by a name of
// its own that resolves there (its Host header then names that), or post to it directly (its browser then
// adds an Origin header, which no test driver sends). Both are refused.
#include <string>
#include <string_view>

#include "runtime/net/HttpListener.h"

namespace QXH {

struct RequestGuard {
  // The addresses the server binds: the only ones it ever listens on.
  static constexpr const char* kLoopbackV4 = "127.0.0.1";
  static constexpr const char* kLoopbackV6 = "::1";

  // A Host header naming 127.0.0.1, [::1] or localhost, with or without a port.
  static bool IsLoopbackHost(std::string_view host);
  // Empty when the request may pass; otherwise why it is refused.
  static std::string Refusal(const rt::net::HttpListenerRequest& request);
};

}  // namespace QXH
